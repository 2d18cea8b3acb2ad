#pragma once
// The booted app with what the menu would have loaded for the furniture: the menu sheet and the
// shared button and scene sounds; plus a layer of the test's own on the stage.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/display/image_sheet.h"
#include "game/globals.h"
#include "tests/support/test_app.h"

namespace furniture_test {

class Furniture : public testing_support::TestApp {
public:
    explicit Furniture(const testing_support::TestAppOptions& options = {}) : TestApp(options) {
        bootToMenu();
        auto& g = game::globals();
        g.menuImageSheet = rt().sheets().load("menu/images/menu.png");
        g.menuSheetInfo = rt().sheets().descriptor("menu/images/menu.png");
        auto& audio = rt().audio();
        auto& s = game::shared();
        s.buttonPressSound = audio.loadSound(rt().resourcePath("menu/sfx/button-press.mp3"));
        s.buttonReleaseSound = audio.loadSound(rt().resourcePath("menu/sfx/button-release.mp3"));
        s.sceneSound = audio.loadSound(rt().resourcePath("menu/sfx/start.mp3"));
        layer = pk::newGroup(&rt().stage());
    }

    // The files playing now, by their names ("button-press", "start", …).
    std::vector<std::string> playing() {
        std::vector<std::string> out;
        for (int c = 1; c <= pk::Audio::kChannels; ++c) {
            const pk::ChannelInfo info = channel(c);
            if (info.playing) out.push_back(pk::baseName(info.file));
        }
        return out;
    }
    bool plays(const std::string& name) {
        for (const auto& n : playing())
            if (n == name) return true;
        return false;
    }

    std::shared_ptr<pk::Group> layer;
};

}  // namespace furniture_test
