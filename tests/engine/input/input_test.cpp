// Touches: claim and pass, focus per touch, several fingers, and removal while focused.
#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "tests/engine/input/input_screen.h"

namespace pk {

// Drives the input queue through a bare stage and records who hears each touch or key. Each test
// places objects or listeners, queues events and then steps the screen, since nothing is delivered
// before the step. Handlers append to a shared list or counter, so the expected list checks both
// who was called and in what order. A handler's return value decides what follows: true claims the
// event, false lets it go on to the next candidate.
TEST(Touch, ClaimedTouchesStopAndPassedOnesGoBelow) {
    input_test::InputScreen rt;
    std::vector<std::string> seen;
    auto group = newGroup(&rt.stage());
    group->onTouch = [&](const TouchEvent&) { return seen.push_back("group"), false; };
    auto below = newRect(group.get(), 100, 100, 100, 100);
    below->onTouch = [&](const TouchEvent&) { return seen.push_back("below"), true; };
    auto above = newRect(group.get(), 100, 100, 50, 50);
    above->onTouch = [&](const TouchEvent&) { return seen.push_back("above"), false; };
    auto hidden = newCircle(group.get(), 100, 100, 10);
    hidden->visible = false;
    hidden->onTouch = [&](const TouchEvent&) { return seen.push_back("hidden"), false; };

    rt.input().queueTouch(1, TouchPhase::began, 100, 100);
    rt.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"above", "below"}));

    seen.clear();
    // The circle is still invisible; this flag alone lets it take touches, and as the last one
    // inserted it is asked first.
    hidden->hitTestable = true;
    below->onTouch = [&](const TouchEvent&) { return seen.push_back("below"), false; };
    rt.input().queueTouch(2, TouchPhase::began, 100, 100);
    rt.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "above", "below", "group"}));

    seen.clear();
    // "below" spans 50 to 150 on both axes and "above" only 75 to 125, so 140 hits the first and
    // misses the second.
    rt.input().queueTouch(3, TouchPhase::began, 140, 140);  // outside "above" and the circle
    rt.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"below", "group"}));
}

TEST(Touch, FocusHoldsEachFingerSeparately) {
    input_test::InputScreen rt;
    std::vector<std::string> seen;
    auto left = newRect(&rt.stage(), 100, 100, 100, 100);
    auto right = newRect(&rt.stage(), 800, 100, 100, 100);
    left->onTouch = [&](const TouchEvent& e) {
        seen.push_back(std::string("left:") + touchPhaseName(e.phase) + ":" + std::to_string(e.id));
        // Focus is taken for this finger's id only, so finger 2 is still delivered by position.
        if (e.phase == TouchPhase::began) rt.input().setFocus(left, e.id);
        return true;
    };
    right->onTouch = [&](const TouchEvent& e) {
        seen.push_back(std::string("right:") + touchPhaseName(e.phase) + ":" + std::to_string(e.id));
        return true;
    };
    // All five events go out in one step, so the focus set while handling the first must already
    // steer the third.
    rt.input().queueTouch(1, TouchPhase::began, 100, 100);
    rt.input().queueTouch(2, TouchPhase::began, 800, 100);
    rt.input().queueTouch(1, TouchPhase::moved, 800, 100);  // slides over "right": still left's
    rt.input().queueTouch(2, TouchPhase::ended, 800, 100);
    rt.input().queueTouch(1, TouchPhase::ended, 900, 600);
    rt.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"left:began:1", "right:began:2", "left:moved:1", "right:ended:2",
                                              "left:ended:1"}));
    // The handler never clears its focus; the end of the touch does.
    EXPECT_EQ(rt.input().focus(1), nullptr);

    // A focused object that is removed releases its touch; the rest of it goes nowhere.
    seen.clear();
    rt.input().queueTouch(5, TouchPhase::began, 100, 100);
    rt.step();
    // With the focus gone, the next move is delivered by position and reaches "right", though the
    // touch began on "left".
    left->removeSelf();
    rt.input().queueTouch(5, TouchPhase::moved, 800, 100);
    rt.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"left:began:5", "right:moved:5"}));
    // Moves and ends of a touch that never began are dropped.
    seen.clear();
    // The point lies over "right", so the silence comes from the missing began and not from a
    // missing target.
    rt.input().queueTouch(9, TouchPhase::ended, 800, 100);
    rt.step();
    EXPECT_TRUE(seen.empty());
}

TEST(Touch, UnclaimedTouchesReachGlobalListenersAndKeysReportHandling) {
    input_test::InputScreen rt;
    int global = 0;
    rt.input().addTouchListener([&](const TouchEvent&) { return ++global, true; });
    rt.input().queueTouch(1, TouchPhase::began, 10, 10);
    rt.step();
    EXPECT_EQ(global, 1);
    // Claims only the release of "back"; the press returns false, which shows that the handled
    // flag follows the latest key.
    const int id = rt.input().addKeyListener([](const KeyEvent& k) { return k.name == "back" && !k.down; });
    rt.input().queueKey("back", false);
    rt.step();
    EXPECT_TRUE(rt.input().lastKeyHandled());
    rt.input().queueKey("back", true);
    rt.step();
    EXPECT_FALSE(rt.input().lastKeyHandled());
    rt.input().removeKeyListener(id);
    rt.input().queueKey("back", false);
    rt.step();
    EXPECT_FALSE(rt.input().lastKeyHandled());
}

}  // namespace pk
