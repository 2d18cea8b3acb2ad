#pragma once
// The app: one runtime plus the start-up sequence. main() and the tests both boot it this way.
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/timers.h"
#include "engine/runtime/runtime.h"
#include "game/config.h"

namespace game {

struct AppOptions {
    bool headless = true;
    int width = 960, height = 640;  // screen pixels (a window run: the windowed size)
    std::optional<SDL_Point> windowPosition;
    bool fullscreen = false;
    std::string resources;
    std::string documents;
    uint32_t seed = 1;
    std::string platform = config::kPlatform;
    bool device = false;
    std::string osVersion;
    pk::Insets safeInsets;
    pk::KeyStyle keys = pk::KeyStyle::phone;
    bool echoConsole = true;
    bool openLinks = false;  // hand links to the desktop's browser and mail program
    bool renderEveryFrame = false;
};

class App {
public:
    explicit App(const AppOptions& options);
    ~App();

    pk::Runtime& runtime() { return *runtime_; }

private:
    void startUp();
    void handOver();
    void captureScreen(bool wholeScreen);

    std::unique_ptr<pk::Runtime> runtime_;
    int handOverResize_ = 0;
    int reimmersionResize_ = 0;
    pk::TimerHandle fallbackTimer_;
    pk::TimerHandle reimmersionTimer_;
    bool handedOver_ = false;
};

// Where the resources are when no folder is given: next to the binary, then the install prefix.
std::string defaultResourceFolder(const char* argv0);

}  // namespace game
