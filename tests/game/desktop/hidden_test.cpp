// Minimised or hidden, the game stands still: its clock, its timers, its transitions and every
// sound wait, and all of them go on from where they were when it is shown again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_app.h"

using testing_support::TestApp;

TEST(Hidden, ClockTimersAndSoundWaitWhileHiddenAndGoOnWhenShown) {
    TestApp app;
    // The loudest sample of the mix since the last look: what the speakers get.
    int peak = 0;
    ASSERT_TRUE(app.rt().audio().setOutputSink([&peak](const int16_t* stereo, int frames) {
        for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(int(stereo[i])));
    }));
    app.bootToMenu();
    app.advance(1300);
    const auto sign = app.find("sign3");
    app.tap(sign->x, sign->y);  // the song opens 1600 ms after the tap
    app.advance(500);
    const double clock = app.rt().now();
    const double music = app.channel(11).positionMs;
    ASSERT_TRUE(app.channel(11).playing);

    app.rt().setHidden(true);
    app.advance(pk::Runtime::kFrameMs);
    peak = 0;
    app.advance(5000);
    EXPECT_LE(peak, 2) << "the mix is silent while hidden (dither aside)";
    EXPECT_DOUBLE_EQ(app.rt().now(), clock);
    EXPECT_EQ(app.scene(), "menuScene") << "the song's timer must wait";
    EXPECT_NEAR(app.channel(11).positionMs, music, 1);
    EXPECT_TRUE(app.channel(11).playing) << "paused, not ended";

    app.rt().setHidden(false);
    app.advance(300);
    EXPECT_GT(peak, 300) << "the music goes on";
    EXPECT_NEAR(app.channel(11).positionMs, music + 300, 20);
    EXPECT_EQ(app.scene(), "menuScene");
    app.advance(1000);
    EXPECT_EQ(app.scene(), "song3Scene");
    EXPECT_TRUE(app.consoleHas("hidden at ") && app.consoleHas("shown at "));
}
