/*
 * Makes a group hop off its seat and back, over and over, until it is stopped. Each hop is
 * measured from seat_, so the random heights never add up to a drift. bounceTrans_ holds the tween
 * now under way, which stopBounce needs.
 */
#include "game/song1/passengerGroup.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void PassengerGroup::build(pk::Group* bus, const std::string& name, float x, float y) {
    group_ = namedGroup(bus, name, x, y);
    seat_ = {x, y};
}

void PassengerGroup::doBounce(float xStep, float yStep) {
    bouncing_ = true;
    // Inside, the hop knows itself only weakly; the tween's callbacks keep it alive.
    const auto hop = std::make_shared<std::function<void()>>();
    *hop = [this, xStep, yStep, weak = std::weak_ptr<std::function<void()>>(hop)] {
        auto self = weak.lock();
        if (!self || !bouncing_) return;
        // A yStep of -10 gives a hop of 8 to 12.
        const pk::Point up{seat_.x + xStep, seat_.y + yStep + random(-2, 2)};
        bounceTrans_ = to(group_, moved(up), then(timed(300), [this, self] {
                              bounceTrans_ = to(group_, moved(seat_), then(timed(300), [self] { (*self)(); }));
                          }));
    };
    (*hop)();
}

void PassengerGroup::stopBounce() {
    bouncing_ = false;
    if (!bounceTrans_) return;
    rt().transitions().cancel(bounceTrans_);
    // Cancelling can leave the group in mid-air, so it glides back to its seat.
    bounceTrans_ = to(group_, moved(seat_), then(timed(300), [this] { bounceTrans_.reset(); }));
}

}  // namespace game::song1
