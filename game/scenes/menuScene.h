#pragma once
// The song-selection hub: four swinging signs, the "Parents" button behind the hold gate, and
// "tap back twice to exit". Built once and never removed; its build loads what the other
// screens share.
#include <memory>

#include "engine/scene/scene_manager.h"

namespace game {

std::unique_ptr<pk::Scene> makeMenuScene();

namespace menuScene {

// Called by the parents' overlay once it has gone: sign touches and the back key come back.
void overlayEnded();

}  // namespace menuScene

}  // namespace game
