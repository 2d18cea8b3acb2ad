/*
 * Opens an OpenAL output and keeps one context current for the calls that follow. Construction
 * tries the default device unless headless, then falls back to a loopback device, and with neither
 * the context stays null. Only the loopback path sets the render pointer, so render() does nothing
 * on a real device, which mixes by itself. Which context is current is state shared by all
 * instances.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

namespace pk {

namespace {

// Enough sources for 32 channels whatever the files' channel layout.
constexpr int kSourceHint = 32;

// Mirrors the context last made current here, so makeCurrent() can skip needless switches; a
// switch made elsewhere would leave it stale. It has no lock.
ALCcontext* currentContext = nullptr;

}  // namespace

AudioDevice::AudioDevice(bool headless, const std::function<void(const std::string&)>& log) {
    if (!headless) {
        device_ = alcOpenDevice(nullptr);
        if (device_) {
            const ALCint attributes[] = {ALC_MONO_SOURCES, kSourceHint, ALC_STEREO_SOURCES, kSourceHint, 0};
            context_ = alcCreateContext(device_, attributes);
            if (!context_) {
                alcCloseDevice(device_);
                device_ = nullptr;
            }
        }
        if (!context_ && log)
            log("audio: no sound device, playing silently");
    }
    // Reached when headless and also when the default device failed; the log line needs both
    // routes to have failed.
    if (!context_ && !openLoopback() && log)
        log("audio: OpenAL loopback device unavailable, no audio at all");
    if (context_) {
        makeCurrent();
        // Gains then depend on no source or listener distance.
        alDistanceModel(AL_NONE);
    }
}

bool AudioDevice::openLoopback() {
#ifdef __EMSCRIPTEN__
    return false;  // the browser's OpenAL (over Web Audio) has no loopback device
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    const auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openDevice || !render)
        return false;
    device_ = openDevice(nullptr);
    if (!device_)
        return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kRate,
                                 ALC_MONO_SOURCES,
                                 kSourceHint,
                                 ALC_STEREO_SOURCES,
                                 kSourceHint,
                                 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    // Set last, so isLoopback() holds only once a context exists.
    renderSamples_ = reinterpret_cast<RenderFunction>(render);
    return true;
#endif
}

AudioDevice::~AudioDevice() {
    if (context_) {
        // A context must not be current when destroyed; another instance's current context is left
        // alone.
        if (currentContext == context_) {
            alcMakeContextCurrent(nullptr);
            currentContext = nullptr;
        }
        alcDestroyContext(context_);
    }
    if (device_)
        alcCloseDevice(device_);
}

void AudioDevice::makeCurrent() const {
    if (context_ && currentContext != context_) {
        alcMakeContextCurrent(context_);
        currentContext = context_;
    }
}

void AudioDevice::render(int frames) {
    if (!renderSamples_ || frames <= 0)
        return;
    // Two samples per frame: 441 frames (10 ms) need 882 values. The buffer is reused, so a sink
    // must copy what it keeps.
    scratch_.resize(size_t(frames) * 2);
    renderSamples_(device_, scratch_.data(), frames);
    if (sink_)
        sink_(scratch_.data(), frames);
}

}  // namespace pk
