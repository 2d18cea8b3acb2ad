// The browser build's entry point: the app on a full-window canvas, one pass per display frame.
// The page around it (resources on demand, the record's storage, the audio unlock, the back
// gesture, links) is platform.js; this side answers its calls.
#include <emscripten.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/runtime/script.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/app.h"
#include "game/sceneList.h"
#include "game/songs.h"

namespace {

std::unique_ptr<game::App> gApp;
// Scene changes held until the page has fetched what the scene needs.
std::vector<std::function<void()>> gWaiting;
double gLast = 0, gLag = 0;
bool gLeaving = false;
// A page may start its sound only after a touch or a key: until then every sound holds at its
// start (the menu's music then fades in from the beginning, not from halfway).
bool gAudioLocked = true;
// Start-up milestones for the page's performance timeline (bench/web).
bool gFirstFrameMarked = false, gMenuReadyMarked = false;

EM_JS(int, foldersReady, (const char* folders), { return Module.pk.foldersReady(UTF8ToString(folders)) ? 1 : 0; });
EM_JS(int, scriptedRun, (), { return Module.pk.scripted ? 1 : 0; });
EM_JS(int, screenWidth, (), { return window.innerWidth; });
EM_JS(int, screenHeight, (), { return window.innerHeight; });
EM_JS(void, saveDocuments, (), { Module.pk.saveDocuments(); });
EM_JS(void, leavePage, (), { Module.pk.leave(); });
EM_JS(void, appStarted, (const char* folders), { Module.pk.started(UTF8ToString(folders)); });
EM_JS(void, mark, (const char* name), { performance.mark(UTF8ToString(name)); });
EM_JS(void, setAudioSeconds, (double seconds), { Module.pk.setAudioSeconds(seconds); });

// The resource folders a scene reads, comma-separated, fetched before it is built: the menu's
// own (its sheets and sounds, the parents' pictures and pages), and for each song its folder and
// the lyrics' font. The loading scene needs only what comes before the first frame.
std::string foldersOf(const std::string& scene) {
    if (scene == game::nameOf(game::SceneId::menu)) return "menu,images,html";
    for (const game::Song& song : game::kSongs)
        if (scene == song.scene) return std::string(song.folder) + ",font";
    return {};
}

// Every scene's folders, fetched in the background once the first scene's have come, so that the
// page plays offline afterwards.
std::string everySceneFolders() {
    std::string all = foldersOf(game::nameOf(game::SceneId::menu));
    for (const game::Song& song : game::kSongs) all += "," + foldersOf(song.scene);
    return all;
}

// A pass of the display loop: fixed 60 Hz steps on the browser's clock, then one frame drawn.
void pass() {
    pk::Runtime& rt = gApp->runtime();
    if (!gWaiting.empty()) {
        const auto waiting = std::move(gWaiting);
        gWaiting.clear();
        for (const auto& retry : waiting) retry();
    }
    rt.pumpWindowEvents();
    const double now = emscripten_get_now();
    gLag += now - gLast;
    gLast = now;
    int steps = 0;
    while (gLag >= pk::Runtime::kFrameMs && steps < 4) {
        rt.step();
        gLag -= pk::Runtime::kFrameMs;
        ++steps;
    }
    if (steps == 4) gLag = 0;
    if (steps > 0) {
        rt.drawFrame();
        if (!gFirstFrameMarked) {
            gFirstFrameMarked = true;
            mark("pk-first-frame");
        }
        if (!gMenuReadyMarked && game::isCurrent(rt.scenes(), game::SceneId::menu) && !rt.scenes().transitioning()) {
            gMenuReadyMarked = true;
            mark("pk-menu-ready");
        }
    }
    if (rt.closeRequested() && !gLeaving) {
        gLeaving = true;
        leavePage();
    }
}

}  // namespace

