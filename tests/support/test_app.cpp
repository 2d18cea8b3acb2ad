/*
 * Builds a headless game::App from the given options and drives it by queueing input and moving
 * its runtime forward on the calling thread. Documents go to the folder named in the options, or
 * to a new one that is deleted after the app is gone. A touch is queued first and taken up when
 * the runtime next runs, which is why tap and touch step before they return.
 */
#include "tests/support/test_app.h"

#include <atomic>
#include <unistd.h>

#include "engine/runtime/script.h"
#include "engine/scene/scene_manager.h"
#include "game/sceneList.h"

namespace testing_support {

namespace {
std::string freshFolder() {
    // The process id separates test programs and the counter separates apps within one: "-4242-0",
    // then "-4242-1".
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("plinkaroo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
}  // namespace

TestApp::TestApp(const TestAppOptions& o) {
    documents_ = o.documents.empty() ? freshFolder() : o.documents;
    // A folder passed in outlives this object, so a second TestApp can start on the same
    // documents.
    ownDocuments_ = o.documents.empty();
    game::AppOptions a;
    a.headless = true;
    a.width = o.width;
    a.height = o.height;
    a.resources = o.resources.empty() ? std::string(PK_RESOURCES_DIR) : o.resources;
    a.documents = documents_;
    a.seed = o.seed;
    a.platform = o.platform;
    a.device = o.device;
    a.osVersion = o.osVersion;
    a.safeInsets = o.safeInsets;
    a.keys = o.keys;
    a.echoConsole = false;
    a.openLinks = o.openLinks;
    app_ = std::make_unique<game::App>(a);
}

TestApp::~TestApp() {
    // The app goes before its folder, so it is not left running over deleted documents.
    app_.reset();
    if (ownDocuments_) {
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(documents_, ec);
    }
}

void TestApp::tap(float x, float y, double holdMs) {
    rt().input().queueTouch(1, pk::TouchPhase::began, x, y);
    // Even a holdMs of 0 leaves one frame between down and up.
    rt().advance(std::max(pk::Runtime::kFrameMs, holdMs));
    rt().input().queueTouch(1, pk::TouchPhase::ended, x, y);
    rt().step();
}

void TestApp::touch(int id, pk::TouchPhase phase, float x, float y) {
    rt().input().queueTouch(id, phase, x, y);
    rt().step();
}

void TestApp::key(const std::string& name, double holdMs) { pk::pressKey(rt(), name, holdMs); }

void TestApp::pressBack() { key("back"); }

std::shared_ptr<pk::DisplayObject> TestApp::find(const std::string& name) const {
    return app_->runtime().stage().find(name);
}

std::vector<std::string> TestApp::alerts() {
    std::vector<std::string> out;
    for (const auto& line : console())
        if (line.rfind("alert: ", 0) == 0) out.push_back(line);
    return out;
}

void TestApp::bootToMenu() {
    // Gives up after 600 steps, without an error, if the menu does not come.
    for (int i = 0; i < 600 && !game::isCurrent(rt().scenes(), game::SceneId::menu); ++i) rt().step();
    advance(100);
}

}  // namespace testing_support
