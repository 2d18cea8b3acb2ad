#pragma once
// The alphabet song: one track with a fixed timeline. The 26 letter tiles fly in and burst away,
// pop up in order in verse 1, backwards in verse 2 and as objects in verse 3, and answer taps
// all the while.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/core/math.h"
#include "engine/display/shapes.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "game/libs/gui.h"
#include "game/song4/letterTile.h"

namespace game {

class Song4Scene : public pk::Scene {
public:
    static constexpr int kTiles = 26;

    void create(const nlohmann::json& params) override;
    void show(pk::ScenePhase phase, const nlohmann::json& params) override;
    void hide(pk::ScenePhase phase) override;
    void destroy() override;
    void resize() override;

    void startMusic();
    void stopMusic();
    void verse1();
    void verse2();
    void verse3();
    void explode();
    void moveLettersOffscreen();
    void moveLettersOnScreen();
    void changeBGParticles();

    void onHomeButton(const pk::TouchEvent& event);
    void onPlayButton(const pk::TouchEvent& event);
    void onStopButton(const pk::TouchEvent& event);
    bool onLetterTouch(LetterTile& tile, const pk::TouchEvent& event);
    bool onObjectTouch(LetterTile& tile, const pk::TouchEvent& event);

    std::vector<pk::TimerHandle> stopTimers, sceneTimers;
    std::map<std::string, std::shared_ptr<LetterTile>> letters;
    std::array<pk::Point, kTiles> positions1{};  // place k is positions1[k - 1]
    std::array<double, kTiles> delay{};
    std::array<std::shared_ptr<pk::Emitter>, 4> bgEmitters;
    int currentBGParticle = 1;
    std::shared_ptr<gui::Button> homeButton;
    gui::PlayStop playStopButtons;
    std::shared_ptr<pk::RectShape> bg;
    const float letterScale = LetterTile::kRestScale;
    std::array<std::string, kTiles> alphabet, reverseAlphabet;

private:
    void moduleLoad();
    // The white background over the visible screen, and the grid's places across it.
    void layoutBackgroundAndGrid();
    // One verse: tiles of `order` pop up in turn and fly to their places; with `objects` they
    // show their objects and do not rock.
    void popVerse(const std::array<std::string, kTiles>& order, bool reversePlaces, bool objects);
    pk::Point pointOffscreen() const;
    LetterTile& tile(const std::string& letter) { return *letters.at(letter); }

    std::shared_ptr<pk::Group> backgroundLayer_, lettersLayer_, controlsLayer_;
    bool leaving_ = false;
};

std::unique_ptr<pk::Scene> makeSong4Scene();

}  // namespace game
