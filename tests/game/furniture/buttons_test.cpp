// The home, play and stop buttons: sounds, handler order, sliding off, transparency, safe area.
#include <gtest/gtest.h>

#include "game/libs/gui.h"
#include "tests/game/furniture/support.h"

namespace furniture_test {

namespace {

using pk::TouchPhase;

// Handlers write the button and phase to one log, so a test can compare both which calls came and
// in what order.
struct Buttons : Furniture {
    using Furniture::Furniture;
    std::vector<std::string> log;
    // Starts true, so a false afterwards proves that the home handler ran and found the sound not
    // yet played.
    bool sceneSoundDuringHandler = true;

    std::shared_ptr<game::gui::Button> home() {
        return game::gui::loadHomeButton(
            [this](const pk::TouchEvent& e) {
                log.push_back(std::string("home ") + pk::touchPhaseName(e.phase));
                // Asked inside the handler, because once the touch is over "start" has been played
                // and the order can no longer be seen.
                sceneSoundDuringHandler = plays("start");
            },
            *layer);
    }
    game::gui::PlayStop playStop() {
        // Makes one handler per button. The inner lambda copies the pointer to a string literal,
        // so it stays valid after record has returned.
        const auto record = [this](const char* who) {
            return [this, who](const pk::TouchEvent& e) { log.push_back(std::string(who) + " " + pk::touchPhaseName(e.phase)); };
        };
        return game::gui::loadPlayButton(record("play"), record("stop"), *layer);
    }
};

}  // namespace

TEST(Buttons, HomePressesThenCallsTheHandlerBeforeTheSceneSound) {
    Buttons app;
    auto home = app.home();
    EXPECT_EQ(home->name, "homeButton");
    EXPECT_EQ(game::gui::home(), home);
    const pk::Bounds b = home->contentBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    app.touch(1, TouchPhase::began, x, y);
    EXPECT_TRUE(app.plays("button-press"));
    // The press shows and sounds at once, while the handler waits for the lift.
    EXPECT_EQ(home->frameName(), "homeover");
    EXPECT_TRUE(app.log.empty());
    app.touch(1, TouchPhase::ended, x, y);
    // One entry only: the home handler is not told of the began phase, unlike those of play and
    // stop.
    EXPECT_EQ(app.log, std::vector<std::string>{"home ended"});
    EXPECT_FALSE(app.sceneSoundDuringHandler);
    EXPECT_TRUE(app.plays("start"));
    EXPECT_EQ(home->frameName(), "home");
}

TEST(Buttons, SlidingOffHomeBeforeLiftingOnlyPlaysThePressSound) {
    Buttons app;
    auto home = app.home();
    const pk::Bounds b = home->contentBounds();
    app.touch(1, TouchPhase::began, b.xMin + 5, b.yMin + 5);
    // This point is well outside the button, so the picture goes back to its resting frame before
    // the finger lifts.
    app.touch(1, TouchPhase::moved, 400, 300);
    EXPECT_EQ(home->frameName(), "home");
    app.touch(1, TouchPhase::ended, 400, 300);
    EXPECT_TRUE(app.log.empty());
    EXPECT_TRUE(app.plays("button-press"));
    EXPECT_FALSE(app.plays("start"));
}

TEST(Buttons, ASwipeThatOnlyEndsOnAButtonIsNoPress) {
    Buttons app;
    auto home = app.home();
    auto pair = app.playStop();
    // Stop is loaded with alpha 0 and takes no touch in that state. Without these two lines the
    // swipe would pass over it for the wrong reason.
    pair.stop->alpha = 1;
    pair.stop->visible = true;
    // The casts to the common base give the braced list a single element type.
    for (const auto& button : {std::static_pointer_cast<pk::DisplayObject>(home), std::static_pointer_cast<pk::DisplayObject>(pair.stop)}) {
        const pk::Bounds b = button->contentBounds();
        const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        // The touch begins away from both buttons, and where it begins decides: moving onto a
        // button and lifting there gives no handler call and no sound.
        app.touch(1, TouchPhase::began, 480, 400);
        app.touch(1, TouchPhase::moved, x, y);
        app.touch(1, TouchPhase::ended, x, y);
    }
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(home->frameName(), "home");
    EXPECT_FALSE(app.plays("start"));
    EXPECT_FALSE(app.plays("button-release"));
}

TEST(Buttons, PlayAndStopPassEveryPhaseThenClick) {
    Buttons app;
    auto pair = app.playStop();
    EXPECT_FALSE(pair.play->visible);
    EXPECT_EQ(pair.stop->alpha, 0);
    // Stop lies directly above play in the layer, so where they overlap stop gets the touch first.
    EXPECT_EQ(app.layer->indexOf(pair.stop.get()), app.layer->indexOf(pair.play.get()) + 1);
    const pk::Bounds b = pair.stop->contentBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;

    // Still transparent: the corner takes no touch.
    app.tap(x, y);
    EXPECT_TRUE(app.log.empty());
    EXPECT_FALSE(app.plays("button-press"));

    pair.stop->alpha = 1;
    app.touch(1, TouchPhase::began, x, y);
    EXPECT_TRUE(app.plays("button-press"));
    // Two units sideways stays on the button, so the moved phase is passed on and the lift still
    // counts.
    app.touch(1, TouchPhase::moved, x + 2, y);
    app.touch(1, TouchPhase::ended, x + 2, y);
    EXPECT_TRUE(app.plays("button-release"));
    EXPECT_EQ(app.log, (std::vector<std::string>{"stop began", "stop moved", "stop ended"}));

    app.log.clear();
    // Both buttons share this corner. With stop hidden the same point reaches play, and the tap
    // logs began and ended with no move between.
    pair.stop->visible = false;
    pair.play->visible = true;
    app.tap(x, y);
    EXPECT_EQ(app.log, (std::vector<std::string>{"play began", "play ended"}));
}

TEST(Buttons, SitInTheSafeArea) {
    testing_support::TestAppOptions o;
    o.width = 2436;
    o.height = 1125;
    o.safeInsets = pk::Insets{0, 44, 21, 44};
    Buttons app(o);
    auto home = app.home();
    auto pair = app.playStop();
    const auto& g = game::globals();
    // The insets must really push the safe edge inwards. If both edges were equal, the checks
    // below could not tell a button at the safe edge from one at the screen edge.
    ASSERT_GT(g.safeLeftX, g.leftX);
    const pk::Bounds h = home->contentBounds(), s = pair.stop->contentBounds(), p = pair.play->contentBounds();
    EXPECT_NEAR(h.xMin, g.safeLeftX, 0.01f);
    EXPECT_NEAR(h.yMin, g.safeTopY, 0.01f);
    EXPECT_NEAR(s.xMax, g.safeRightX, 0.01f);
    EXPECT_NEAR(p.xMax, g.safeRightX, 0.01f);
    EXPECT_NEAR(s.yMin, g.safeTopY, 0.01f);
}

}  // namespace furniture_test
