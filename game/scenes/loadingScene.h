#pragma once
#include <memory>

#include "engine/display/shapes.h"
#include "engine/scene/scene_manager.h"

namespace game {

std::unique_ptr<pk::Scene> makeLoadingScene();

// The app's backdrop (blue gradient with a white border over the whole visible screen); the
// menu draws the same one.
std::shared_ptr<pk::RectShape> addBackdrop(pk::Group& parent);
// Fits it to the visible screen as it is now.
void layoutBackdrop(pk::RectShape& backdrop);

}  // namespace game
