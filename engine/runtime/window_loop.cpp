// The window run: real clock, mouse as one finger and each finger of a touch screen its own
// touch, Escape and Backspace as back keys, F11 for full screen, and a resizable window whose
// scenes follow its size.
#include <SDL.h>

#include <cctype>

#include "engine/runtime/runtime.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace pk {

namespace {

// The user event that asks the window to come to the front.
constexpr Sint32 kRaiseWindowCode = 0x7261;

std::string keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return "escape";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_AC_BACK: return "back";
        default: break;
    }
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

void Runtime::pumpWindowEvents() {
    SDL_Event e;
    const Letterbox& box = renderer_->letterbox();
    auto toContent = [&](int px, int py) {
        // Mouse coordinates are in window points; the renderer may have more pixels (high DPI).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float sx = static_cast<float>(box.pixelWidth) / ww, sy = static_cast<float>(box.pixelHeight) / wh;
        return Point{(px * sx - box.offsetX) / box.scale, (py * sy - box.offsetY) / box.scale};
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: requestClose(); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: queueFinger(e.type, e.tfinger); break;
            // The mouse events SDL makes from touches would touch a second time.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    const Point p = toContent(e.button.x, e.button.y);
                    input_->queueTouch(1, TouchPhase::began, p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID) {
                    const Point p = toContent(e.motion.x, e.motion.y);
                    input_->queueTouch(1, TouchPhase::moved, p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    const Point p = toContent(e.button.x, e.button.y);
                    input_->queueTouch(1, TouchPhase::ended, p.x, p.y);
                }
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                const Point p = toContent(mx, my);
                // SDL counts a turn away from the user as up; the game counts lines down.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input_->queueWheel(p.x, p.y, -e.wheel.preciseY * flip);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.keysym.sym == SDLK_F11) {
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                    break;
                }
                input_->queueKey(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h);
                        resize(w, h);
                        rememberWindowedPlacement();
                        break;
                    }
                    case SDL_WINDOWEVENT_MOVED: rememberWindowedPlacement(); break;
                    // Focus changes are left alone: a grown-up may look at another window
                    // while the song plays on beside it.
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                        setHidden(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
                        break;
                    default: break;
                }
                break;
            case SDL_USEREVENT:
                if (e.user.code == kRaiseWindowCode) raiseWindow();
                break;
            default: break;
        }
    }
}

void Runtime::rememberWindowedPlacement() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    windowed_.fullscreen = flags & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Full screen, maximised or minimised is no size to come back to.
    if (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    SDL_Point place{};
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    // A window is placed by its frame, so the frame's corner is kept: the window manager puts a
    // new window's frame where asked, and the window's own corner would creep down by a title
    // bar at every start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) place.x -= left, place.y -= top;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    windowed_.position = place;
}

WindowPlacement Runtime::windowPlacement() const {
    WindowPlacement p = windowed_;
    if (window_ && !options_.headless) p.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    return p;
}

void Runtime::postRaiseWindow() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = kRaiseWindowCode;
    SDL_PushEvent(&e);
}

void Runtime::raiseWindow() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        SDL_ShowWindow(window_);
        SDL_RestoreWindow(window_);
    }
    SDL_RaiseWindow(window_);
}

void Runtime::runWindowLoop() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const double msPerTick = 1000.0 / static_cast<double>(frequency);
    Uint64 last = SDL_GetPerformanceCounter();
    double lag = 0;
    while (!closeRequested_) {
        pumpWindowEvents();
        const Uint64 nowTicks = SDL_GetPerformanceCounter();
        lag += static_cast<double>(nowTicks - last) * msPerTick;
        last = nowTicks;
        if (hidden_) {
            // Nothing moves and nothing is seen: sleep until the window comes back.
            lag = 0;
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // Fixed 60 Hz steps on the monotonic clock; at most a few to catch up after a stall.
        int steps = 0;
        while (lag >= kFrameMs && steps < 4) {
            step();
            lag -= kFrameMs;
            ++steps;
        }
        if (steps == 4) lag = 0;
        if (steps > 0) {
            render();
        } else {
            SDL_Delay(1);
        }
    }
}

}  // namespace pk
