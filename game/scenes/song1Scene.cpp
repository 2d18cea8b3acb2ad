// The bus song's scene: the bus world, the home, play and stop buttons, and the start timer.
#include "game/scenes/song1Scene.h"

#include "engine/audio/audio.h"
#include "game/globals.h"
#include "game/libs/gui.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/song1/balloon.h"
#include "game/song1/busSceneObj.h"

namespace game {

namespace {

class Song1Scene : public pk::Scene {
public:
    // The module load: a fresh bus world (with its sounds, tracks, lyrics and sheets).
    Song1Scene() : world_(busSceneObj::create()) {}

    void create(const nlohmann::json&) override {
        view().insert(world_);
        BusWorld* w = world_.get();
        gui::loadHomeButton([w](const pk::TouchEvent& e) { w->onHomeButton(e); }, view());
        world_->buttons = gui::loadPlayButton([w](const pk::TouchEvent& e) { w->onPlayButton(e); },
                                              [w](const pk::TouchEvent& e) { w->onStopButton(e); }, view());
    }

    void show(pk::ScenePhase phase, const nlohmann::json&) override {
        if (phase == pk::ScenePhase::will) {
            if (shared().sceneSound != pk::SoundId::none) rt().audio().play(shared().sceneSound, {.channel = 19});
            return;
        }
        timers_.push_back(rt().timers().after(1000, [w = world_.get()] { w->startGame(); }));
    }

    void hide(pk::ScenePhase phase) override {
        if (phase == pk::ScenePhase::will) return removeTimers(timers_);
        rt().scenes().removeScene(sceneName());
    }

    // Drops the song's modules so that the next visit loads them afresh.
    void destroy() override {
        removeTimers(timers_);
        removeTimers(world_->stopTimers);
        busSceneObj::unload();
        balloon::unload();
        lyrics::cleanUp();
        soundClass::unload();
        musicClass::unload();
        world_.reset();
    }

private:
    std::shared_ptr<BusWorld> world_;
    std::vector<pk::TimerHandle> timers_;
};

}  // namespace

std::unique_ptr<pk::Scene> makeSong1Scene() { return std::make_unique<Song1Scene>(); }

}  // namespace game