extern "C" {

// Runs script commands on the virtual clock, the window's events since the last call first, so a
// real touch sent before a "wait" lands in that wait's first frame as a queued one would. Returns
// "" when every command ran, else why not.
EMSCRIPTEN_KEEPALIVE const char* pk_run(const char* text) {
    static std::string result;
    pk::Runtime& rt = gApp->runtime();
    rt.pumpWindowEvents();
    const pk::ScriptResult r = pk::runScript(rt, text);
    result = r.ok ? "" : r.message;
    return result.c_str();
}

// Steps and draws `frames` frames of a scripted page, each drawn to the end of the GPU's work;
// returns their update and drawing milliseconds as JSON (bench/web).
EMSCRIPTEN_KEEPALIVE const char* pk_time_frames(int frames) {
    static std::string result;
    pk::Runtime& rt = gApp->runtime();
    std::string update, render;
    for (int i = 0; i < frames; ++i) {
        const double t0 = emscripten_get_now();
        rt.step();
        const double t1 = emscripten_get_now();
        rt.drawFrame();
        rt.renderer().finish();
        const double t2 = emscripten_get_now();
        update += (i ? "," : "") + std::to_string(t1 - t0);
        render += (i ? "," : "") + std::to_string(t2 - t1);
    }
    result = "{\"update\":[" + update + "],\"render\":[" + render + "]}";
    return result.c_str();
}

// The name of the scene on screen, for the page and its tests.
EMSCRIPTEN_KEEPALIVE const char* pk_scene() {
    static std::string name;
    name = gApp->runtime().scenes().currentName();
    return name.c_str();
}

// The renderer's last frame, which a page shown beside the canvas follows (pages.js).
EMSCRIPTEN_KEEPALIVE double pk_frame() { return static_cast<double>(gApp->runtime().renderer().frame()); }

// The system's back action (the browser's history, Escape is a key like any other).
EMSCRIPTEN_KEEPALIVE void pk_back() {
    pk::Input& input = gApp->runtime().input();
    input.queueKey("back", true);
    input.queueKey("back", false);
}

EMSCRIPTEN_KEEPALIVE void pk_audio_unlocked() {
    gAudioLocked = false;
    if (!gApp->runtime().hidden()) gApp->runtime().audio().setPaused(false);
}

// The page was hidden (another tab, the screen off, the app switcher) or shown again: called at
// once, since a hidden page gets no display frames to notice it in.
EMSCRIPTEN_KEEPALIVE void pk_hidden(int hidden) {
    pk::Runtime& rt = gApp->runtime();
    rt.setHidden(hidden != 0);
    if (!hidden) {
        if (gAudioLocked) rt.audio().setPaused(true);
        gLast = emscripten_get_now();  // the time away is no time to catch up
        gLag = 0;
    }
}

}  // extern "C"

int main() {
    game::AppOptions options;
    options.headless = false;
    options.device = true;
    options.width = screenWidth();
    options.height = screenHeight();
    options.resources = "/resources";
    options.documents = "/documents";
    // "Rate Game", "More Games" and "Contact Us" open a new tab or the mail app; a scripted page
    // only writes what it would open.
    options.openLinks = !scriptedRun();
    gApp = std::make_unique<game::App>(options);
    pk::Runtime& rt = gApp->runtime();
    // The record was counted and saved by the start-up; the page keeps it in its storage.
    saveDocuments();
    rt.scenes().setReadiness([](const std::string& scene, std::function<void()> retry) {
        if (foldersReady(foldersOf(scene).c_str())) return true;
        gWaiting.push_back(std::move(retry));
        return false;
    });
    appStarted(everySceneFolders().c_str());
    gLast = emscripten_get_now();
    if (!scriptedRun()) rt.audio().setPaused(true);
    // A scripted page steps only when its script says so (pk_run), its sound on the same clock;
    // the display loop then idles.
    if (scriptedRun()) {
        rt.addFrameHook(pk::FramePhase::afterInput, [&rt](double) { setAudioSeconds(rt.now() / 1000.0); });
        return 0;
    }
    emscripten_set_main_loop(pass, 0, false);
    return 0;
}
