// The song-selection hub. For now it shows the app's backdrop; the signs, title, parents'
// button and back action come with the menu's own work.
#include "game/scenes/menuScene.h"

#include "game/globals.h"
#include "game/scenes/loadingScene.h"

namespace game {

namespace {

class MenuScene : public pk::Scene {
public:
    void create(const nlohmann::json&) override { addBackdrop(view()); }
};

}  // namespace

std::unique_ptr<pk::Scene> makeMenuScene() { return std::make_unique<MenuScene>(); }

}  // namespace game
