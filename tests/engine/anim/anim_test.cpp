// Eases, transitions and timers on the virtual clock.
#include <gtest/gtest.h>

#include "engine/anim/ease.h"
#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace pk {

// Samples each listed curve where its value is easy to derive by hand. inOutQuad at 0.25 is 2 *
// 0.25 * 0.25 = 0.125, while outInQuad there runs outQuad at double speed and half height: 0.75 /
// 2 = 0.375. The 1e-4 tolerance covers the sine values, which are rounded to five places.
TEST(Ease, SamplePoints) {
    struct Case {
        Ease e;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::linear, 0.25f, 0.25f},     {Ease::inQuad, 0.5f, 0.25f},       {Ease::outQuad, 0.5f, 0.75f},
        {Ease::inOutQuad, 0.25f, 0.125f}, {Ease::inOutQuad, 0.75f, 0.875f},  {Ease::outInQuad, 0.25f, 0.375f},
        {Ease::outInQuad, 0.75f, 0.625f}, {Ease::inQuart, 0.5f, 0.0625f},    {Ease::outQuart, 0.5f, 0.9375f},
        {Ease::inOutQuart, 0.25f, 0.03125f}, {Ease::inSine, 0.5f, 0.29289f}, {Ease::outSine, 0.5f, 0.70711f},
        {Ease::inOutSine, 0.5f, 0.5f},    {Ease::inExpo, 0.5f, 0.03125f},    {Ease::outExpo, 0.5f, 0.96875f},
        {Ease::inOutExpo, 0.25f, 0.015625f}, {Ease::outBounce, 0.5f, 0.765625f}, {Ease::outBounce, 0.9f, 0.988125f},
        {Ease::continuousLoop, 0.5f, 1.0f}, {Ease::continuousLoop, 0.75f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-4f) << static_cast<int>(c.e) << " at " << c.t;
    // The ends are compared exactly, not within a tolerance, so a finished tween lands on its
    // target. A plain 2^(20t - 10) / 2 for inOutExpo would give about 0.0005 at 0, so the ends
    // need exact handling.
    for (Ease e : {Ease::linear, Ease::inQuad, Ease::outQuart, Ease::inOutSine, Ease::inOutExpo, Ease::outBounce}) {
        EXPECT_EQ(ease(e, 0), 0);
        EXPECT_EQ(ease(e, 1), 1);
    }
    EXPECT_EQ(easeFromName("outBounce"), Ease::outBounce);
    // An unknown name falls back to linear instead of failing.
    EXPECT_EQ(easeFromName("nonsense"), Ease::linear);
}

TEST(Timers, FireInDueOrderAndCancelInsideCallback) {
    Timers timers;
    std::vector<int> fired;
    // Declared ahead of the callback that captures it by reference; it gets its value only after
    // that callback has been registered.
    TimerHandle late;
    // Registered first but due at 30, so it has to fire after the timer due at 10: due time
    // decides, not insertion order.
    timers.after(30, [&] { fired.push_back(2); });
    timers.after(10, [&] {
        fired.push_back(1);
        timers.cancel(late);  // cancelled by an earlier timer of the same frame
    });
    late = timers.after(30, [&] { fired.push_back(3); });
    // One jump to 50 makes all three timers due in the same update, so the cancel made by the
    // first has to stop a timer that is already due.
    timers.update(50);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(timers.live(), 0u);
}

