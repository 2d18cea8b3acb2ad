/* Preloaded into the game to stand for a machine with no sound at all: no output device can be
 * opened and the loopback device the headless run mixes into is not offered either. */
#include <AL/alc.h>
#include <stddef.h>

ALCdevice* alcOpenDevice(const ALCchar* name) {
    (void)name;
    return NULL;
}

ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* name) {
    (void)device;
    (void)name;
    return ALC_FALSE;
}

void* alcGetProcAddress(ALCdevice* device, const ALCchar* name) {
    (void)device;
    (void)name;
    return NULL;
}
