// A window's touch screen: SDL finger events become touches of their own, through the letterbox,
// and the mouse events SDL makes from them touch nothing a second time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"

namespace pk {

namespace {

struct Seen {
    int id;
    TouchPhase phase;
    float x, y;
};

// A window 1200 x 640: the content sits 120 pixels in from either side.
class TouchScreen : public ::testing::Test {
protected:
    TouchScreen() : rt(options()) {}
    static RuntimeOptions options() {
        RuntimeOptions o;
        o.headless = false;
        o.pixelWidth = 1200;
        o.pixelHeight = 640;
        o.echoConsole = false;
        return o;
    }
    // Fractions of the window, as SDL reports a finger.
    static void finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        SDL_PushEvent(&e);
    }
    static void mouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    std::shared_ptr<RectShape> recorder(float x, float y, std::vector<Seen>& seen) {
        auto r = newRect(&rt.stage(), x, y, 200, 200);
        r->onTouch = [&seen, this, raw = r.get()](const TouchEvent& e) {
            if (e.phase == TouchPhase::began) rt.input().setFocus(raw->shared_from_this(), e.id);
            seen.push_back({e.id, e.phase, e.x, e.y});
            return true;
        };
        return r;
    }
    void frame() {
        rt.pumpWindowEvents();
        rt.step();
    }
    Runtime rt;
};

}  // namespace

TEST_F(TouchScreen, EachFingerIsItsOwnTouchInContentUnits) {
    std::vector<Seen> left, right;
    auto a = recorder(200, 320, left);
    auto b = recorder(760, 320, right);
    ASSERT_EQ(rt.pixelWidth(), 1200);

    // Pixel 320 is content 200 (120 in); pixel 880 is content 760.
    finger(SDL_FINGERDOWN, 71, 320.0f / 1200, 0.5f);
    finger(SDL_FINGERDOWN, 9, 880.0f / 1200, 0.5f);
    frame();
    finger(SDL_FINGERMOTION, 71, 350.0f / 1200, 0.25f);
    finger(SDL_FINGERMOTION, 9, 900.0f / 1200, 0.75f);
    frame();
    finger(SDL_FINGERUP, 71, 350.0f / 1200, 0.25f);
    frame();
    // A finger that comes down while one is still down takes the freed id.
    finger(SDL_FINGERDOWN, 5, 320.0f / 1200, 0.5f);
    frame();

    ASSERT_EQ(left.size(), 4u);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(left[0].id, 2);
    EXPECT_EQ(right[0].id, 3);
    EXPECT_NEAR(left[0].x, 200, 0.01);
    EXPECT_NEAR(left[0].y, 320, 0.01);
    EXPECT_NEAR(right[0].x, 760, 0.01);
    EXPECT_EQ(left[1].phase, TouchPhase::moved);
    EXPECT_NEAR(left[1].x, 230, 0.01);
    EXPECT_NEAR(left[1].y, 160, 0.01);
    EXPECT_EQ(right[1].phase, TouchPhase::moved);
    EXPECT_EQ(right[1].id, 3);
    EXPECT_NEAR(right[1].y, 480, 0.01);
    EXPECT_EQ(left[2].phase, TouchPhase::ended);
    EXPECT_EQ(left[2].id, 2);
    EXPECT_EQ(left[3].phase, TouchPhase::began);
    EXPECT_EQ(left[3].id, 2);
    EXPECT_EQ(rt.input().activeTouches(), 2u);
}

TEST_F(TouchScreen, MouseEventsMadeFromTouchesAreIgnoredAndTheMouseStaysOneFinger) {
    std::vector<Seen> seen;
    auto r = recorder(480, 320, seen);

    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 600, 320);
    frame();
    mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 610, 320);
    finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 610, 320);
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::began);
    EXPECT_EQ(seen[1].phase, TouchPhase::ended);

    seen.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 0, 600, 320);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 0, 600, 320);
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 1);
    EXPECT_NEAR(seen[0].x, 480, 0.01);

    // A finger first seen moving (it came down before the window saw it) touches nothing.
    seen.clear();
    finger(SDL_FINGERMOTION, 44, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 44, 0.5f, 0.5f);
    frame();
    EXPECT_TRUE(seen.empty());
}

}  // namespace pk
