#pragma once
// The Runtime owns every piece of engine state for one run of the app: clock, console, folders,
// renderer, images, sheets, fonts, display tree, timers, transitions, scenes, input, audio,
// bitmap text, skeletons, particles and physics, and hands each module the parts it needs. One is
// current at a time; a test builds a fresh one, runs it and throws it away.
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/console.h"
#include "engine/core/files.h"
#include "engine/core/link_opener.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/input/fingers.h"
#include "engine/native/links.h"
#include "engine/web/web_view.h"

namespace pk {

class Renderer;
class TextureCache;
class Fonts;
class Group;
class Timers;
class Transitions;
class FrameCallbacks;
class SceneManager;
class Input;
class Audio;
class Sheets;
class BitmapTextLibrary;
class Skeletons;
class Particles;
class Physics;

// A window run's window: its size and place when it is not full screen, and whether it is.
struct WindowPlacement {
    int width = 960, height = 640;
    std::optional<SDL_Point> position;  // none: centred
    bool fullscreen = false;
};

struct RuntimeOptions {
    bool headless = true;
    int pixelWidth = 960, pixelHeight = 640;  // headless: the screen; window: its windowed size
    std::optional<SDL_Point> windowPosition;  // window runs only; none or off every display: centred
    bool fullscreen = false;                   // window runs only
    Folders folders;
    uint32_t seed = 1;
    PlatformFacts facts;
    std::string windowTitle = "Plinkaroo 3";
    bool echoConsole = true;
    bool renderEveryFrame = false;  // headless runs draw only for screenshots unless asked
    // Addresses go to the desktop's browser or mail program (window runs); otherwise they are
    // only written to the console.
    bool openLinks = false;
};

// What a game keeps for one run beside the engine's modules; the game declares the struct. The
// runtime owns it and tears it down after the scenes and before the modules.
struct RunState {
    virtual ~RunState() = default;
};

// Phases of a frame that subsystems outside the core hook into.
enum class FramePhase { afterInput, physics };

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists();

    static constexpr double kFrameMs = Clock::kFrameMs;

    // One frame: input, audio, timers, frame callbacks, physics, drawing.
    void step();
    // Headless: frames of exactly kFrameMs until `ms` of virtual time have passed.
    void advance(double ms);
    double now() const { return clock_.now(); }
    const Clock& clock() const { return clock_; }
    long frameCount() const { return frames_; }
    bool headless() const { return options_.headless; }
    // Window run: frames paced by the real clock until the app asks to close.
    void runWindowLoop();
    // The pieces of a window run for a platform that paces frames itself (a browser calls back
    // once per display frame): queue the window's pending events; draw and show the frame.
    void pumpWindowEvents();
    void drawFrame() { render(); }
    // The window's windowed size and place as last seen, and whether it fills the screen.
    WindowPlacement windowPlacement() const;
    // Safe from any thread: the window run brings its window to the front, restored if it was
    // minimised (a second start of the game asks for this).
    static void postRaiseWindow();

