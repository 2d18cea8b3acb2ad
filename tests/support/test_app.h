#pragma once
// Boots the real app headless with a fresh documents folder, and drives it the way a child
// would: advance the clock, tap, touch, press back; then look at the display tree, the channels
// and the console.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "game/app.h"

namespace testing_support {

struct TestAppOptions {
    int width = 960, height = 640;
    std::string platform = "google";
    bool device = false;
    std::string osVersion;
    uint32_t seed = 1;
    pk::Insets safeInsets;
    pk::KeyStyle keys = pk::KeyStyle::phone;
    std::string documents;  // empty: a fresh temporary folder
    std::string resources;  // empty: the build's resources
    bool openLinks = false;  // hand links to the opener program on PATH, as a window run does
};

class TestApp {
public:
    explicit TestApp(const TestAppOptions& options = {});
    ~TestApp();

    pk::Runtime& rt() { return app_->runtime(); }
    const std::string& documents() const { return documents_; }

    void advance(double ms) { rt().advance(ms); }
    // Touch down and up at a content point, `holdMs` apart.
    void tap(float x, float y, double holdMs = 50);
    void touch(int id, pk::TouchPhase phase, float x, float y);
    void pressBack();
    // Press and release, holdMs apart (one frame when 0).
    void key(const std::string& name, double holdMs = 0);

    // First object of that name anywhere in the display tree, or nullptr.
    std::shared_ptr<pk::DisplayObject> find(const std::string& name) const;
    std::string scene() { return rt().scenes().currentName(); }
    pk::ChannelInfo channel(int c) { return rt().audio().channelInfo(c); }
    std::vector<std::string> console() { return rt().console().lines(); }
    bool consoleHas(const std::string& fragment) { return rt().console().contains(fragment); }
    // Lines starting with "alert: ".
    std::vector<std::string> alerts();

    // Until the menu is on screen and ready (start-up, loading scene).
    void bootToMenu();

private:
    std::string documents_;
    bool ownDocuments_ = false;
    std::unique_ptr<game::App> app_;
};

}  // namespace testing_support
