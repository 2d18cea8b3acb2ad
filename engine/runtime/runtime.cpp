/*
 * Builds the engine's modules for one run, drives them frame by frame and tears them down. step()
 * advances the virtual clock by one fixed frame, delivers input, then runs audio, timers, frame
 * callbacks and physics, with handlers going through guard(); while hidden it updates only the
 * audio. Window runs draw apart from stepping, and headless runs draw inside step() only when
 * asked. Addresses that could not be opened wait in failedLinks_ until step() reports them. The
 * modules exist from the constructor on, except particles and physics, which are made on first
 * use.
 */
#include "engine/runtime/runtime.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/audio/audio.h"
#include "engine/display/display_object.h"
#include "engine/display/image_sheet.h"
#include "engine/input/input.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "engine/render/fonts.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene_manager.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/text/bitmap_font.h"

namespace pk {

namespace {
// Set by the constructor and put back to the previous runtime by the destructor, so nested
// runtimes must end in the reverse order of their making.
Runtime* gCurrent = nullptr;

// A remembered place is used only while some display still shows part of the window there.
SDL_Point onSomeDisplay(const std::optional<SDL_Point>& position, int width, int height) {
    const SDL_Point centred{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED)};
    if (!position) return centred;
    // On a single display spanning x 0 to 1919, a 960 wide window at x = -100 overlaps by 860 and
    // keeps its place if the heights meet too; at x = 3000 it is centred.
    const SDL_Rect window{position->x, position->y, width, height};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds{}, overlap{};
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap)) return *position;
    }
    return centred;
}
}  // namespace

// Throws when no runtime exists; code that may run outside one can ask exists() first.
Runtime& Runtime::current() {
    if (!gCurrent) throw std::logic_error("no runtime");
    return *gCurrent;
}

bool Runtime::exists() { return gCurrent != nullptr; }

// The order of construction matters: modules are handed references to earlier ones, so the
// renderer precedes the textures, the textures precede the sheets, and the stage precedes the
// input.
Runtime::Runtime(const RuntimeOptions& options) : options_(options), random_(options.seed), facts_(options.facts) {
    previous_ = gCurrent;
    gCurrent = this;
    console_.setEcho(options.echoConsole);

    // SDL reads this hint when a texture is created, so it has to be set before any module makes
    // one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (options.headless) {
        SDL_Init(SDL_INIT_TIMER);
    } else if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();

    SDL_Renderer* sdlRenderer = nullptr;
    if (options.headless) {
        sdlRenderer = makeOffscreenRenderer(window_, headlessSurface_);
    } else {
        const SDL_Point place = onSomeDisplay(options.windowPosition, options.pixelWidth, options.pixelHeight);
        window_ = SDL_CreateWindow(options.windowTitle.c_str(), place.x, place.y, options.pixelWidth, options.pixelHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        // Holds the requested windowed values; a full-screen desktop window would report the
        // desktop's size instead.
        windowed_ = {options.pixelWidth, options.pixelHeight, options.windowPosition, options.fullscreen};
        sdlRenderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Software drawing is the fallback when no accelerated renderer can be made; only a
        // failure of both reaches the throw below.
        if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer) throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<Renderer>(sdlRenderer);
    if (options.headless) {
        renderer_->useTarget(options.pixelWidth, options.pixelHeight);
    } else {
        int w = 0, h = 0;
        // The output is counted in pixels, which can exceed the window's own units on a
        // high-density display: 960 by 640 may give 1920 by 1280.
        SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
        renderer_->setScreenSize(w, h);
    }

    textures_ = std::make_unique<TextureCache>(*renderer_, console_, options.folders.resources);
    sheets_ = std::make_unique<Sheets>(*textures_, console_, options.folders.resources);
    fonts_ = std::make_unique<Fonts>(*renderer_, console_, options.folders.resources);
    stage_ = std::make_shared<Group>();
    stage_->name = "stage";
    stage_->anchorX = stage_->anchorY = 0;
    audio_ = std::make_unique<Audio>(AudioOptions{options.headless, [this](const std::string& l) { console_.log(l); }});
    timers_ = std::make_unique<Timers>();
    transitions_ = std::make_unique<Transitions>();
    frameCallbacks_ = std::make_unique<FrameCallbacks>();
    scenes_ = std::make_unique<SceneManager>(
        SceneContext{console_, *textures_, *audio_, *renderer_, [this](const std::function<void()>& fn) { guard(fn); }});
    stage_->insert(scenes_->viewLayer());
    input_ = std::make_unique<Input>(*stage_);
    bitmapText_ = std::make_unique<BitmapTextLibrary>(*textures_, console_, clock_, options.folders.resources);
    skeletons_ = std::make_unique<Skeletons>(console_, options.folders.resources);

    // Transitions first, then scene effects: every other frame callback sees this frame's values.
    frameCallbacks_->add([this](double t) { transitions_->update(t); });
    frameCallbacks_->add([this](double t) { scenes_->update(t); });
}

