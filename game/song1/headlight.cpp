/*
 * Draws a headlight whose beam is switched in timed sequences and whose eye blinks. beamOn_ is the
 * beam's lasting state, which a blink hides but does not change; beamTimer_ is set while a
 * sequence runs and keeps new blinks from starting.
 */
#include "game/song1/headlight.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void Headlight::build(pk::Group* b, const Tappable& tappable) {
    light_ = busImage(b, "light", 455, 12);
    light_->anchorX = 0;
    light_->setScale(3);
    light_->rotation = 22;
    light_->blend = pk::BlendMode::add;
    light_->visible = false;
    open_ = busImage(b, "headlight-open", 440, 12);
    tappable(*open_, "headlight");
    eye_ = busImage(b, "headlight-open-eye", 440, 12);
    closed_ = busImage(b, "headlight-closed", 440, 12);
    closed_->visible = false;
}

void Headlight::toggleBeam() {
    playEffect("lights");
    beamOn_ = !beamOn_;
    light_->visible = beamOn_;
}

void Headlight::toggle(int count, double interval) {
    rt().timers().cancel(beamTimer_);
    beamTimer_.reset();
    // The step calls itself through the timer. It refers to itself weakly, as a strong pointer
    // inside it would keep it alive for ever; the waiting callback holds the strong one.
    const auto step = std::make_shared<std::function<void(int)>>();
    *step = [this, interval, weak = std::weak_ptr<std::function<void(int)>>(step)](int left) {
        auto self = weak.lock();
        if (!self) return;
        toggleBeam();
        beamTimer_ = after(interval, [this, self, left] {
            // A count of 3 at 250 ms toggles at 0, 250 and 500 ms and frees the timer at 750.
            if (left > 1) return (*self)(left - 1);
            beamTimer_.reset();
        });
    };
    (*step)(count);
}

void Headlight::blink() {
    if (random(1, 5) != 1 || beamTimer_) return;
    closed_->visible = true;
    if (beamOn_) light_->visible = false;
    after(200, [this] {
        closed_->visible = false;
        // Asked afresh, since the beam may have been toggled during the blink.
        if (beamOn_) light_->visible = true;
    });
}

}  // namespace game::song1
