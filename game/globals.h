#pragma once
// What start-up publishes for every scene: the screen-geometry globals, the random function,
// the platform tag, the rating options and the scene manager's shared fields. One instance per
// running app (in the run's game state, game/gameState.h), so a test's fresh app starts from
// fresh values.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/timers.h"
#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/display/image_sheet.h"

namespace game {

class AndroidBackKey;
class Hold3Seconds;

struct RateOptions {
    std::string iOSAppId;
    std::vector<std::string> supportedAndroidStores;
};

// The fields start-up and the menu put on the scene manager.
struct Shared {
    nlohmann::json dataSave;
    AndroidBackKey* androidBackKeyHandler = nullptr;
    bool screenshotMode = false;
    pk::SoundId buttonPressSound = pk::SoundId::none;
    pk::SoundId buttonReleaseSound = pk::SoundId::none;
    pk::SoundId sceneSound = pk::SoundId::none;
    pk::SoundId dingSound = pk::SoundId::none;
    std::shared_ptr<const pk::SheetDescriptor> parentSheetInfo;
    std::shared_ptr<pk::ImageSheet> parentImageSheet;
    std::shared_ptr<Hold3Seconds> hold3Seconds;
};

struct Globals {
    Globals();
    ~Globals();

    float halfW = 480, halfH = 320;
    float leftX = 0, rightX = 960, topY = 0, bottomY = 640;
    float physicalWidth = 960, physicalHeight = 640;
    float safeLeftX = 0, safeRightX = 960, safeTopY = 0, safeBottomY = 640;

    std::string platform = "google";
    RateOptions rateOptions;
    Shared shared;
    std::shared_ptr<const pk::SheetDescriptor> menuSheetInfo;
    std::shared_ptr<pk::ImageSheet> menuImageSheet;
    std::unique_ptr<AndroidBackKey> backKey;
};

Globals& globals();
Shared& shared();
pk::Runtime& rt();

// Recomputes the geometry globals from the screen as it is now.
void computeGeometry();

// random(n): 1..n; random(m, n): m..n; random(): a fraction in [0, 1).
int random(int n);
int random(int m, int n);
double random();

// Cancels every timer in the list, last first, and empties the list in place.
void removeTimers(std::vector<pk::TimerHandle>& list);

}  // namespace game
