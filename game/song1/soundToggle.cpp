/*
 * Keeps an on/off state apart from the channel, so the prop still switches on when no effect could
 * be played.
 */
#include "game/song1/soundToggle.h"

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/song1/pieces.h"

namespace game::song1 {

void SoundToggle::switchOn(const char* sound) {
    turnedOn_ = true;
    const int channel = playEffect(sound);
    if (channel <= 0) return;
    chan_ = channel;
    // An older timer left running would forget the new channel too early.
    rt().timers().cancel(chanTimer_);
    chanTimer_ = after(6000, [this] { chan_ = 0; });
}

void SoundToggle::switchOff(const char* sound) {
    turnedOn_ = false;
    if (chan_ > 0) rt().audio().fadeOut(chan_, 500);
    chan_ = 0;
    if (sound) playEffect(sound);
}

}  // namespace game::song1
