// A group's handler hears touches on any of its pictures, handlers of their own or not.
#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "tests/engine/input/input_screen.h"

namespace pk {

TEST(GroupTouch, PicturesWithoutHandlersReachTheirGroup) {
    input_test::InputScreen rt;
    int groupTouches = 0;
    auto outer = newGroup(&rt.stage());
    auto inner = newGroup(outer.get());
    newRect(inner.get(), 100, 100, 60, 60);
    auto hidden = newRect(inner.get(), 300, 100, 60, 60);
    hidden->visible = false;
    outer->onTouch = [&](const TouchEvent&) { return ++groupTouches, true; };

    for (const Point p : {Point{100, 100}, Point{300, 100}, Point{500, 100}}) {
        rt.input().queueTouch(1, TouchPhase::began, p.x, p.y);
        rt.input().queueTouch(1, TouchPhase::ended, p.x, p.y);
    }
    rt.step();
    EXPECT_EQ(groupTouches, 2);  // both phases on the visible square; the hidden one and empty space miss

    inner->visible = false;
    rt.input().queueTouch(2, TouchPhase::began, 100, 100);
    rt.step();
    EXPECT_EQ(groupTouches, 2);
}

}  // namespace pk