// The resets are explicit because members are otherwise destroyed only after this body, when the
// window and the headless surface are already gone. The renderer has to end before both.
Runtime::~Runtime() {
    // From the bottom of the header's list up.
    scenes_.reset();
    gameState_.reset();
    // The hook calls through physics_, so it goes before the object does. Without physics no hook
    // was ever added.
    if (physics_) removeFrameHook(physicsHook_);
    physics_.reset();
    particles_.reset();
    skeletons_.reset();
    bitmapText_.reset();
    stage_->removeAll();
    input_.reset();
    frameCallbacks_.reset();
    transitions_.reset();
    timers_.reset();
    audio_.reset();
    stage_.reset();
    fonts_.reset();
    sheets_.reset();
    textures_.reset();
    renderer_.reset();
    if (headlessSurface_) SDL_FreeSurface(headlessSurface_);
    if (window_) SDL_DestroyWindow(window_);
    gCurrent = previous_;
}

Particles& Runtime::particles() {
    if (!particles_) particles_ = std::make_unique<Particles>(*frameCallbacks_, *textures_, *renderer_, console_);
    return *particles_;
}

Physics& Runtime::physics() {
    if (!physics_) {
        physics_ = std::make_unique<Physics>(console_);
        // step() copies the hooks at the start of each phase, so physics first used by an input
        // handler, a timer or a frame callback is stepped in that same frame. First used from a
        // physics hook, it starts with the next frame.
        physicsHook_ = addFrameHook(FramePhase::physics, [this](double dtMs) { physics_->update(dtMs); });
    }
    return *physics_;
}

WebViewContext Runtime::webViewContext() {
    // The callback captures this runtime, so the context must not be used after the runtime has
    // ended.
    return {console_, *fonts_, *input_, options_.folders.resources, [this](const std::string& a) { openURL(a); }};
}

NativeLinks Runtime::nativeLinks() {
    return {console_, [this](const std::string& a) { openURL(a); }};
}

std::string Runtime::resourcePath(const std::string& relative) const {
    // An absolute path passes unchanged; an empty one is joined to the resource folder like a
    // relative path.
    if (!relative.empty() && relative[0] == '/') return relative;
    return joinPath(options_.folders.resources, relative);
}

int Runtime::pixelWidth() const { return renderer_->letterbox().pixelWidth; }
int Runtime::pixelHeight() const { return renderer_->letterbox().pixelHeight; }

// Without the listener an exception leaves guard() and then step(), and the rest of that frame
// does not run. With it, the exception ends only fn, and the caller goes on to its next piece of
// work.
void Runtime::guard(const std::function<void()>& fn) {
    if (!errorListener_) {
        fn();
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        console_.log(std::string("UNHANDLED ERROR: ") + e.what());
    } catch (...) {
        console_.log("UNHANDLED ERROR: unknown error");
    }
}

// Ids count up from 1 and are not reused, so a stale id can never remove a newer hook and 0 never
// names one.
int Runtime::addFrameHook(FramePhase phase, std::function<void(double)> fn) {
    hooks_.push_back({nextHookId_, phase, std::move(fn)});
    return nextHookId_++;
}

void Runtime::removeFrameHook(int id) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; });
}

