#pragma once
// Song 3, the jumping monkeys: the bedroom, the song's timeline from the dark opening to the
// night, the mother and the doctor, and free play after the song.
#include <memory>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/display/image.h"
#include "engine/scene/scene_manager.h"
#include "game/libs/gui.h"
#include "game/song3/monkey.h"
#include "game/song3/toyphysics.h"
#include "game/song3/toys.h"

namespace game {

class Song3Scene : public pk::Scene {
public:
    // Module load: outlines, lyrics, effects, the track, the sheet and the layers.
    Song3Scene();
    ~Song3Scene() override;

    void create(const nlohmann::json& params) override;
    void show(pk::ScenePhase phase, const nlohmann::json& params) override;
    void hide(pk::ScenePhase phase) override;
    void destroy() override;
    void resize() override;

    void startSong();
    void stopSong();
    void goDark();
    void goLight();
    void momDoctor();
    // Night: the room darkens over 7000 ms and the window fades into the darkness.
    void nightFalls();
    void onHomeButton(const pk::TouchEvent& event);
    void onPlayButton(const pk::TouchEvent& event);
    void onStopButton(const pk::TouchEvent& event);

    song3::Monkey& monkeys() { return *monkey_; }

private:
    void wagArm(int swingsLeft);

    toyphysics::Outlines outlines_;
    std::shared_ptr<pk::ImageSheet> sheet_;
    std::vector<pk::TimerHandle> stopTimers_, sceneTimers_;

    std::shared_ptr<pk::Group> backgroundLayer_, momLayer_, monkeysLayer_, toysLayer_, darknessLayer_, controlsLayer_;
    std::shared_ptr<pk::Group> doctorGrp_;
    std::shared_ptr<pk::Image> bg_, pic1_, pic2_, window_, mom_, bubble_, doctor1_, doctor2_, doctorArm_;
    std::shared_ptr<pk::DisplayObject> darken_;
    std::shared_ptr<gui::Button> homeButton_;
    gui::PlayStop playStopButtons_;

    std::unique_ptr<song3::Monkey> monkey_;
    song3::Toys toys_;
    bool leaving_ = false;
};

std::unique_ptr<pk::Scene> makeSong3Scene();

}  // namespace game
