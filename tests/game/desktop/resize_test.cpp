// After a change of screen size (a window resized, full screen, a phone turned) every scene fills
// the new screen: its background covers it, and its buttons sit in the new corners.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/display/display_object.h"
#include "engine/display/image.h"
#include "engine/render/renderer.h"
#include "game/globals.h"
#include "game/libs/lyrics.h"
#include "game/songs.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;

namespace {

struct SceneCase {
    const char* scene;
    const char* background;  // the object that must cover the visible screen
};

constexpr SceneCase kScenes[] = {
    {"menuScene", "backdrop"}, {"song1Scene", "sky"}, {"song2Scene", "bg"}, {"song3Scene", "bg"}, {"song4Scene", "bg"},
};

void expectCovers(const pk::Bounds& b, const game::Globals& g) {
    EXPECT_LE(b.xMin, g.leftX + 0.5f);
    EXPECT_GE(b.xMax, g.rightX - 0.5f);
    EXPECT_LE(b.yMin, g.topY + 0.5f);
    EXPECT_GE(b.yMax, g.bottomY - 0.5f);
}

}  // namespace

TEST(Resize, EverySceneFillsTheNewScreenWithItsButtonsInTheNewCorners) {
    for (const game::Song& song : game::kSongs) {
        const auto listed = [&](const SceneCase& c) { return c.scene == std::string(song.scene); };
        EXPECT_TRUE(std::ranges::any_of(kScenes, listed)) << song.scene << " needs its background named here";
    }
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.scene);
        TestApp app;
        app.bootToMenu();
        app.advance(1500);
        if (std::string(c.scene) != "menuScene") {
            app.rt().scenes().gotoScene(c.scene, {.effect = pk::SceneEffect::slideLeft, .time = 500});
            app.advance(3000);
        }
        for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{1600, 900}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            app.rt().resize(w, h);
            app.advance(100);
            const game::Globals& g = game::globals();
            ASSERT_EQ(app.scene(), c.scene);
            EXPECT_FLOAT_EQ(g.physicalWidth, 640.0f * w / h > 960 ? 640.0f * w / h : 960);
            const auto background = app.find(c.background);
            ASSERT_TRUE(background);
            expectCovers(background->contentBounds(), g);
            if (std::string(c.scene) == "menuScene") {
                const pk::Bounds parents = app.find("parentsButton")->contentBounds();
                EXPECT_NEAR(parents.xMax, g.safeRightX - 5, 0.5f);
                EXPECT_NEAR(parents.yMin, g.safeTopY + 5, 0.5f);
                continue;
            }
            const pk::Bounds home = app.find("homeButton")->contentBounds();
            EXPECT_NEAR(home.xMin, g.safeLeftX, 0.5f);
            EXPECT_NEAR(home.yMin, g.safeTopY, 0.5f);
            const pk::Bounds stop = app.find("stopButton")->contentBounds();
            EXPECT_NEAR(stop.xMax, g.safeRightX, 0.5f);
            EXPECT_NEAR(stop.yMin, g.safeTopY, 0.5f);
            if (const auto line = game::lyrics::musicText()) {
                EXPECT_FLOAT_EQ(line->y, g.bottomY);
            }
        }
    }
}

// A screen that grows past 1.5 times the content takes the "@2x" pictures, also for pictures
// already on screen: drawn sharp at the same size.
TEST(Resize, PicturesInUseTurnSharpWhenTheScreenGrows) {
    TestApp app;
    app.bootToMenu();
    app.advance(1500);
    const auto sign = std::dynamic_pointer_cast<pk::Image>(app.find("sign1"));
    ASSERT_TRUE(sign && sign->texture());
    EXPECT_EQ(sign->texture()->pixelScale, 1);
    const float width = sign->width(), height = sign->height();
    app.rt().resize(1920, 1080);
    app.advance(100);
    EXPECT_EQ(sign->texture()->pixelScale, 2);
    EXPECT_FLOAT_EQ(sign->width(), width);
    EXPECT_FLOAT_EQ(sign->height(), height);
}

// Song 3's toys rest on the floor; when the screen turns from 4:3 to 16:9 the floor rises, and
// the toys must come up with it rather than sink into it and off the screen.
TEST(Resize, TheToysStayOnTheFloorWhenItMoves) {
    TestApp app({.width = 1024, .height = 768});
    app.bootToMenu();
    app.advance(1500);
    app.rt().scenes().gotoScene("song3Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
    app.advance(6000);  // the toys have fallen to the floor
    app.rt().resize(1920, 1080);
    app.advance(2000);
    const game::Globals& g = game::globals();
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("toy" + std::to_string(i));
        const pk::Bounds b = app.find("toy" + std::to_string(i))->contentBounds();
        EXPECT_LT(b.yMax, g.bottomY) << "on the screen";
        EXPECT_GT(b.xMin, g.leftX - 1);
        EXPECT_LT(b.xMax, g.rightX + 1);
    }
}
