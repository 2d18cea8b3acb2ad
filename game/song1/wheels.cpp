/*
 * A tap swells the wheel quickly and then lets it shrink slowly to normal size. Taps are ignored
 * only while it swells, so tapping during the shrink pumps it up further from its current size.
 */
#include "game/song1/wheels.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void Wheels::build(pk::Group* world, const Tappable& tappable) {
    group_ = namedGroup(world, "wheelGroup", -55, -507);
    group_->setScale(0.5f);
    auto box = pk::newRect(group_.get(), 0, 0, 1200, 500);
    box->visible = false;
    const float xs[] = {-150, 510};
    for (size_t i = 0; i < 2; ++i) {
        wheels_[i].image = busImage(group_.get(), "wheel", xs[i], -86);
        tappable(*wheels_[i].image, "wheels");
    }
}

void Wheels::inflate(const pk::DisplayObject& tapped) {
    for (Wheel& w : wheels_)
        if (w.image.get() == &tapped) inflate(w);
}

void Wheels::inflate(Wheel& wheel) {
    if (wheel.tapped) return;
    wheel.tapped = true;
    playEffect("pump");
    const float target = std::min(wheel.image->xScale + 0.15f, 2.2f);
    // Otherwise the running shrink would work against the new growth on the same scale.
    rt().transitions().cancel(wheel.grow);
    rt().transitions().cancel(wheel.shrink);
    wheel.grow = to(wheel.image, scaled(target), then(timed(100), [&wheel] {
                        wheel.tapped = false;
                        // Time follows size for a steady rate: 1.15 takes 750 ms, the limit of 2.2
                        // takes 6000.
                        wheel.shrink = to(wheel.image, scaled(1), timed((wheel.image->xScale - 1) * 5000));
                    }));
}

}  // namespace game::song1
