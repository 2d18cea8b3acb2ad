// Scene events in order, effects over time, overlays and removal from a scene's own handler, in
// a runtime (the effects step with its frames, an overlay keeps its touches from the scene below).
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace pk {

namespace {

std::vector<std::string> gLog;

class LoggingScene : public Scene {
public:
    // With a manager, the scene removes itself from it once hidden.
    explicit LoggingScene(std::string tag, SceneManager* removeWhenHidden = nullptr)
        : tag_(std::move(tag)), removeWhenHidden_(removeWhenHidden) {}
    void create(const nlohmann::json& p) override { gLog.push_back(tag_ + ":create" + (p.is_null() ? "" : p.dump())); }
    void show(ScenePhase phase, const nlohmann::json&) override { gLog.push_back(tag_ + (phase == ScenePhase::will ? ":show-will" : ":show-did")); }
    void hide(ScenePhase phase) override {
        gLog.push_back(tag_ + (phase == ScenePhase::will ? ":hide-will" : ":hide-did"));
        if (phase == ScenePhase::did && removeWhenHidden_) removeWhenHidden_->removeScene(tag_);
    }
    void destroy() override { gLog.push_back(tag_ + ":destroy"); }

private:
    std::string tag_;
    SceneManager* removeWhenHidden_;
};

RuntimeOptions options() {
    RuntimeOptions o;
    o.echoConsole = false;
    return o;
}

}  // namespace

TEST(Scenes, EventsComeInOrderAndASceneMayRemoveItself) {
    Runtime rt(options());
    gLog.clear();
    rt.scenes().registerScene("a", [&rt] { return std::make_unique<LoggingScene>("a", &rt.scenes()); });
    rt.scenes().registerScene("b", [] { return std::make_unique<LoggingScene>("b"); });
    rt.scenes().gotoScene("a");
    rt.scenes().gotoScene("b", {.effect = SceneEffect::slideLeft, .time = 500, .params = {{"k", 1}}});
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:create", "a:show-will", "a:show-did", "b:create{\"k\":1}",
                                              "b:show-will", "a:hide-will"}));
    gLog.clear();
    rt.advance(250);
    EXPECT_TRUE(gLog.empty());
    const float midway = rt.scenes().scene("b")->view().x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 960);
    rt.advance(300);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:hide-did", "a:destroy", "b:show-did"}));
    EXPECT_EQ(rt.scenes().scene("a"), nullptr);
    EXPECT_EQ(rt.scenes().currentName(), "b");
    EXPECT_FLOAT_EQ(rt.scenes().scene("b")->view().x, 0);
    rt.advance(20);  // the removed scene is deleted outside its handler
    rt.scenes().gotoScene("nowhere");
    EXPECT_TRUE(rt.console().contains("no scene named nowhere"));
    EXPECT_EQ(rt.scenes().currentName(), "b");
}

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
    EXPECT_NEAR(rt.scenes().scene("over")->view().alpha, 0.75f, 0.1f);
    rt.advance(250);
    EXPECT_EQ(rt.scenes().overlayName(), "over");
    rt.input().queueTouch(1, TouchPhase::began, 480, 320);
    rt.step();
    EXPECT_EQ(menuTouches, 0) << "a modal overlay keeps touches from the scene below";

    gLog.clear();
    rt.scenes().hideOverlay(SceneEffect::fade, 400);
    EXPECT_EQ(gLog, (std::vector<std::string>{"over:hide-will"}));
    rt.input().queueTouch(2, TouchPhase::began, 480, 320);
    rt.step();
    EXPECT_EQ(menuTouches, 1) << "touches reach the scene as soon as the overlay starts to leave";
    rt.advance(450);
    EXPECT_EQ(gLog, (std::vector<std::string>{"over:hide-will", "over:hide-did", "over:destroy"}));
    EXPECT_EQ(rt.scenes().overlayName(), "");
}

}  // namespace pk
