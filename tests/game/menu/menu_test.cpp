// The menu as a child and a parent meet it: swinging signs that open songs on a tap, the hold
// gate in front of the parents' area, and "tap back twice to exit".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "game/globals.h"
#include "game/libs/hold3Seconds.h"
#include "game/songs.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;
using testing_support::TestAppOptions;

namespace {

// Stands in for a song scene so a test can see when the menu asks for it.
struct ProbeScene : pk::Scene {
    // Counts constructions through the caller's counter, so a test can tell a song opened twice
    // from one opened once. The counter must outlive the scene manager's use of it.
    explicit ProbeScene(int* made) { ++*made; }
};

// An app booted to the menu whose song scenes are probes. The factories keep this object's
// address, so a Menu must stay where it was built and not be copied or moved.
struct Menu {
    TestApp app;
    int songMade[game::kSongs.size() + 1] = {};  // by song number, from 1

    explicit Menu(const TestAppOptions& options = {}) : app(options) {
        // The probes are registered before the boot, so they are in place before a sign can be
        // tapped. k is captured by value because the loop variable is gone when the factory runs.
        for (size_t k = 1; k <= game::kSongs.size(); ++k)
            app.rt().scenes().registerScene(game::kSongs[k - 1].scene,
                                            [this, k] { return std::make_unique<ProbeScene>(&songMade[k]); });
        app.bootToMenu();
    }

