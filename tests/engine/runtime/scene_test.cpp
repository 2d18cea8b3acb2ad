// Scenes in a runtime: effects step with its frames, and a modal overlay keeps its touches from
// the scene below until it starts to leave.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/logging_scene.h"

namespace pk {

using scene_test::gLog;
using scene_test::LoggingScene;

namespace {

// Takes one Runtime through showing and hiding a modal overlay and checks the fade, the touch
// routing and the order of scene events. Two LoggingScenes, registered by name, write to the
// shared gLog, which outlives any one runtime and so is cleared before use. Touches are only
// queued by the test; the following step delivers them.
RuntimeOptions options() {
    RuntimeOptions o;
    o.echoConsole = false;
    return o;
}

}  // namespace

TEST(Scenes, FadeAndModalOverlay) {
    Runtime rt(options());
    gLog.clear();
    rt.scenes().registerScene("menu", [] { return std::make_unique<LoggingScene>("menu"); });
    rt.scenes().registerScene("over", [] { return std::make_unique<LoggingScene>("over"); });
    rt.scenes().gotoScene("menu");
    int menuTouches = 0;
    auto button = newRect(&rt.scenes().scene("menu")->view(), 480, 320, 200, 200);
    button->onTouch = [&](const TouchEvent&) { return ++menuTouches, true; };

    rt.scenes().showOverlay("over", {.effect = SceneEffect::fade, .time = 400});
    rt.advance(200);
    // Halfway through the 400 ms fade the alpha is near 0.75, not 0.5, so the fade is eased: 1 -
    // (1 - 0.5)² = 0.75. The tolerance of 0.1 rules out a linear fade.
    EXPECT_NEAR(rt.scenes().scene("over")->view().alpha, 0.75f, 0.1f);
    rt.advance(250);
    EXPECT_EQ(rt.scenes().overlayName(), "over");
    rt.input().queueTouch(1, TouchPhase::began, 480, 320);
    rt.step();
    EXPECT_EQ(menuTouches, 0) << "a modal overlay keeps touches from the scene below";

    gLog.clear();
    rt.scenes().hideOverlay(SceneEffect::fade, 400);
    // The will event is logged inside hideOverlay itself, before any frame runs.
    EXPECT_EQ(gLog, (std::vector<std::string>{"over:hide-will"}));
    rt.input().queueTouch(2, TouchPhase::began, 480, 320);
    rt.step();
    EXPECT_EQ(menuTouches, 1) << "touches reach the scene as soon as the overlay starts to leave";
    rt.advance(450);
    EXPECT_EQ(gLog, (std::vector<std::string>{"over:hide-will", "over:hide-did", "over:destroy"}));
    EXPECT_EQ(rt.scenes().overlayName(), "");
}

}  // namespace pk
