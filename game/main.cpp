// plinkaroo: the window run, and the headless runner used by QA, tests and benchmarks.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/files.h"
#include "engine/runtime/script.h"
#include "engine/native/single_instance.h"
#include "engine/scene/scene_manager.h"
#include "game/app.h"
#include "game/config.h"
#include "game/sceneList.h"
#include "game/windowSettings.h"

namespace {

constexpr const char* kUsage =
    "Usage: plinkaroo [options]\n"
    "  --headless             run without a window: software renderer, silent audio, virtual clock\n"
    "  --script FILE          headless: run the commands in FILE (wait, tap, touch, drag, key, shot,\n"
    "                         dump, expect-scene, resize, tap-name, tap-sound)\n"
    "  --size WxH             screen size in pixels (default 960x640)\n"
    "  --documents DIR        folder of the saved record\n"
    "  --resources DIR        resource folder (default: next to the binary, then the install prefix)\n"
    "  --seed N               seed of the random numbers\n"
    "  --stats FILE           write per-frame update and render milliseconds and peak memory as JSON\n"
    "  --audio-out FILE.wav   headless: write the mixed output of the run (16-bit stereo, 44.1 kHz)\n"
    "  --platform NAME        desktop (the default) | google | apple | amazon | nabi | samsung\n"
    "  --device               run as on a device rather than in the simulator\n"
    "  --os-version S         the platform's version string\n"
    "  --safe-insets T,L,B,R  safe-area insets in content units\n"
    "  --fullscreen           open full screen (F11 switches)\n"
    "  --windowed             open in a window\n"
    "                         (otherwise as the window was when the game last closed)\n"
    "  --keys phone|desktop   how the back keys act (default: desktop in a window, phone headless)\n"
    "  --version              print the app name and version\n"
    "  --help                 print this text\n"
    "\n"
    "In the window:\n"
    "  mouse                  a finger: click to tap, hold, drag\n"
    "  Escape, Backspace      back one screen; on the menu, hold Escape for 1.5 s to quit\n"
    "                         (with --keys phone: the phone's back key, two quick presses quit)\n"
    "  F11                    full screen on and off\n"
    "  hold Parents           the parents' area: volumes, mute, links and a page for grown-ups\n"
    "\n"
    "Files:\n"
    "  $XDG_DATA_HOME/plinkaroo/gamedata.json, else ~/.local/share/plinkaroo/gamedata.json\n"
    "                         the saved record: how often the game started, music and effects\n"
    "                         volume, mute (--documents DIR puts it in DIR)\n"
    "  window.json beside it  the window's size, place and full screen at the last close\n";

// What the command line asked for. app is handed to game::App, while the other members steer parse
// and main themselves. A non-empty error means the rest must not be used.
struct Args {
    game::AppOptions app;
    std::string keys;
    // Unset when neither window option was given, so that main can fall back to the saved window
    // state.
    std::optional<bool> fullscreen;
    bool sizeGiven = false;
    std::string script, stats, audioOut;
    bool help = false, version = false;
    std::string error;
};

// Picks the first usable base folder: XDG_DATA_HOME, then HOME, then the temporary folder. The
// result is only a path; main creates the folder.
std::string defaultDocuments() {
    namespace fs = std::filesystem;
    // XDG: a relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "plinkaroo").string();
    const char* home = std::getenv("HOME");
    // A relative HOME is passed over as well, since the record's place would then depend on the
    // folder the game was started from.
    if (home && fs::path(home).is_absolute()) return (fs::path(home) / ".local" / "share" / "plinkaroo").string();
    return (fs::temp_directory_path() / "plinkaroo").string();
}

// Reads the options from left to right, stopping at the first error, and then checks the rules
// that involve several options or a default. It reports through error and prints nothing, leaving
// output and exit code to main.
Args parse(int argc, char** argv) {
    Args a;
    a.app.headless = false;
    // Takes the next argument as the option's value and moves the caller's index onto it, so the
    // loop does not read it again as an option. With no argument left it sets error, which ends
    // the loop.
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) {
            a.error = std::string(argv[i]) + " needs a value";
            return {};
        }
        return argv[++i];
    };
    for (int i = 1; i < argc && a.error.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") a.app.headless = true;
        else if (arg == "--script") a.script = value(i);
        else if (arg == "--stats") a.stats = value(i);
        else if (arg == "--audio-out") a.audioOut = value(i);
        else if (arg == "--documents") a.app.documents = value(i);
        else if (arg == "--resources") a.app.resources = value(i);
        else if (arg == "--seed") a.app.seed = static_cast<uint32_t>(std::strtoul(value(i).c_str(), nullptr, 10));
        else if (arg == "--platform") a.app.platform = value(i);
        else if (arg == "--device") a.app.device = true;
        else if (arg == "--os-version") a.app.osVersion = value(i);
        else if (arg == "--keys") a.keys = value(i);
        else if (arg == "--fullscreen") a.fullscreen = true;
        else if (arg == "--windowed") a.fullscreen = false;
        else if (arg == "--size") {
            // Tells main not to replace this size with the one saved from the last window.
            a.sizeGiven = true;
            const std::string v = value(i);
            // Both numbers must be read: "960x640" gives 2 conversions, while "960" gives 1 and is
            // refused, as is a zero or negative side.
            if (std::sscanf(v.c_str(), "%dx%d", &a.app.width, &a.app.height) != 2 || a.app.width <= 0 || a.app.height <= 0)
                a.error = "--size takes WxH";
        } else if (arg == "--safe-insets") {
            const std::string v = value(i);
            pk::Insets& s = a.app.safeInsets;
            // The order is top, left, bottom, right, and all four numbers are required.
            if (std::sscanf(v.c_str(), "%f,%f,%f,%f", &s.top, &s.left, &s.bottom, &s.right) != 4)
                a.error = "--safe-insets takes T,L,B,R";
        } else if (arg == "--help" || arg == "-h") a.help = true;
        else if (arg == "--version") a.version = true;
        else a.error = "unknown option " + arg;
    }
    static const char* kPlatforms[] = {"desktop", "google", "apple", "amazon", "nabi", "samsung"};
    // Checked after the loop, so --headless may stand before or after --audio-out.
    if (a.error.empty() && !a.audioOut.empty() && !a.app.headless) a.error = "--audio-out needs --headless";
    if (a.error.empty() && std::find(std::begin(kPlatforms), std::end(kPlatforms), a.app.platform) == std::end(kPlatforms))
        a.error = "unknown platform " + a.app.platform;
    // The platform's choice of back keys: a window has a keyboard a toddler may mash.
    if (a.keys.empty()) a.keys = a.app.headless ? "phone" : "desktop";
    // Tested only once the default is filled in, so an empty string never counts as a wrong
    // choice.
    if (a.error.empty() && a.keys != "phone" && a.keys != "desktop") a.error = "--keys takes phone or desktop";
    a.app.keys = a.keys == "desktop" ? pk::KeyStyle::desktop : pk::KeyStyle::phone;
    return a;
}