void Runtime::step() {
    const double dt = kFrameMs;
    // Returns before the clock advances, so time and the frame count stand still and no input,
    // timer, callback or hook runs.
    if (hidden_) {
        // The device still runs (a loopback mixes silence); nothing of the game moves.
        audio_->update(dt);
        return;
    }
    clock_.advance(dt);
    const double now = clock_.now();
    ++frames_;
    // Both learn the new time before input is dispatched. Their updates come later in the frame,
    // the transitions' through the callback the constructor registered first.
    timers_->setNow(now);
    transitions_->setNow(now);
    auto runGuarded = [this](const std::function<void()>& fn) { guard(fn); };
    auto runHooks = [&](FramePhase phase) {
        // Works on a copy, so a hook may add or remove hooks without upsetting the loop. One added
        // during a phase waits for the next run of its phase, and one removed during it may still
        // run once more.
        const auto hooks = hooks_;
        for (const auto& h : hooks)
            if (h.phase == phase) guard([&] { h.fn(dt); });
    };

    const Uint64 t0 = SDL_GetPerformanceCounter();
    input_->dispatch(now, runGuarded);
    // Failures the opener gathers itself join those openURL() recorded when open() returned false,
    // so both are reported the same way.
    for (std::string& address : links_.takeFailures()) failedLinks_.push_back(std::move(address));
    // The list is emptied before the listener runs. If the listener opens another address that
    // fails, it lands in the fresh list and is reported in the next frame, not in an endless loop
    // here.
    for (const std::string& address : std::exchange(failedLinks_, {})) {
        console_.log("open: nothing took " + address);
        if (openFailureListener_) guard([&] { openFailureListener_(address); });
    }
    runHooks(FramePhase::afterInput);
    guard([&] { audio_->update(dt); });
    guard([&] { timers_->update(now); });
    guard([&] { frameCallbacks_->update(now); });
    runHooks(FramePhase::physics);
    // Ends the update share of the timing, which runs from input to physics; what follows counts
    // as rendering.
    const Uint64 t1 = SDL_GetPerformanceCounter();
    // A window run draws once per loop pass (runWindowLoop), however many steps caught up.
    if (options_.headless && options_.renderEveryFrame) {
        render();
        // Nothing presents a headless frame: unless it is waited for, the driver's queue of
        // drawing grows frame after frame (and a timing would measure only the queueing).
        renderer_->finish();
    }
    if (timingSink_) {
        // Turns counter ticks into milliseconds: at 10,000,000 ticks a second, 50,000 ticks are 5
        // ms. When step() does not draw, the render figure is close to 0.
        const double msPerTick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 t2 = SDL_GetPerformanceCounter();
        timingSink_->push_back({static_cast<double>(t1 - t0) * msPerTick, static_cast<double>(t2 - t1) * msPerTick});
    }
}

void Runtime::advance(double ms) {
    // Part frames round up: 2.5 frames' worth of time runs 3 steps. The small subtraction keeps
    // rounding noise from adding one, so 3.0000001 still gives 3. Zero or negative time runs none.
    const long frames = static_cast<long>(std::ceil(ms / kFrameMs - 1e-6));
    // A close request ends the loop early, once the step that raised it has finished.
    for (long i = 0; i < frames && !closeRequested_; ++i) step();
}

void Runtime::render() {
    renderer_->beginFrame();
    const DrawContext ctx{*renderer_, renderer_->contentToPixels(), 1};
    stage_->render(ctx);
    if (!options_.headless) renderer_->present();
}

void Runtime::resize(int pixelWidth, int pixelHeight) {
    if (options_.headless)
        renderer_->useTarget(pixelWidth, pixelHeight);
    else
        renderer_->setScreenSize(pixelWidth, pixelHeight);
    // Runs once the renderer has its new size and before listeners and scenes are told, so they
    // find the textures already matched.
    textures_->matchResolution();
    input_->fireResize([this](const std::function<void()>& fn) { guard(fn); });
    scenes_->resized();
}

void Runtime::setHidden(bool hidden) {
    // Repeating the current state does nothing, so the sound is paused or resumed and the line
    // logged once per change.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    audio_->setPaused(hidden);
    const std::string at = std::to_string(static_cast<long long>(clock_.now()));
    console_.log(hidden ? "hidden at " + at + " ms: the clock and the sound pause"
                        : "shown at " + at + " ms: the clock and the sound go on");
}

void Runtime::openURL(const std::string& address) {
    console_.log("open: " + address);
    // With openLinks off nothing is tried, so nothing counts as failed. A refused address waits
    // for step(), so the listener is never called from inside openURL().
    if (options_.openLinks && !links_.open(address)) failedLinks_.push_back(address);
}

