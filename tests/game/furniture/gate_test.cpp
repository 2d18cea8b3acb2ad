// The hold-to-confirm gate: filling, letting go early, filling up, and a stop that was not needed.
#include <gtest/gtest.h>

#include "game/libs/hold3Seconds.h"
#include "tests/game/furniture/support.h"

namespace furniture_test {

namespace {

// Counts the runs of both callbacks and notes the game clock at each, so tests can check how often
// and when they came.
struct Gate : Furniture {
    game::Hold3Seconds gate;
    int full = 0, completed = 0;
    double fullAt = -1, completedAt = -1;

    // Red is the colour while holding, green the colour once full.
    Gate() { gate.init(*layer, {1, 0, 0}, {0, 1, 0}, true); }
    void start() {
        // The completion callback is passed first although it runs last.
        gate.start([this] { ++completed, completedAt = rt().now(); }, [this] { ++full, fullAt = rt().now(); });
    }
    // A resting dot has an alpha of exactly 0.5, so the comparison must be strict or every dot
    // would count as lit.
    int lit() {
        int n = 0;
        for (const auto& dot : gate.dots()) n += dot->alpha > 0.5f;
        return n;
    }
    // A dot passes only if the colour on record for its transitions and the tint it is drawn with
    // both match. A dot without a record fails.
    bool allTinted(game::colortransition::Rgb c) {
        for (const auto& dot : gate.dots()) {
            const auto rec = game::colortransition::record(*dot);
            if (!rec || rec->rCol != c.r || rec->gCol != c.g || rec->bCol != c.b) return false;
            if (dot->tint.r != c.r || dot->tint.g != c.g || dot->tint.b != c.b) return false;
        }
        return true;
    }
    bool allDimWhite() {
        for (const auto& dot : gate.dots())
            if (dot->alpha != 0.5f) return false;
        return allTinted({1, 1, 1});
    }
};

}  // namespace

TEST(HoldGate, BuildsCaptionDotsAndBacking) {
    Gate app;
    ASSERT_EQ(app.gate.dots().size(), 20u);
    const float w = app.gate.caption()->width();
    // Twenty dots divide the caption's width into 21 equal gaps, so dot i stands at (i + 1) * w /
    // 21 and both ends keep the same margin.
    EXPECT_NEAR(app.gate.dots()[0]->x, w / 21, 0.01f);
    EXPECT_NEAR(app.gate.dots()[19]->x, w / 21 * 20, 0.01f);
    EXPECT_NEAR(app.gate.dots()[0]->y, app.gate.caption()->height() * 0.8f, 0.01f);
    EXPECT_TRUE(app.allDimWhite());
    EXPECT_EQ(app.gate.group()->numChildren(), 22);  // backing, caption, dots
}

TEST(HoldGate, LettingGoAfterOneSecondResetsWithoutAction) {
    Gate app;
    app.start();
    EXPECT_EQ(app.gate.caption()->tint.r, 1);
    EXPECT_EQ(app.gate.caption()->tint.g, 0);
    app.advance(1000);
    // Twenty dots in 1500 ms is one every 75 ms, and 1000 / 75 is 13.3: thirteen are lit and a
    // fourteenth may have begun.
    EXPECT_GE(app.lit(), 13);
    EXPECT_LE(app.lit(), 14);
    app.gate.stop();
    EXPECT_TRUE(app.allDimWhite());
    // Longer than a whole hold, so a timer that survived stop() would show itself here.
    app.advance(2000);
    EXPECT_TRUE(app.allDimWhite());
    EXPECT_EQ(app.full, 0);
    EXPECT_EQ(app.completed, 0);
}

TEST(HoldGate, FillingUpRunsTheFullActionAtOnceAndCompletesEvenAfterLettingGo) {
    Gate app;
    const double t0 = app.rt().now();
    app.start();
    // 1480 and then 1510 ms lie on either side of the 1500 ms mark. The tolerance of 17 ms below
    // is about one frame at 60 a second.
    app.advance(1480);
    EXPECT_EQ(app.full, 0);
    app.advance(30);
    ASSERT_EQ(app.full, 1);
    EXPECT_NEAR(app.fullAt - t0, 1500, 17);
    EXPECT_TRUE(app.allTinted({0, 1, 0}));
    EXPECT_EQ(app.gate.caption()->tint.g, 1);
    // Before the gate is full, stop() cancels everything. From here on it must leave the pending
    // completion alone, which is due 250 ms after full.
    app.gate.stop();  // the finger lifts between full and completion
    app.advance(300);
    EXPECT_EQ(app.completed, 1);
    EXPECT_NEAR(app.completedAt - app.fullAt, 250, 17);
    EXPECT_TRUE(app.allDimWhite());
    app.advance(2000);
    EXPECT_EQ(app.full, 1);
    EXPECT_EQ(app.completed, 1);
}

TEST(HoldGate, StopWhenNeverStartedOnlyResetsTheDots) {
    // No start() came before, so stop() has no timer or callbacks to work with and must still
    // leave the dots at rest.
    Gate app;
    app.gate.stop();
    app.advance(2000);
    EXPECT_TRUE(app.allDimWhite());
    EXPECT_EQ(app.full + app.completed, 0);
}

}  // namespace furniture_test
