// A desktop keyboard a toddler may mash: a key press never does more than one screen's back, and
// only a grown-up's long hold of Escape on the menu closes the game. A phone's back key (and
// Escape in the browser) keeps "tap back twice to exit".
#include <gtest/gtest.h>

#include "engine/display/text.h"
#include "game/libs/hold3Seconds.h"
#include "game/songs.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;

namespace {

TestApp& atMenu(TestApp& app) {
    app.bootToMenu();
    app.advance(1500);
    return app;
}

std::string hint(TestApp& app) { return app.find("backHint")->textValue(); }

int litDots(TestApp& app) {
    const auto gate = std::dynamic_pointer_cast<pk::Group>(app.find("quitGate"));
    int lit = 0;
    for (const auto& child : gate->children()) lit += child->name == "hold3seconds-dot" && child->alpha > 0.55f;
    return lit;
}

}  // namespace

TEST(DesktopKeys, ABurstOfBackPressesInASongGoesNoFurtherThanTheMenu) {
    for (const game::Song& song : game::kSongs) {
        for (const char* key : {"escape", "backspace"}) {
            SCOPED_TRACE(std::string(song.scene) + ", " + key);
            TestApp app({.keys = pk::KeyStyle::desktop});
            atMenu(app);
            app.rt().scenes().gotoScene(song.scene, {.effect = pk::SceneEffect::slideLeft});
            app.advance(2500);  // the song has started and taken the back key
            for (int i = 0; i < 5; ++i) {
                app.key(key, 50);
                app.advance(100);
            }
            app.advance(1500);
            EXPECT_FALSE(app.rt().closeRequested());
            EXPECT_EQ(app.scene(), "menuScene");
        }
    }
}

TEST(DesktopKeys, HoldingEscapeOnTheMenuFillsTheQuitGateAndOnlyAFullHoldQuits) {
    TestApp app({.keys = pk::KeyStyle::desktop});
    atMenu(app);
    EXPECT_EQ(hint(app), "hold Esc to quit");

    // Let go after a second: about 14 dots lit by then, no quitting, and the hint says what to do.
    app.rt().input().queueKey("escape", true);
    app.advance(1000);
    EXPECT_NEAR(litDots(app), 14, 1);
    EXPECT_GT(app.find("quitGate")->alpha, 0.9f);
    app.rt().input().queueKey("escape", false);
    app.advance(600);
    EXPECT_EQ(litDots(app), 0);
    EXPECT_FALSE(app.rt().closeRequested());
    EXPECT_GT(app.find("backHint")->alpha, 0);

    // Quick presses never quit however many.
    for (int i = 0; i < 8; ++i) app.key("escape");
    EXPECT_FALSE(app.rt().closeRequested());

    // Backspace held, letters and digits: nothing.
    app.key("backspace", 3000);
    for (const char* key : {"a", "q", "1", "return", "space"}) app.key(key, 2000);
    EXPECT_FALSE(app.rt().closeRequested());
    EXPECT_EQ(app.scene(), "menuScene");

    // The full hold: all lit at 1.5 s, the app closes 250 ms later.
    app.rt().input().queueKey("escape", true);
    app.advance(1530);
    EXPECT_EQ(litDots(app), game::Hold3Seconds::numdots);
    EXPECT_FALSE(app.rt().closeRequested());
    app.advance(300);
    EXPECT_TRUE(app.rt().closeRequested());
}

TEST(DesktopKeys, EscapeHeldInASongOnlyGoesHome) {
    TestApp app({.keys = pk::KeyStyle::desktop});
    atMenu(app);
    app.rt().scenes().gotoScene("song4Scene", {.effect = pk::SceneEffect::slideLeft});
    app.advance(2500);
    app.key("escape", 2500);
    app.advance(1500);
    EXPECT_EQ(app.scene(), "menuScene");
    EXPECT_FALSE(app.rt().closeRequested());
}

TEST(PhoneKeys, EscapeIsTheBackKeyAndTwoQuickPressesOnTheMenuClose) {
    TestApp app;
    atMenu(app);
    EXPECT_EQ(hint(app), "tap back twice to exit");
    EXPECT_EQ(app.find("quitGate"), nullptr);
    app.key("escape");
    app.advance(300);
    EXPECT_FALSE(app.rt().closeRequested());
    app.key("escape");
    EXPECT_TRUE(app.rt().closeRequested());
}