TEST(Timers, RepeatCountPauseAndSelfCancel) {
    Timers timers;
    int ticks = 0;
    // The third argument is the total number of firings. The clock runs on to 1000, room for ten,
    // so only the count can stop it at 3.
    auto t = timers.after(100, [&] { ++ticks; }, 3);
    for (double now = 0; now <= 1000; now += 10) timers.update(now);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(Timers::pending(t));

    int endless = 0;
    TimerHandle self;
    // A count of 0 repeats without end, so the timer can only stop by cancelling its own handle
    // from inside its callback.
    self = timers.after(10, [&] {
        if (++endless == 5) timers.cancel(self);
    }, 0);
    for (double now = 1000; now <= 2000; now += 10) timers.update(now);
    EXPECT_EQ(endless, 5);

    int paused = 0;
    // Timers count from the clock's current time, so the next one is due at 2100.
    timers.setNow(2000);
    auto p = timers.after(100, [&] { ++paused; });
    timers.update(2050);
    // Paused with 50 of its 100 ms used. The jump to 3000 goes far past 2100 without firing it,
    // and resuming there makes it due at 3050, between the next two updates.
    timers.pause(p);
    timers.update(3000);
    EXPECT_EQ(paused, 0);
    timers.resume(p);  // 50 ms were left
    timers.update(3040);
    EXPECT_EQ(paused, 0);
    timers.update(3060);
    EXPECT_EQ(paused, 1);
}

TEST(Timers, RemoveTimersEmptiesTheSameList) {
    Timers timers;
    int fired = 0;
    std::vector<TimerHandle> list;
    removeTimers(timers, list);
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < 3; ++i) list.push_back(timers.after(10, [&] { ++fired; }));
    timers.update(20);  // already fired: cancelling them again is harmless
    // Due at 30, so this is the one live handle among three spent ones. If removeTimers missed it,
    // the update to 100 would raise the count to 4.
    list.push_back(timers.after(10, [&] { ++fired; }));
    const auto* address = &list;
    removeTimers(timers, list);
    timers.update(100);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(address, &list);
}

TEST(Transitions, EasesDelaysRepeatsAndCompletes) {
    Transitions tr;
    auto r = std::make_shared<RectShape>(10, 10);
    int completes = 0, repeats = 0;
    // The delay puts the rounds at 50 to 150 and 150 to 250. onRepeat runs between rounds and
    // onComplete after the last one.
    tr.to(r, {.x = 100}, {.time = 100, .delay = 50, .ease = Ease::inQuad, .iterations = 2,
                          .onComplete = [&] { ++completes; }, .onRepeat = [&] { ++repeats; }});
    tr.update(40);
    EXPECT_EQ(r->x, 0);
    tr.update(50);  // starts: values are taken now
    // Halfway through the first round: inQuad(0.5) = 0.25, a quarter of the way from 0 to 100.
    tr.update(100);
    EXPECT_NEAR(r->x, 25, 1e-3);
    tr.update(150);
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(completes, 0);
    tr.update(200);
    EXPECT_NEAR(r->x, 25, 1e-3);  // the second round starts again from the start value
    // Ten ms past the end, yet x stops exactly at the target and the transition leaves the live
    // count.
    tr.update(260);
    EXPECT_FLOAT_EQ(r->x, 100);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tr.live(), 0u);
}

TEST(Transitions, CancelPauseResumeAndRemovedTargets) {
    Transitions tr;
    auto a = std::make_shared<RectShape>(10, 10);
    auto b = std::make_shared<RectShape>(10, 10);
    auto parent = std::make_shared<Group>();
    parent->insert(b);
    bool aDone = false, bDone = false;
    auto ta = tr.to(a, {.alpha = 0}, {.time = 100, .onComplete = [&] { aDone = true; }});
    // With iterations = 0 this one runs until something stops it, which here is the removal of its
    // target.
    tr.to(b, {.rotation = 90}, {.time = 100, .iterations = 0, .onComplete = [&] { bDone = true; }});
    tr.update(0);
    tr.update(50);
    tr.pause(ta);
    tr.update(500);
    EXPECT_FLOAT_EQ(a->alpha, 0.5f);
    // Resumed at 500 with half its time left: 40 ms later it is 90% through, so alpha is 0.1.
    // Counting the pause would have finished it.
    tr.resume(ta);
    tr.update(540);
    EXPECT_FLOAT_EQ(a->alpha, 0.1f);
    // Cancelling leaves the property where it is, with no jump to either end, and skips
    // onComplete.
    tr.cancel(ta);
    tr.update(600);
    EXPECT_FLOAT_EQ(a->alpha, 0.1f);
    EXPECT_FALSE(aDone);

    // Taking the target out of its group ends its transition at the next update, without another
    // step or an onComplete. Having no parent is not enough by itself: a was never inserted, yet
    // it animates.
    b->removeSelf();
    const float rot = b->rotation;
    tr.update(700);
    EXPECT_EQ(b->rotation, rot);
    EXPECT_FALSE(bDone);
    EXPECT_EQ(tr.live(), 0u);

    // A value transition reports eased progress; cancelAll stops everything.
    std::vector<float> seen;
    // Moves the clock first, so both transitions below start at 1000 and are half done at 1050.
    tr.setNow(1000);
    tr.value({.time = 100, .onProgress = [&](float p) { seen.push_back(p); }});
    tr.to(a, {.x = 5}, {.time = 100});
    tr.update(1050);
    tr.cancelAll();
    tr.update(1100);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0], 0.5f);
    EXPECT_FLOAT_EQ(a->x, 2.5f);
}

