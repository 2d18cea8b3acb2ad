#pragma once
#include <memory>

#include "engine/scene/scene_manager.h"

namespace game {

// Song 1, the bus: its module load builds the bus world; the first verse starts 1000 ms after
// the scene is on screen.
std::unique_ptr<pk::Scene> makeSong1Scene();

}  // namespace game
