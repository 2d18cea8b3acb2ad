#pragma once
// The parents' area: a modal panel over the dimmed menu with "More Games", "Rate Game",
// "Contact Us", a close button and the local information page. Built anew on each opening.
#include <memory>

#include "engine/scene/scene_manager.h"

namespace game {

std::unique_ptr<pk::Scene> makeParentsOverlay();

}  // namespace game
