#pragma once
// The OpenAL device and context behind pk::Audio. Headless runs use the loopback device, which
// mixes only when asked, so audio time follows the virtual clock exactly. A window run uses the
// default device and falls back to a silent loopback when there is none.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace pk {

class AudioDevice {
public:
    static constexpr int kRate = 44100;

    AudioDevice(bool headless, const std::function<void(const std::string&)>& log);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool ok() const { return context_ != nullptr; }
    // True when this side mixes (and discards) the audio, so time is counted in frames rendered.
    bool isLoopback() const { return renderSamples_ != nullptr; }
    // Several Audio objects may live in one process (tests); OpenAL has one current context.
    void makeCurrent() const;
    void render(int frames);
    // Receives every slice the loopback mixes (interleaved stereo at kRate), as it is mixed.
    using Sink = std::function<void(const int16_t* stereo, int frames)>;
    void setSink(Sink sink) { sink_ = std::move(sink); }

private:
    bool openLoopback();

    using RenderFunction = void (*)(ALCdevice_struct*, void*, int);
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    RenderFunction renderSamples_ = nullptr;
    std::vector<int16_t> scratch_;
    Sink sink_;
};

}  // namespace pk