// The highest resident size of the process so far; Linux gives ru_maxrss in kilobytes, so no
// conversion is needed.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Current resident memory, from the second number in statm, which counts pages. With 4096-byte
// pages, 2500 pages become 2500 * 4 = 10000 KB. If the file cannot be read, the result is 0.
long residentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Wall-clock milestones of a run, in ms since main() began, and the resident memory at the menu
// for each stay there: the lowest while it sat on screen, before a tapped sign's song started
// decoding in the background.
struct Milestones {
    // -1 marks a milestone not reached, and goes into the statistics as such.
    double firstFrame = -1, menuReady = -1;
    std::vector<long> menuResidentKb;
    // The lowest reading of the current stay, or -1 while the menu is not on screen; the frame
    // hook in main moves it to the list when the stay ends.
    long settledAtMenuKb = -1;
};

// Uses the steady clock, so a change of the system time during a run cannot distort the
// milestones.
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Writes the measurements as one JSON object. updateMs and renderMs run in parallel: entry i of
// both belongs to the same frame.
bool writeStats(const std::string& file, const std::vector<pk::Runtime::FrameTiming>& frames,
                const Milestones& milestones, const pk::SceneManager& scenes) {
    // Made as arrays explicitly, so a run without frames writes [] rather than null.
    nlohmann::json update = nlohmann::json::array(), render = nlohmann::json::array();
    for (const auto& f : frames) {
        update.push_back(f.updateMs);
        render.push_back(f.renderMs);
    }
    const nlohmann::json stats = {{"frames", frames.size()},
                                  {"updateMs", update},
                                  {"renderMs", render},
                                  {"firstFrameMs", milestones.firstFrame},
                                  {"menuReadyMs", milestones.menuReady},
                                  {"sceneBuildMs", scenes.buildTimes()},
                                  {"peakResidentKb", peakResidentKb()},
                                  {"menuResidentKb", milestones.menuResidentKb}};
    std::ofstream out(file);
    out << stats.dump();
    return static_cast<bool>(out);
}

}  // namespace