    std::shared_ptr<pk::DisplayObject> sign(int k) { return app.find("sign" + std::to_string(k)); }
    // Waits until the signs take touches (1200 ms after the first show).
    void untilReady() { app.advance(1300); }
    // Reads the position at the moment of the tap, since signs swing and fall. The default hold of
    // 50 ms is well under the 250 ms that separates a tap from a long press.
    void tapSign(int k, double holdMs = 50) {
        const auto s = sign(k);
        app.tap(s->x, s->y, holdMs);
    }
    // Matches any part of the path, so callers can pass a resource path without its root
    // directory. Channels count from 1.
    bool playing(const std::string& file) {
        for (int c = 1; c <= pk::Audio::kChannels; ++c) {
            const pk::ChannelInfo info = app.channel(c);
            if (info.playing && info.file.find(file) != std::string::npos) return true;
        }
        return false;
    }
    // Taken from the bounds, so it does not depend on the button's anchor. The button slides in
    // after boot, so callers first advance 2000 ms to let it come to rest.
    pk::Point parentsButtonCentre() {
        const pk::Bounds b = app.find("parentsButton")->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
};

}  // namespace

TEST(Menu, BuildLoadsSharedThingsAndShowsTheHub) {
    Menu m;
    const game::Shared& sh = game::shared();
    EXPECT_NE(sh.buttonPressSound, pk::SoundId::none);
    EXPECT_NE(sh.buttonReleaseSound, pk::SoundId::none);
    EXPECT_NE(sh.sceneSound, pk::SoundId::none);
    EXPECT_NE(sh.dingSound, pk::SoundId::none);
    ASSERT_TRUE(sh.parentImageSheet && sh.parentImageSheet->frameCount() > 0);
    ASSERT_TRUE(game::globals().menuImageSheet && game::globals().menuImageSheet->frameCount() > 0);
    ASSERT_TRUE(sh.hold3Seconds);
    EXPECT_EQ(sh.hold3Seconds->group()->parent(), &m.app.rt().stage()) << "the gate is above every scene";
    EXPECT_FALSE(sh.hold3Seconds->group()->visible);

    const pk::ChannelInfo music = m.app.channel(11);
    EXPECT_TRUE(music.playing);
    EXPECT_NE(music.file.find("menu/music/main.mp3"), std::string::npos);
    EXPECT_EQ(music.loops, -1);
    EXPECT_EQ(music.bus, pk::AudioBus::music);

    // Title and "Parents" button come in from outside the screen.
    const game::Globals& g = game::globals();
    auto title = m.app.find("title");
    // Smaller y is higher up, so the title starts above the visible top edge and comes to rest 55
    // below it.
    EXPECT_LT(title->y, g.topY);
    m.app.advance(2000);
    EXPECT_NEAR(title->y, g.topY + 55, 0.5);
    EXPECT_NEAR(m.app.find("parentsButton")->contentBounds().xMax, g.safeRightX - 5, 0.5);
    EXPECT_FLOAT_EQ(title->xScale, 0.94f) << "a 960-wide screen shows the title at 94 %";
    EXPECT_FLOAT_EQ(m.app.find("loadingText")->alpha, 0);
}

TEST(Menu, SignsSwingFromTheirPins) {
    Menu m;
    const pk::Point grid[] = {{240, 192}, {720, 192}, {240, 524.8f}, {720, 524.8f}};
    // Keeps the largest turn over all frames, because a swinging sign passes through zero and a
    // single sample could miss the motion.
    float maxTurn[4] = {};
    for (int frame = 0; frame < 120; ++frame) {
        m.app.advance(17);
        for (int k = 1; k <= 4; ++k) {
            const auto s = m.sign(k);
            maxTurn[k - 1] = std::max(maxTurn[k - 1], std::abs(s->rotation));
            // The pin, 12 below the top edge of the upright sign, stays put while it swings.
            const float arm = s->height() / 2 - 12;
            // Works back from the swinging centre to the pin. With a height of 200 the arm is 88;
            // at 10 degrees the centre hangs about 15.3 to the left of the pin and 86.7 below it,
            // and adding and subtracting those offsets must give the same point as for the upright
            // sign.
            const float rad = pk::degToRad(s->rotation);
            EXPECT_NEAR(s->x + arm * std::sin(rad), grid[k - 1].x, 1.5) << "sign " << k;
            EXPECT_NEAR(s->y - arm * std::cos(rad), grid[k - 1].y - s->height() / 2 + 12, 1.5) << "sign " << k;
        }
    }
    for (float turn : maxTurn) {
        EXPECT_GT(turn, 1) << "every sign was pushed";
        EXPECT_LT(turn, 30) << "gently";
    }
}

TEST(Menu, TapOnASignOpensItsSongAndDropsTheOthers) {
    Menu m;
    m.tapSign(3);
    // Long enough for the early tap to have opened the song had it counted, and it also takes the
    // menu past its 1200 ms wait, so the next tap is valid.
    m.app.advance(1600);
    EXPECT_EQ(m.songMade[3], 0) << "signs ignore taps during the first 1200 ms";
    EXPECT_FALSE(m.playing("menu/sfx/3.mp3"));

    m.tapSign(3);
    EXPECT_TRUE(m.playing("menu/sfx/3.mp3"));
    EXPECT_TRUE(m.playing("menu/sfx/fall.mp3"));
    // Of everything sounding now, just the jingle and the menu tune may be on the music bus; the
    // falling sound and any others must be on the effects bus.
    for (int c = 1; c <= pk::Audio::kChannels; ++c) {
        const pk::ChannelInfo info = m.app.channel(c);
        if (!info.playing) continue;
        const bool music = info.file.ends_with("menu/sfx/3.mp3") || info.file.ends_with("menu/music/main.mp3");
        EXPECT_EQ(info.bus, music ? pk::AudioBus::music : pk::AudioBus::effects) << info.file;
    }
    m.tapSign(1);  // a second tap while the first is chosen
    m.app.advance(1000);
    EXPECT_NEAR(m.app.find("loadingText")->alpha, 1, 0.02);
    m.app.advance(500);
    const float bottom = game::globals().bottomY;
    EXPECT_LT(m.sign(3)->y, 600) << "the chosen sign still hangs";
    // yMin is the sign's top edge, so the whole sign has to be below the screen and not merely its
    // centre.
    for (int k : {1, 2, 4}) EXPECT_GT(m.sign(k)->contentBounds().yMin, bottom) << "sign " << k << " fell off";
    // Checked just before the opening time and again 100 ms later, so a song that opens too early
    // fails as well as one that opens too late.
    EXPECT_EQ(m.songMade[3], 0);
    m.app.advance(100);
    EXPECT_EQ(m.songMade[3], 1) << "song 3 opens 1600 ms after the tap";
    EXPECT_EQ(m.songMade[1], 0);
    EXPECT_EQ(m.app.scene(), "song3Scene");
}

// Each song's row holds together: its sign shows its own picture, a tap plays its jingle (a
// file that is there) and opens that song's scene.
TEST(Menu, EverySignShowsItsPicturePlaysItsJingleAndOpensItsSong) {
    // Each song needs a fresh menu, since choosing one sign drops the others and blocks further
    // taps.
    for (size_t k = 1; k <= game::kSongs.size(); ++k) {
        const game::Song& song = game::kSongs[k - 1];
        SCOPED_TRACE(song.scene);
        Menu m;
        EXPECT_FALSE(m.app.consoleHas("no frame")) << "every sign's frame is on the menu sheet";
        m.untilReady();
        m.tapSign(static_cast<int>(k));
        EXPECT_TRUE(m.playing(song.jingle));
        // Slightly more than the 1600 ms between a tap and the opening of the song.
        m.app.advance(1700);
        EXPECT_EQ(m.songMade[k], 1);
        EXPECT_EQ(m.app.scene(), song.scene);
    }
}

TEST(Menu, ASignHeldByAnotherFingerFallsWhenASongIsChosen) {
    Menu m;
    m.untilReady();
    pk::Physics& physics = m.app.rt().physics();
    // Counted before any finger is down, as the baseline for the check after the return: a joint
    // left over from the drag would make the later count higher.
    const int joints = physics.jointCount();
    const auto held = m.sign(1);
    m.app.touch(1, pk::TouchPhase::began, held->x, held->y);
    m.app.touch(1, pk::TouchPhase::moved, held->x + 30, held->y + 30);
    m.app.advance(300);
    const auto tapped = m.sign(2);
    // Finger 1 stays down throughout, so the tap on the other sign is played by hand with a second
    // touch id: 50 ms from began to ended, which counts as a tap.
    m.app.touch(2, pk::TouchPhase::began, tapped->x, tapped->y);
    m.app.advance(50);
    m.app.touch(2, pk::TouchPhase::ended, tapped->x, tapped->y);
    m.app.advance(1400);
    // Finger 1 has not been lifted yet, so the sign must have been let go by the choice of a song
    // and not by the end of the touch.
    EXPECT_GT(held->contentBounds().yMin, game::globals().bottomY) << "the held sign fell off";
    m.app.touch(1, pk::TouchPhase::ended, held->x, held->y);
    m.app.advance(700);
    ASSERT_EQ(m.app.scene(), "song2Scene");

    m.app.rt().scenes().gotoScene("menuScene", {.effect = pk::SceneEffect::slideRight, .time = 500});
    m.app.advance(2000);
    EXPECT_EQ(physics.jointCount(), joints) << "only the pins hold the signs";
    // held is the pointer taken before the song, so this expects the very same object to hang near
    // its row again after the return.
    EXPECT_LT(std::abs(held->y - 192), 40);
}

TEST(Menu, LongPressesAreNoTapsAndQuickFlicksAre) {
    Menu m;
    m.untilReady();
    // 300 ms is over the 250 ms limit for a tap.
    m.tapSign(2, 300);
    m.app.advance(2000);
    EXPECT_EQ(m.songMade[2], 0) << "held 300 ms: the sign only swings";

    const auto s = m.sign(2);
    m.app.touch(1, pk::TouchPhase::began, s->x, s->y);
    m.app.touch(1, pk::TouchPhase::moved, s->x + 60, s->y + 20);
    m.app.advance(100);
    // The finger ends 120 to the right and 40 down from where it began, but after only 100 ms:
    // duration decides what a tap is, not distance.
    m.app.touch(1, pk::TouchPhase::ended, s->x + 120, s->y + 40);
    m.app.advance(1700);
    EXPECT_EQ(m.songMade[2], 1) << "a flick under 250 ms is a tap";
}

TEST(Menu, ReturningFromASongHangsEverySignAgain) {
    Menu m;
    m.untilReady();
    m.tapSign(4);
    // 1600 ms until the song opens, with the rest for the slide to it.
    m.app.advance(1700 + 600);
    ASSERT_EQ(m.app.scene(), "song4Scene");
    m.app.rt().scenes().gotoScene("menuScene", {.effect = pk::SceneEffect::slideRight, .time = 500});
    m.app.advance(600);
    // Signs 1 and 2 hang in the upper row, 3 and 4 in the lower; the margin of 40 leaves room for
    // swinging but not for a sign still fallen.
    for (int k = 1; k <= 4; ++k) EXPECT_LT(std::abs(m.sign(k)->y - (k <= 2 ? 192 : 524.8f)), 40) << "sign " << k;
    EXPECT_FLOAT_EQ(m.app.find("loadingText")->alpha, 0);
    EXPECT_TRUE(m.app.channel(11).playing);

    m.tapSign(1);
    // Does two jobs: it proves that the tap just after the slide opened nothing, and it lets the
    // 600 ms wait run out before the next try.
    m.app.advance(1700);
    EXPECT_EQ(m.songMade[1], 0) << "taps wait 600 ms after a return";
    m.tapSign(1);
    m.app.advance(1700);
    EXPECT_EQ(m.songMade[1], 1);
}

TEST(Menu, BackTwiceWithin750msCloses) {
    struct Case {
        double gapMs;
        bool closes;
    };
    // 700 and 800 ms lie on either side of the 750 ms limit.
    for (const Case c : {Case{700, true}, Case{800, false}}) {
        Menu m;
        m.untilReady();
        // find returns a plain display object; the cast gives access to text() and also checks
        // that the hint is a text.
        auto hint = std::dynamic_pointer_cast<pk::Text>(m.app.find("backHint"));
        ASSERT_TRUE(hint);
        m.app.pressBack();
        EXPECT_GT(hint->alpha, 0.9f);
        EXPECT_EQ(hint->text(), "tap back twice to exit");
        m.app.advance(c.gapMs - 17);
        const float before = hint->alpha;
        m.app.pressBack();
        EXPECT_EQ(m.app.rt().closeRequested(), c.closes) << c.gapMs;
        if (!c.closes) {
            // A press that comes too late counts as a new first press, so the partly faded hint
            // must jump back up.
            EXPECT_GT(hint->alpha, before + 0.5f) << "the hint shows again";
        }
    }
}

TEST(Menu, ReleasingParentsEarlyOpensNothing) {
    Menu m;
    m.app.advance(2000);
    const pk::Point p = m.parentsButtonCentre();
    const auto gate = game::shared().hold3Seconds->group();
    m.app.touch(1, pk::TouchPhase::began, p.x, p.y);
    // Short of the 1500 ms the gate takes to fill, yet long enough for it to be fully faded in.
    m.app.advance(1000);
    EXPECT_TRUE(gate->visible);
    EXPECT_NEAR(gate->alpha, 1, 1e-3);
    m.app.touch(1, pk::TouchPhase::ended, p.x, p.y);
    // By now 2500 ms have passed since the press, so a fill that carried on after the release
    // would have opened the overlay.
    m.app.advance(1500);
    EXPECT_NEAR(gate->alpha, 0, 1e-3);
    EXPECT_EQ(m.app.rt().scenes().overlayName(), "");
}

TEST(Menu, HoldingParentsOpensTheOverlay) {
    Menu m;
    m.app.advance(2000);
    const pk::Point p = m.parentsButtonCentre();
    m.app.touch(1, pk::TouchPhase::began, p.x, p.y);
    // The full 1500 ms hold plus one frame.
    m.app.advance(1500 + 17);
    EXPECT_TRUE(m.playing("menu/sfx/ding.mp3")) << "the gate is full";
    m.app.touch(1, pk::TouchPhase::ended, p.x, p.y);  // lifting now no longer stops it
    m.app.advance(300);
    EXPECT_EQ(m.app.rt().scenes().overlayName(), "parentsOverlay");
    EXPECT_FLOAT_EQ(game::shared().hold3Seconds->group()->alpha, 0);
    m.app.advance(500);
    m.tapSign(1);
    // Longer than the 1600 ms from tap to song, so a tap that got through the overlay would show.
    m.app.advance(2000);
    EXPECT_EQ(m.songMade[1], 0) << "the menu takes no touches under the overlay";
    EXPECT_TRUE(m.app.channel(11).playing) << "its music keeps playing";
}

TEST(Menu, ParentsButtonHiddenWhereThereIsNoParentsArea) {
    for (const char* platform : {"nabi", "samsung"}) {
        Menu m({.platform = platform});
        m.app.advance(2000);
        EXPECT_FALSE(m.app.find("parentsButton")->visible) << platform;
        const pk::Point p = m.parentsButtonCentre();
        // The bounds of the hidden button are still used to aim. A hold of 2000 ms would fill the
        // 1500 ms gate if the button still answered.
        m.app.tap(p.x, p.y, 2000);
        m.app.advance(500);
        EXPECT_EQ(m.app.rt().scenes().overlayName(), "") << platform;
    }
    Menu wide({.width = 1136, .height = 640});
    EXPECT_FLOAT_EQ(wide.app.find("title")->xScale, 1) << "a wider screen shows the title at full size";
}

TEST(Menu, ASecondTapDuringTheSlideNeverReopensTheSong) {
    Menu m;
    m.untilReady();
    m.tapSign(3);
    m.app.advance(1650);  // the slide to the song has begun
    ASSERT_EQ(m.app.scene(), "song3Scene");
    // The scene name already is the song's, but the menu is still sliding out, so its signs could
    // still receive this touch.
    m.tapSign(3);
    m.app.advance(600);
    m.app.rt().scenes().gotoScene("menuScene", {.effect = pk::SceneEffect::slideRight, .time = 500});
    // Outlasts the 1600 ms opening delay, so an opening left pending by the second tap would fire
    // here and raise the count to 2.
    m.app.advance(3000);
    EXPECT_EQ(m.app.scene(), "menuScene");
    EXPECT_EQ(m.songMade[3], 1);
    EXPECT_FLOAT_EQ(m.app.find("loadingText")->alpha, 0);
}

TEST(Menu, NoParentsAreaOnceASongIsChosen) {
    struct Case {
        const char* what;
        bool holdFirst;
    };
    for (const Case c : {Case{"sign tapped while the gate fills", true}, Case{"gate pressed after the tap", false}}) {
        Menu m;
        m.app.advance(2000);
        const pk::Point p = m.parentsButtonCentre();
        const auto s = m.sign(1);
        // Finger 2 holds the gate, leaving finger 1 free for the sign. In this case it stays down
        // for at least 700 + 1200 = 1900 ms, beyond the 1500 ms the gate needs, so only the chosen
        // song keeps the overlay shut.
        if (c.holdFirst) m.app.touch(2, pk::TouchPhase::began, p.x, p.y);
        m.app.advance(700);
        m.app.tap(s->x, s->y);
        if (!c.holdFirst) m.app.touch(2, pk::TouchPhase::began, p.x, p.y);
        m.app.advance(1200);
        m.app.touch(2, pk::TouchPhase::ended, p.x, p.y);
        // 1200 + 600 = 1800 ms after the tap, so the song has opened by the time both results are
        // checked.
        m.app.advance(600);
        EXPECT_EQ(m.songMade[1], 1) << c.what;
        EXPECT_EQ(m.app.rt().scenes().overlayName(), "") << c.what;
    }
}

// Whatever back presses fell while the menu was leaving or hidden, it comes back fresh: the hint
// is gone and one press shows it again without closing the app.
TEST(Menu, ComesBackWithNoBackPressCountedAndNoHint) {
    struct Case {
        const char* what;
        int song;
        double pressAfterTapMs;  // the menu's back action, still in force until the song takes the key
        double homeAfterPressMs;
    };
    // The first case presses at 1500 ms, before the slide starts at 1600. The second waits out
    // that delay and the 500 ms slide and presses 200 ms into the song.
    for (const Case c : {Case{"pressed late in the wait before the slide", 2, 1500, 3000},
                         Case{"pressed in song 1's first second, home at once", 1, 1600 + 500 + 200, 300}}) {
        // Uses the plain app, because the way back goes through a real song's home button, which a
        // probe scene does not have.
        TestApp app;
        app.bootToMenu();
        app.advance(1300);
        const auto sign = app.find("sign" + std::to_string(c.song));
        app.tap(sign->x, sign->y);
        app.advance(c.pressAfterTapMs);
        app.pressBack();
        app.advance(c.homeAfterPressMs);
        ASSERT_EQ(app.scene(), game::kSongs[c.song - 1].scene) << c.what;
        const auto home = app.find("homeButton");
        ASSERT_TRUE(home) << c.what;
        const pk::Bounds b = home->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        // Leaves time for the slide back to the menu before its state is checked.
        app.advance(1500);
        ASSERT_EQ(app.scene(), "menuScene") << c.what;
        const auto hint = app.find("backHint");
        EXPECT_FLOAT_EQ(hint->alpha, 0) << c.what;
        app.pressBack();
        EXPECT_FALSE(app.rt().closeRequested()) << c.what;
        EXPECT_GT(hint->alpha, 0.9f) << c.what;
    }
}
