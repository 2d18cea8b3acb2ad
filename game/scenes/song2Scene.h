/*
 * Declares the factory through which the marching ants scene is made.
 */
#pragma once
#include <memory>

#include "engine/scene/scene_manager.h"

namespace game {

std::unique_ptr<pk::Scene> makeSong2Scene();

}  // namespace game