// Settles everything that can end the run early, then builds the app and either runs the window
// loop or plays a script. Exit code 2 means a bad option, an unreadable script or an audio file
// that cannot be opened; 1 means the run itself failed. A second window start that raises the
// first one counts as success.
int main(int argc, char** argv) {
    // Taken before any other work, so the milestones include option parsing and the building of
    // the app.
    const auto started = std::chrono::steady_clock::now();
#ifdef __GLIBC__
    // Every song visit decodes its pictures and sounds on worker threads. With glibc's defaults
    // each thread's arena, and a threshold for mapping large blocks that rises with every large
    // block freed, kept what a left song had decoded, and the resident memory at the menu grew
    // with every visit. Large blocks are mapped (and handed back when freed), and two arenas
    // serve every thread.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Both limits are set before the app exists, and so before its worker threads ask for memory.
    mallopt(M_ARENA_MAX, 2);
#endif
    Args args = parse(argc, argv);
    // Errors come before --help and --version, and the usage text then goes to stderr, keeping
    // stdout for help that was asked for.
    if (!args.error.empty()) {
        std::fprintf(stderr, "plinkaroo: %s\n%s", args.error.c_str(), kUsage);
        return 2;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.version) {
        std::printf("%s %s\n", game::config::kAppName, game::config::kAppVersion);
        return 0;
    }
    if (args.app.resources.empty()) args.app.resources = game::defaultResourceFolder(argv[0]);
    if (args.app.documents.empty()) args.app.documents = defaultDocuments();
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be made does not end the run
    // here.
    std::filesystem::create_directories(args.app.documents, ec);
    if (!args.app.headless) args.app.device = true;  // a desktop install runs like a device
    // Headless runs open no links, so a scripted tap cannot start a browser.
    args.app.openLinks = !args.app.headless;

    // A window run: one game per user, in the window as it was left.
    std::unique_ptr<pk::SingleInstance> single;
    // Messages from before the app exists wait here, as the console they belong on comes with its
    // runtime.
    std::vector<std::string> startLines;
    if (!args.app.headless) {
        // Held in a variable outside this block, so the claim object lives until main returns and
        // not just until the block ends.
        single = std::make_unique<pk::SingleInstance>(pk::userRuntimeFolder(), "plinkaroo");
        // The callback posts a request to raise this run's window, the counterpart of the
        // raisedOther case below, where this start gives way to a running game.
        switch (single->claim([] { pk::Runtime::postRaiseWindow(); })) {
            case pk::SingleInstance::Claim::raisedOther:
                std::printf("plinkaroo: the game is running already; its window was brought to the front\n");
                return 0;
            // Being unable to claim does not stop the game; it starts anyway and logs the reason.
            case pk::SingleInstance::Claim::unavailable: startLines.push_back("single game: " + single->problem()); break;
            case pk::SingleInstance::Claim::first:
                if (!single->problem().empty()) startLines.push_back("single game: " + single->problem());
                break;
        }
        const game::windowSettings::Loaded window = game::windowSettings::load(args.app.documents);
        if (!window.problem.empty()) startLines.push_back(window.problem);
        // With --size, the saved position is left out together with the saved size.
        if (!args.sizeGiven) {
            args.app.width = window.placement.width;
            args.app.height = window.placement.height;
            args.app.windowPosition = window.placement.position;
        }
        // An explicit --fullscreen or --windowed wins; otherwise the saved state decides.
        args.app.fullscreen = args.fullscreen.value_or(window.placement.fullscreen);
    }
    // Statistics need a render time for each frame, so no frame may go undrawn while they are
    // collected.
    args.app.renderEveryFrame = !args.stats.empty();

    std::string scriptText;
    // Read before the app is built, so a wrong path fails at once. Without --script the text stays
    // empty.
    if (!args.script.empty()) {
        auto text = pk::readFile(args.script);
        if (!text) {
            std::fprintf(stderr, "plinkaroo: cannot read script %s\n", args.script.c_str());
            return 2;
        }
        scriptText = *text;
    }

    // Covers the building of the app as well as the run, so an exception from either becomes a
    // message and exit code 1.
    try {
        game::App app(args.app);
        pk::Runtime& rt = app.runtime();
        for (const std::string& line : startLines) rt.console().log(line);
        std::vector<pk::Runtime::FrameTiming> timings;
        Milestones milestones;
        if (!args.stats.empty()) {
            rt.setTimingSink(&timings);
            // Checked at the start of each frame: the previous one has been drawn by then.
            rt.addFrameHook(pk::FramePhase::afterInput, [&](double) {
                if (milestones.firstFrame < 0 && rt.frameCount() >= 2) milestones.firstFrame = msSince(started);
                // The menu counts only once the transition to it is over, so the readings leave
                // out the time when two scenes may overlap.
                const bool atMenu = game::isCurrent(rt.scenes(), game::SceneId::menu) && !rt.scenes().transitioning();
                if (milestones.menuReady < 0 && atMenu) milestones.menuReady = msSince(started);
                if (atMenu) {
                    const long now = residentKb();
                    // Keeps the minimum of the stay: readings of 90000, 84000 and 86000 leave
                    // 84000.
                    if (milestones.settledAtMenuKb < 0 || now < milestones.settledAtMenuKb) milestones.settledAtMenuKb = now;
                } else if (milestones.settledAtMenuKb >= 0) {
                    // The first frame away from the menu closes the stay. Resetting to -1 makes
                    // later frames elsewhere add nothing and lets the next stay start afresh.
                    milestones.menuResidentKb.push_back(milestones.settledAtMenuKb);
                    milestones.settledAtMenuKb = -1;
                }
            });
        }
        if (!args.app.headless) {
            rt.runWindowLoop();
            // The placement is read after the loop ends, so it is the one at closing. A failed
            // save is reported but does not change the exit code.
            if (!game::windowSettings::save(args.app.documents, rt.windowPlacement()))
                std::fprintf(stderr, "plinkaroo: cannot write the window settings in %s\n", args.app.documents.c_str());
            return 0;
        }
        pk::WavWriter wav;
        if (!args.audioOut.empty()) {
            // Opened before the script runs, so an unwritable path is known before any time is
            // spent. The 2 is the channel count, matching the stereo frames the sink receives.
            if (!wav.open(args.audioOut, pk::AudioDevice::kRate, 2)) {
                std::fprintf(stderr, "plinkaroo: cannot write %s\n", args.audioOut.c_str());
                return 2;
            }
            if (!rt.audio().setOutputSink([&wav](const int16_t* stereo, int frames) { wav.write(stereo, frames); })) {
                std::fprintf(stderr, "plinkaroo: no audio mix to capture for %s\n", args.audioOut.c_str());
                return 1;
            }
        }
        const pk::ScriptResult result = pk::runScript(rt, scriptText);
        // The sink refers to wav, so it is detached before the file is closed and before wav goes
        // out of scope.
        rt.audio().setOutputSink(nullptr);
        // close is tried only when a file was asked for, and its failure ends the run before the
        // statistics are written.
        if (!args.audioOut.empty() && !wav.close()) {
            std::fprintf(stderr, "plinkaroo: cannot write %s\n", args.audioOut.c_str());
            return 1;
        }
        // A run that ends on the menu has no later frame to close the stay in the hook, so its
        // reading is added here.
        if (milestones.settledAtMenuKb >= 0) milestones.menuResidentKb.push_back(milestones.settledAtMenuKb);
        if (!args.stats.empty() && !writeStats(args.stats, timings, milestones, rt.scenes()))
            std::fprintf(stderr, "plinkaroo: cannot write %s\n", args.stats.c_str());
        // Looked at last, so a failed script still leaves its audio and statistics behind for
        // finding out why.
        if (!result.ok) {
            std::fprintf(stderr, "plinkaroo: %s\n", result.message.c_str());
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plinkaroo: %s\n", e.what());
        return 1;
    }
}
