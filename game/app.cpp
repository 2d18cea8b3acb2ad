// Start-up: engine configuration, the saved record, geometry, back key, error listener,
// screenshot keys, system-UI mode and the hand-over to the loading scene.
#include "game/app.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/dataSave.h"
#include "game/libs/gui.h"
#include "game/libs/lyrics.h"
#include "game/libs/volume.h"
#include "game/platforms.h"
#include "game/sceneList.h"

namespace game {

namespace {

pk::RuntimeOptions runtimeOptions(const AppOptions& o) {
    pk::RuntimeOptions r;
    r.headless = o.headless;
    r.pixelWidth = o.width;
    r.pixelHeight = o.height;
    r.windowPosition = o.windowPosition;
    r.fullscreen = o.fullscreen;
    // Paths found inside the resources come back with the folder in front and may be looked up
    // again; a relative folder would then be put in front twice.
    std::error_code ec;
    const std::filesystem::path resources = std::filesystem::absolute(o.resources, ec);
    r.folders.resources = o.resources.empty() || ec ? o.resources : resources.string();
    r.folders.documents = o.documents;
    r.folders.temporary = std::filesystem::temp_directory_path().string();
    r.seed = o.seed;
    r.facts.platform = o.platform;
    r.facts.device = o.device;
    r.facts.osVersion = o.osVersion;
    r.facts.appName = config::kAppName;
    r.facts.appVersion = config::kAppVersion;
    r.facts.safeInsets = o.safeInsets;
    r.facts.keys = o.keys;
    r.echoConsole = o.echoConsole;
    r.openLinks = o.openLinks;
    r.renderEveryFrame = o.renderEveryFrame;
    return r;
}

// This launch's count: one more than the whole number the record holds, however JSON spells it
// (41, 41.0, 4.1e1). A text such as "41" is no count. At the top of its range the count stays.
uint64_t countedLaunch(const nlohmann::json& record, pk::Console& console) {
    constexpr uint64_t kTop = std::numeric_limits<uint64_t>::max();
    const auto count = record.find("runCount");
    if (count == record.end()) return 1;
    if (count->is_number_unsigned()) {
        const auto n = count->get<uint64_t>();
        return n == kTop ? kTop : n + 1;
    }
    if (count->is_number_integer() && count->get<int64_t>() >= 0) return static_cast<uint64_t>(count->get<int64_t>()) + 1;
    if (count->is_number_float()) {
        const double n = count->get<double>();
        if (n >= 0 && std::floor(n) == n) return n >= 0x1p64 ? kTop : static_cast<uint64_t>(n) + 1;
    }
    std::string value = count->dump();
    if (value.size() > 40) value = value.substr(0, 40) + "...";
    console.log("saved record: runCount " + value + " is not a whole number of launches; counting from 1");
    return 1;
}

void setSystemUI(const char* mode) { rt().console().log(std::string("system UI: ") + mode); }

}  // namespace

App::App(const AppOptions& options) : runtime_(std::make_unique<pk::Runtime>(runtimeOptions(options))) {
    registerScenes(runtime_->scenes());
    startUp();
}

App::~App() = default;

void App::startUp() {
    pk::Runtime& r = *runtime_;
    Globals& g = globals();

    // 1. The status bar: a desktop window has none.
    // 2-3. The record, plain JSON; count the launch and save at once.
    dataSave::isEncrypted = false;
    nlohmann::json record = dataSave::loadTable("gamedata.json");
    record["runCount"] = countedLaunch(record, r.console());
    dataSave::saveTable(record, "gamedata.json");
    g.shared.dataSave = record;
    volume::apply(volume::fromRecord(record, &r.console()), r.audio());

    // 4-5.
    g.backKey = std::make_unique<AndroidBackKey>();
    g.shared.screenshotMode = config::kScreenshotMode;
    g.shared.androidBackKeyHandler = g.backKey.get();
    g.platform = r.facts().platform;
    g.rateOptions = {config::kAppleStoreId, {"google", "amazon"}};

    // 6. The geometry follows the screen whenever it changes size; the shared furniture of a
    // song moves with it, and then every scene lays itself out (Runtime::resize).
    computeGeometry();
    r.input().addResizeListener([] {
        computeGeometry();
        gui::layout();
        lyrics::layout();
    });

    // 7. No callback yet: until the menu sets one, the back key does nothing.
    if (platformOf(g.platform).backKey) g.backKey->start(r.facts().keys);

    // 9. Developer screenshot keys, simulator only.
    if (!r.facts().device) {
        r.input().addKeyListener([this](const pk::KeyEvent& e) {
            if (!e.down || e.repeat) return false;
            if (e.name == "s") {
                captureScreen(true);
                return false;
            }
            if (e.name == "j" && rt().scenes().currentScene()) {
                captureScreen(false);
                return true;
            }
            return false;
        });
    }

    // 10. On a device an error no code catches is logged and swallowed.
    r.setErrorListener(r.facts().device);

    // 11.
    pk::DisplayObject::setDefaultAnchor(0.5f, 0.5f);

    // 12. System-UI mode and hand-over.
    const bool android = platformOf(g.platform).android;
    const std::string& version = r.facts().osVersion;
    const bool versionRead = !version.empty() && std::isdigit(static_cast<unsigned char>(version[0]));
    if (android && r.facts().device && versionRead) {
        const int major = version[0] - '0';
        if (major == 4 || major == 5) {
            handOverResize_ = r.input().addResizeListener([this] { handOver(); });
            setSystemUI("immersiveSticky");
            fallbackTimer_ = r.timers().after(2000, [this] {
                fallbackTimer_.reset();
                handOver();
            });
            return;
        }
        setSystemUI("lowProfile");
    } else if (android) {
        setSystemUI("lowProfile");
    }
    handOver();
}

void App::handOver() {
    if (handedOver_) return;
    handedOver_ = true;
    pk::Runtime& r = *runtime_;
    computeGeometry();
    if (handOverResize_) {
        r.input().removeResizeListener(handOverResize_);
        handOverResize_ = 0;
    }
    if (fallbackTimer_) {
        r.timers().cancel(fallbackTimer_);
        fallbackTimer_.reset();
        reimmersionResize_ = r.input().addResizeListener([this] {
            rt().timers().cancel(reimmersionTimer_);
            reimmersionTimer_ = rt().timers().after(1000, [] { setSystemUI("immersiveSticky"); });
        });
    }
    r.scenes().gotoScene(nameOf(SceneId::loading));
}

void App::captureScreen(bool wholeScreen) {
    pk::Runtime& r = *runtime_;
    const std::string name = std::to_string(r.pixelWidth()) + "x" + std::to_string(r.pixelHeight()) + "_" +
                             std::to_string(static_cast<long long>(std::floor(r.now()))) +
                             (wholeScreen ? ".png" : ".jpeg");
    const std::string path = pk::joinPath(r.folders().documents, name);
    bool ok = false;
    if (wholeScreen) {
        ok = r.saveScreenshot(path);
    } else if (pk::Scene* s = r.scenes().currentScene()) {
        ok = r.saveViewImage(s->view(), path);
    }
    if (!ok) r.console().log("screenshot not saved: " + name);
}

std::string defaultResourceFolder(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    const fs::path here = ec ? fs::path(argv0).parent_path() : exe.parent_path();
    for (const fs::path& candidate : {here / "resources", here / ".." / "share" / "plinkaroo" / "resources"})
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    return (here / "resources").string();
}

}  // namespace game
