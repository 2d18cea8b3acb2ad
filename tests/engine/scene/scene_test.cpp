// Scene events in order, a slide over time, removal from a scene's own handler and unknown names,
// the manager stepped by hand as a run steps it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/logging_scene.h"
#include "tests/support/headless_screen.h"

namespace pk {

using scene_test::gLog;
using scene_test::LoggingScene;

namespace {

struct Scenes : testing_support::HeadlessScreen {
    Scenes() : HeadlessScreen("scene") {}

    // Whole frames until `ms` have passed, each stepping the manager at its time.
    void advance(double ms) {
        const long frames = static_cast<long>(std::ceil(ms / Clock::kFrameMs - 1e-6));
        for (long i = 0; i < frames; ++i) {
            clock.advance(Clock::kFrameMs);
            scenes.update(clock.now());
        }
    }

    Audio audio{AudioOptions{true, [this](const std::string& line) { console().log(line); }}};
    SceneManager scenes{
        SceneContext{console(), textures(), audio, renderer(), [](const std::function<void()>& handler) { handler(); }}};
    Clock clock;
};

}  // namespace

TEST(Scenes, EventsComeInOrderAndASceneMayRemoveItself) {
    Scenes rt;
    gLog.clear();
    rt.scenes.registerScene("a", [&rt] { return std::make_unique<LoggingScene>("a", &rt.scenes); });
    rt.scenes.registerScene("b", [] { return std::make_unique<LoggingScene>("b"); });
    rt.scenes.gotoScene("a");
    rt.scenes.gotoScene("b", {.effect = SceneEffect::slideLeft, .time = 500, .params = {{"k", 1}}});
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:create", "a:show-will", "a:show-did", "b:create{\"k\":1}",
                                              "b:show-will", "a:hide-will"}));
    gLog.clear();
    rt.advance(250);
    EXPECT_TRUE(gLog.empty());
    const float midway = rt.scenes.scene("b")->view().x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 960);
    rt.advance(300);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:hide-did", "a:destroy", "b:show-did"}));
    EXPECT_EQ(rt.scenes.scene("a"), nullptr);
    EXPECT_EQ(rt.scenes.currentName(), "b");
    EXPECT_FLOAT_EQ(rt.scenes.scene("b")->view().x, 0);
    rt.advance(20);  // the removed scene is deleted outside its handler
    rt.scenes.gotoScene("nowhere");
    EXPECT_TRUE(rt.console().contains("no scene named nowhere"));
    EXPECT_EQ(rt.scenes.currentName(), "b");
}

}  // namespace pk
