#pragma once
// The one app-wide back-key listener. Each screen replaces its callback as it comes and goes;
// a release of the back key always counts as handled, so the platform never leaves the app.
// The back keys are a phone's back key, Escape and Backspace.
#include <functional>
#include <string>

#include "engine/core/platform.h"

namespace game {

class AndroidBackKey {
public:
    ~AndroidBackKey();

    std::function<void()> callback;
    // Desktop keyboards only: Escape pressed (true) and let go (false), for the one screen that
    // closes the app on a long hold. Called before the callback on the release.
    std::function<void(bool pressed)> holdCallback;

    // Registers the key listener (once).
    void start(pk::KeyStyle style);
    pk::KeyStyle style() const { return style_; }
    // A screen that sets its own back action has no hold action unless it sets one after.
    void setCallback(std::function<void()> fn) {
        callback = std::move(fn);
        holdCallback = nullptr;
    }
    void setHoldCallback(std::function<void(bool pressed)> fn) { holdCallback = std::move(fn); }

    static bool isBackKey(const std::string& name) { return name == "back" || name == "escape" || name == "backspace"; }

private:
    int listener_ = 0;
    pk::KeyStyle style_ = pk::KeyStyle::phone;
};

}  // namespace game
