#pragma once
#include <memory>

#include "engine/scene/scene_manager.h"

namespace game {

std::unique_ptr<pk::Scene> makeLoadingScene();

// The app's backdrop (blue gradient with a white border over the whole visible screen); the
// menu draws the same one.
void addBackdrop(pk::Group& parent);

}  // namespace game
