#pragma once
// The headlight: its beam toggles on and off, and now and then its eye blinks.
#include "game/song1/pieces.h"

namespace game::song1 {

class Headlight {
public:
    // The beam behind, then the headlight and its eye, with the closed one over both (hidden).
    void build(pk::Group* bus, const Tappable& tappable);
    const std::shared_ptr<pk::Image>& open() const { return open_; }
    const std::shared_ptr<pk::Image>& eye() const { return eye_; }
    const std::shared_ptr<pk::Image>& closed() const { return closed_; }

    bool beamOn() const { return beamOn_; }
    // True until one interval after the last toggle of a sequence.
    bool toggling() const { return static_cast<bool>(beamTimer_); }
    // Toggles the beam `count` times, `interval` ms apart; cancels a sequence still running.
    void toggle(int count = 1, double interval = 250);
    // One chance in five of a blink, while no sequence runs.
    void blink();

private:
    void toggleBeam();

    std::shared_ptr<pk::Image> light_, open_, eye_, closed_;
    bool beamOn_ = false;
    pk::TimerHandle beamTimer_;
};

}  // namespace game::song1
