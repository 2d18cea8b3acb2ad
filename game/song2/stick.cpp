/*
 * Rattles a stick with a chain of ten 85 ms tweens, each started by the end of the one before,
 * while `shaking` turns further touches away until the chain is done.
 */
#include "game/song2/stick.h"

#include "engine/anim/transitions.h"
#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/libs/soundClass.h"

namespace game::song2 {

void Stick::touch() {
    if (shaking) return;
    shaking = true;
    soundClass::play("sticks");
    shake(image->rotation, 0);
}

void Stick::shake(float rotation, int step) {
    // Nine turns each way in turn, then back to where it lay.
    constexpr int kSteps = 10;
    constexpr double kStepMs = 85;
    if (step == kSteps) {
        shaking = false;
        return;
    }
    // Each target is measured from the resting angle handed down the chain, so the turns never add
    // up: from 30 they go to 42, 18, 42 and so on, and step 9 returns to 30.
    const float target = step == kSteps - 1 ? rotation : rotation + (step % 2 == 0 ? 12.0f : -12.0f);
    rt().transitions().to(image, {.rotation = target},
                          {.time = kStepMs, .ease = pk::Ease::inExpo,
                           .onComplete = [this, rotation, step] { shake(rotation, step + 1); }});
}

}  // namespace game::song2
