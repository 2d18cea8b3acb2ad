#include "game/libs/androidBackKeyClass.h"

#include "engine/input/input.h"
#include "game/globals.h"

namespace game {

AndroidBackKey::~AndroidBackKey() {
    if (listener_ && pk::Runtime::exists()) rt().input().removeKeyListener(listener_);
}

void AndroidBackKey::start() {
    if (listener_) return;
    listener_ = rt().input().addKeyListener([this](const pk::KeyEvent& e) {
        if (e.name != "back" || e.down) return false;
        // Copy: the callback may replace itself.
        if (auto fn = callback) fn();
        return true;
    });
}

}  // namespace game
