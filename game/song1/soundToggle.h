#pragma once
// A prop that switches a sound on and off. The sound's channel is remembered for 6000 ms, so
// that switching off soon after fades it out; later, switching off fades nothing.
#include "engine/anim/timers.h"

namespace game::song1 {

class SoundToggle {
public:
    bool on() const { return turnedOn_; }
    void switchOn(const char* sound);
    // `sound` (if any) plays as it goes off.
    void switchOff(const char* sound);

private:
    bool turnedOn_ = false;
    int chan_ = 0;
    pk::TimerHandle chanTimer_;
};

}  // namespace game::song1