void Runtime::setOpenFailureListener(std::function<void(const std::string&)> listener) {
    openFailureListener_ = std::move(listener);
}

void Runtime::alert(const std::string& title, const std::string& text) {
    console_.log("alert: " + title + ": " + text);
    // The box blocks until the player dismisses it, so no further frame runs from this thread
    // meanwhile.
    if (!options_.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_);
}

void Runtime::requestClose() {
    if (!closeRequested_) console_.log("the app asked to close");
    // Only raises a flag: advance() checks it between frames, and nothing is torn down here.
    closeRequested_ = true;
}

bool Runtime::saveScreenshot(const std::string& path) {
    // Draws afresh, because a headless run may not have drawn any frame yet.
    render();
    SDL_Surface* frame = renderer_->readFrame();
    if (!frame) return false;
    // The ending is matched in lower case only; every other path gets PNG data.
    const bool jpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
    // Both savers return 0 on success. The surface is freed here whether or not saving worked.
    const bool ok = (jpeg ? IMG_SaveJPG(frame, path.c_str(), 85) : IMG_SavePNG(frame, path.c_str())) == 0;
    SDL_FreeSurface(frame);
    return ok;
}

bool Runtime::saveViewImage(const Group& view, const std::string& path) {
    renderer_->beginFrame();
    // Drawing starts from the same root context as the stage, with none handed down from a parent
    // group. The frame is read back without being presented.
    view.render(DrawContext{*renderer_, renderer_->contentToPixels(), 1});
    SDL_Surface* frame = renderer_->readFrame();
    if (!frame) return false;
    const bool ok = IMG_SaveJPG(frame, path.c_str(), 90) == 0;
    SDL_FreeSurface(frame);
    return ok;
}

std::string Runtime::dumpState() const {
    using nlohmann::json;
    json objects = json::array();
    // A std::function, because the walk calls itself. Each object is written before its children,
    // so a reader meets every parent id before it is referred to; the stage has parent 0.
    std::function<void(const DisplayObject&, int)> walk = [&](const DisplayObject& o, int parentId) {
        const Bounds b = o.contentBounds();
        json j = {{"id", o.id()},
                  {"parent", parentId},
                  {"type", o.type()},
                  {"name", o.name},
                  {"frame", o.frameName()},
                  {"text", o.textValue()},
                  {"x", o.x},
                  {"y", o.y},
                  {"rotation", o.rotation},
                  {"xScale", o.xScale},
                  {"yScale", o.yScale},
                  {"alpha", o.alpha},
                  {"visible", o.visible},
                  {"bounds", {b.xMin, b.yMin, b.xMax, b.yMax}}};
        // The key is left out when there is no lit text, unlike the other fields, which are
        // written even when empty.
        if (const std::string lit = o.litText(); !lit.empty()) j["lit"] = lit;
        objects.push_back(std::move(j));
        if (auto* g = dynamic_cast<const Group*>(&o))
            for (const auto& c : g->children()) walk(*c, o.id());
    };
    walk(*stage_, 0);
    json channels = json::array();
    // Channel numbers start at 1, so the last one, kChannels, is included.
    for (int c = 1; c <= Audio::kChannels; ++c) {
        const ChannelInfo info = audio_->channelInfo(c);
        channels.push_back({{"channel", info.channel},
                            {"playing", info.playing},
                            {"file", info.file},
                            {"position", info.positionMs},
                            {"volume", info.volume},
                            {"bus", info.bus == AudioBus::music ? "music" : "effects"},
                            {"gain", info.gain},
                            {"loops", info.loops},
                            {"reserved", info.reserved}});
    }
    // An empty name is written as null below, which lets a reader tell the absence of an overlay
    // from a name.
    const std::string overlay = scenes_->overlayName();
    json state = {{"time", clock_.now()},
                  {"scene", scenes_->currentName()},
                  {"overlay", overlay.empty() ? json(nullptr) : json(overlay)},
                  {"objects", objects},
                  {"channels", channels},
                  {"console", console_.lines()}};
    // Console lines may quote bytes of a damaged file that are no UTF-8.
    return state.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pk
