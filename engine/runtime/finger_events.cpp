// Fingers on a touch screen (a touchscreen laptop, a tablet, a phone's browser): each finger is
// its own touch, at its point in content units through the letterbox.
#include "engine/runtime/runtime.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace pk {

void Runtime::queueFinger(Uint32 type, const SDL_TouchFingerEvent& e) {
    int id = 0;
    TouchPhase phase = TouchPhase::moved;
    switch (type) {
        case SDL_FINGERDOWN:
            id = fingers_.press(e.fingerId);
            phase = TouchPhase::began;
            break;
        case SDL_FINGERMOTION: id = fingers_.find(e.fingerId); break;
        default:
            id = fingers_.lift(e.fingerId);
            phase = TouchPhase::ended;
            break;
    }
    if (id == 0) return;  // a finger that was down before the window saw it
    // The finger's point is a fraction of the window, which the renderer's output fills.
    const Letterbox& box = renderer_->letterbox();
    const float px = e.x * static_cast<float>(box.pixelWidth), py = e.y * static_cast<float>(box.pixelHeight);
    input_->queueTouch(id, phase, (px - box.offsetX) / box.scale, (py - box.offsetY) / box.scale);
}

}  // namespace pk
