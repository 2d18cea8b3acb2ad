/*
 * Keeps one key listener that runs the current callback when a back key is released, and on
 * desktop keyboards also reports Escape going down and up to the hold callback.
 */
#include "game/libs/androidBackKeyClass.h"

#include "engine/input/input.h"
#include "game/globals.h"

namespace game {

AndroidBackKey::~AndroidBackKey() {
    // The runtime may already be gone at shutdown.
    if (listener_ && pk::Runtime::exists()) rt().input().removeKeyListener(listener_);
}

void AndroidBackKey::start(pk::KeyStyle style) {
    if (listener_) return;
    style_ = style;
    listener_ = rt().input().addKeyListener([this](const pk::KeyEvent& e) {
        if (!isBackKey(e.name)) return false;
        if (e.repeat) return true;  // a held key is one press
        // Copies: a callback may replace itself.
        if (e.name == "escape" && style_ == pk::KeyStyle::desktop)
            if (auto hold = holdCallback) hold(e.down);
        if (e.down) return false;
        if (auto fn = callback) fn();
        return true;
    });
}

}  // namespace game
