#pragma once
// Every scene of the app: the fixed screens by id, the songs from the songs table. Code names a
// fixed screen by its id; its name is what the scene manager, the headless scripts and the build
// figures know it by.
#include "engine/scene/scene_manager.h"

namespace game {

enum class SceneId { loading, menu, parentsOverlay };

const char* nameOf(SceneId id);

// Whether `id` is the scene on screen, or coming on screen (an overlay above it aside).
bool isCurrent(const pk::SceneManager& scenes, SceneId id);

// The fixed screens and every song.
void registerScenes(pk::SceneManager& scenes);

}  // namespace game
