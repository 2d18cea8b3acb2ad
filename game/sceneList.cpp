/*
 * Ties each fixed screen's id to its name and factory, and registers these screens and the songs
 * with the scene manager. Lookups index the table by id, so the position of a row matters.
 */
#include "game/sceneList.h"

#include <iterator>

#include "game/scenes/loadingScene.h"
#include "game/scenes/menuScene.h"
#include "game/scenes/parentsOverlay.h"
#include "game/songs.h"

namespace game {

namespace {

struct FixedScene {
    SceneId id;
    const char* name;
    std::unique_ptr<pk::Scene> (*make)();
};

constexpr FixedScene kFixedScenes[] = {
    {SceneId::loading, "loadingScene", makeLoadingScene},
    {SceneId::menu, "menuScene", makeMenuScene},
    {SceneId::parentsOverlay, "parentsOverlay", makeParentsOverlay},
};

// nameOf indexes the table without a search, so the ids must run 0, 1, 2 along with the rows; a
// swapped pair stops the build instead of giving wrong names.
constexpr bool inIdOrder() {
    for (size_t i = 0; i < std::size(kFixedScenes); ++i)
        if (static_cast<size_t>(kFixedScenes[i].id) != i) return false;
    return true;
}
static_assert(inIdOrder(), "a scene's row sits at its id");

}  // namespace

const char* nameOf(SceneId id) { return kFixedScenes[static_cast<size_t>(id)].name; }

bool isCurrent(const pk::SceneManager& scenes, SceneId id) { return scenes.currentName() == nameOf(id); }

void registerScenes(pk::SceneManager& scenes) {
    for (const FixedScene& scene : kFixedScenes) scenes.registerScene(scene.name, scene.make);
    for (const Song& song : kSongs) scenes.registerScene(song.scene, song.make);
}

}  // namespace game