TEST(Transitions, CornerOffsetsAndDelta) {
    Transitions tr;
    auto img = std::make_shared<Image>(nullptr, 10, 10);
    img->x = 10;
    TweenProps props{.x = 5, .xScale = 2};
    props.corners[0] = -8;
    // With delta set, the values are offsets from the start: x goes 10 + 5 = 15 and xScale 1 + 2 =
    // 3.
    tr.to(img, props, {.time = 100, .delta = true});
    tr.update(0);
    tr.update(50);
    EXPECT_FLOAT_EQ(img->corners[0], -4);
    tr.update(100);
    EXPECT_FLOAT_EQ(img->x, 15);
    EXPECT_FLOAT_EQ(img->xScale, 3);
    EXPECT_FLOAT_EQ(img->corners[0], -8);
}

// Steps chained from a completion (or a timer from a timer) start at the moment the previous one
// was due, not at the frame that noticed it: at 60 frames a second a chain keeps its pace.
TEST(Chains, StepsStartWhenThePreviousOneEnded) {
    const double frame = 1000.0 / 60;
    // Most lengths are not whole frames, which is what exposes drift: 140 ms is 8.4 frames, so
    // restarting at the ninth frame would lose 10 ms on that step alone.
    const std::vector<double> steps = {100, 140, 140, 196, 196, 274.4, 274.4, 384.16, 384.16, 537.82};
    double total = 0;
    for (double ms : steps) total += ms;
    constexpr int kBeats = 20;
    constexpr double kBeatMs = 113;

    Transitions tr;
    Timers timers;
    auto r = std::make_shared<RectShape>(10, 10);
    double now = 0, chainEnded = -1, lastBeat = -1;
    // Each completion starts the next step. The index is captured by value because the callback
    // outlives this call; the function itself is captured by reference so it can call itself.
    std::function<void(size_t)> next = [&](size_t i) {
        if (i == steps.size()) return void(chainEnded = now);
        tr.to(r, {.xScale = i % 2 ? 1.0f : -1.0f}, {.time = steps[i], .onComplete = [&, i] { next(i + 1); }});
    };
    int beats = 0;
    // Each beat schedules the next from inside its own callback. Counted from the noticing frame,
    // a beat would take 7 frames (116.7 ms), and 20 of them would end about 73 ms late, well over
    // the one frame allowed.
    std::function<void()> beat = [&] {
        if (++beats < kBeats) timers.after(kBeatMs, beat);
        else lastBeat = now;
    };
    next(0);
    timers.after(kBeatMs, beat);
    // Runs until both chains have finished; the frame limit keeps a chain that stalls from looping
    // forever.
    for (int f = 1; f < 400 && (chainEnded < 0 || lastBeat < 0); ++f) {
        now = f * frame;
        timers.setNow(now);
        tr.setNow(now);
        timers.update(now);
        tr.update(now);
    }
    // Seen on the first frame at or after the sum of the steps.
    EXPECT_GE(chainEnded, total);
    EXPECT_LT(chainEnded, total + frame);
    EXPECT_GE(lastBeat, kBeats * kBeatMs);
    EXPECT_LT(lastBeat, kBeats * kBeatMs + frame);
}

}  // namespace pk
