// The first screen: the backdrop and "loading..." while the menu builds.
#include "game/scenes/loadingScene.h"

#include "engine/anim/timers.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "game/globals.h"
#include "game/sceneList.h"

namespace game {

namespace {

// Leads to the menu by itself: create draws, show starts a short timer, and the timer moves on.
class LoadingScene : public pk::Scene {
public:
    void create(const nlohmann::json&) override {
        backdrop_ = addBackdrop(view());
        auto text = pk::newText(rt().fonts(), &view(), "loading...", 480, 320, "Cartoon", 44);
        text->name = "loadingText";
        text->setFillColor({0, 0, 1, 1});
    }

    void show(pk::ScenePhase phase, const nlohmann::json&) override {
        if (phase != pk::ScenePhase::did) return;
        // Counted from the moment the screen is fully shown, so the text can be seen before the
        // change to the menu begins.
        timer_ = rt().timers().after(250, [] { rt().scenes().gotoScene(nameOf(SceneId::menu)); });
    }

    void hide(pk::ScenePhase phase) override {
        // The screen has done its work once it is covered, so it removes itself.
        if (phase == pk::ScenePhase::did) rt().scenes().removeScene(sceneName());
    }

    // A timer left running would send the app to the menu after this scene is gone.
    void destroy() override { rt().timers().cancel(timer_); }

    void resize() override { layoutBackdrop(*backdrop_); }

private:
    std::shared_ptr<pk::RectShape> backdrop_;
    pk::TimerHandle timer_;
};

}  // namespace

std::shared_ptr<pk::RectShape> addBackdrop(pk::Group& parent) {
    auto bg = pk::newRect(&parent, 0, 0, 1, 1);
    bg->name = "backdrop";
    // With the anchor at 0 the position means the top left corner, so layoutBackdrop can pass
    // leftX and topY as they are. The 1 by 1 size lasts only until that call.
    bg->anchorX = bg->anchorY = 0;
    bg->fill = pk::Paint::linear(pk::Color::rgb255(10, 114, 221), pk::Color::rgb255(175, 206, 238));
    bg->strokeWidth = 40;
    bg->strokeColor = {1, 1, 1, 1};
    layoutBackdrop(*bg);
    return bg;
}

void layoutBackdrop(pk::RectShape& backdrop) {
    const Globals& g = globals();
    backdrop.setPosition(g.leftX, g.topY);
    backdrop.setSize(g.physicalWidth, g.physicalHeight);
}

std::unique_ptr<pk::Scene> makeLoadingScene() { return std::make_unique<LoadingScene>(); }

}  // namespace game
