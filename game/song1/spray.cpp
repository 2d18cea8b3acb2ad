/*
 * Ties a sound toggle to a named emitter, so sound and water change together on a tap. `build`
 * must come before `makeEmitter`, which reads the image's position, and the emitter is then
 * started and stopped by name.
 */
#include "game/song1/spray.h"

#include "engine/particles/particles.h"

namespace game::song1 {

const SprayKind kFountain{"fountain", 54, 539, "fountain", nullptr, "E_fountain", {50, -40}, 50, "Spray", 20, 200};
const SprayKind kHydrant{"hydrant", 172, 555, "hydrant", "hydrantoff", "E_hydrant", {15, 75}, 170, "hydrant", 25, 99999};

void Spray::build(pk::Group* disc, const Tappable& tappable) {
    disc_ = disc;
    image_ = rimImage(disc, kind_.frame, kind_.direction, kind_.distance);
    tappable(*image_, kind_.frame);
}

void Spray::makeEmitter() {
    // The offset is added along the disc's axes, not turned with the prop.
    const pk::Point at{image_->x + kind_.emitterOffset.x, image_->y + kind_.emitterOffset.y};
    placeEmitter(kind_.emitter, disc_, at, kind_.emitterDirection, kind_.particleType, kind_.rate, kind_.duration);
}

void Spray::tap() {
    if (!toggle_.on()) {
        toggle_.switchOn(kind_.onSound);
        particles().start(kind_.emitter);
        return;
    }
    toggle_.switchOff(kind_.offSound);
    particles().stop(kind_.emitter);
}

}  // namespace game::song1