    Console& console() { return console_; }
    Random& random() { return random_; }
    const Folders& folders() const { return options_.folders; }
    std::string resourcePath(const std::string& relative) const;
    PlatformFacts& facts() { return facts_; }
    Renderer& renderer() { return *renderer_; }
    TextureCache& textures() { return *textures_; }
    Fonts& fonts() { return *fonts_; }
    Group& stage() { return *stage_; }
    Timers& timers() { return *timers_; }
    Transitions& transitions() { return *transitions_; }
    FrameCallbacks& frameCallbacks() { return *frameCallbacks_; }
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return *input_; }
    Audio& audio() { return *audio_; }
    Sheets& sheets() { return *sheets_; }
    BitmapTextLibrary& bitmapText() { return *bitmapText_; }
    Skeletons& skeletons() { return *skeletons_; }
    // Made on first use: each joins the frame (particles among the frame callbacks, physics as a
    // physics hook) at that moment, after what the game had registered before.
    Particles& particles();
    Physics& physics();
    // What a web view and the native services reach: this run's console, fonts, input, resources
    // and openURL.
    WebViewContext webViewContext();
    NativeLinks nativeLinks();

    // Minimised or hidden (a window, a browser tab): the game's clock stands still and every
    // sound pauses; shown again, both go on from where they were. The one call every platform
    // makes; losing focus alone is no reason to call it.
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

    // Screen geometry. resize() is the one path for every change of screen size: the renderer
    // takes the new size, then the resize listeners run (the game's geometry), then every live
    // scene lays itself out again.
    void resize(int pixelWidth, int pixelHeight);
    void setSafeInsets(const Insets& insets) { facts_.safeInsets = insets; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Runs fn for every frame at the given phase, in registration order.
    int addFrameHook(FramePhase phase, std::function<void(double dtMs)> fn);
    void removeFrameHook(int id);

    // The game's own state for this run (its one declared struct, derived from RunState), or
    // null until the game sets it.
    RunState* gameState() { return gameState_.get(); }
    void setGameState(std::unique_ptr<RunState> state) { gameState_ = std::move(state); }

    // Errors that escape a handler: logged as "UNHANDLED ERROR: …" and swallowed when the
    // error listener is installed (device runs); otherwise they propagate.
    void setErrorListener(bool installed) { errorListener_ = installed; }
    void guard(const std::function<void()>& fn);

    // Native services; each writes one console line, and in a headless run does nothing more.
    void openURL(const std::string& address);
    // Told, at the start of a frame, of an address no browser or mail program took.
    void setOpenFailureListener(std::function<void(const std::string& address)> listener);
    void alert(const std::string& title, const std::string& text);
    void requestClose();
    bool closeRequested() const { return closeRequested_; }

    // The current frame as PNG, or JPEG for a ".jpg"/".jpeg" path (false on failure).
    bool saveScreenshot(const std::string& path);
    // One group drawn alone on a cleared frame, saved as JPEG.
    bool saveViewImage(const Group& view, const std::string& path);

    // Per-frame timings, collected while a sink is set (the headless runner's --stats).
    struct FrameTiming {
        double updateMs, renderMs;
    };
    void setTimingSink(std::vector<FrameTiming>* sink) { timingSink_ = sink; }
    // The state as JSON text (objects, channels, console), for the headless runner.
    std::string dumpState() const;

    SDL_Window* window() const { return window_; }

private:
    void render();
    void queueFinger(Uint32 type, const SDL_TouchFingerEvent& e);
    void rememberWindowedPlacement();
    void raiseWindow();

    // What the run owns. ~Runtime tears the owned parts down from the bottom of this list up: the
    // scenes first, so that their destroy handlers still reach everything, the renderer last; the
    // display tree is emptied after the bitmap text.
    RuntimeOptions options_;
    Console console_;
    Random random_;
    PlatformFacts facts_;
    SDL_Window* window_ = nullptr;
    WindowPlacement windowed_;
    SDL_Surface* headlessSurface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Sheets> sheets_;
    std::unique_ptr<Fonts> fonts_;
    std::shared_ptr<Group> stage_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<Transitions> transitions_;
    std::unique_ptr<FrameCallbacks> frameCallbacks_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<BitmapTextLibrary> bitmapText_;
    std::unique_ptr<Skeletons> skeletons_;
    std::unique_ptr<Particles> particles_;  // made on first use
    std::unique_ptr<Physics> physics_;      // made on first use, stepped by physicsHook_
    int physicsHook_ = 0;
    std::unique_ptr<RunState> gameState_;
    std::unique_ptr<SceneManager> scenes_;
    Fingers fingers_;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void(double)> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;

    std::vector<FrameTiming>* timingSink_ = nullptr;
    Clock clock_;
    long frames_ = 0;
    bool errorListener_ = false;
    bool closeRequested_ = false;
    bool hidden_ = false;
    LinkOpener links_;
    std::vector<std::string> failedLinks_;
    std::function<void(const std::string&)> openFailureListener_;
    Runtime* previous_ = nullptr;
};

}  // namespace pk
