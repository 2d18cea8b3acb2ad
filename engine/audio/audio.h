#pragma once
// The app's audio: sounds decoded whole, streams decoded a little ahead while they play, and
// 32 numbered channels (OpenAL sources) with volume, reservation of the lowest, loops, fades,
// seek and one completion notice per playback. Everything runs on the game thread: notices are
// queued and their callbacks run inside update(), never from a stop() or play() call.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mp3_decoder.h"

namespace pk {

class Mp3Decoder;

enum class SoundId : int { none = 0 };

// The two halves of the mix: each playback is heard at its channel's volume times its bus's gain.
enum class AudioBus : int { effects = 0, music = 1 };

struct AudioOptions {
    bool headless = false;
    std::function<void(const std::string&)> log;
};

struct AudioCompletion {
    int channel = 0;
    SoundId id = SoundId::none;
    bool completed = false;  // false when stopped, faded out, replaced or disposed
};

struct PlayOptions {
    int channel = 0;  // 0: the lowest free channel above the reserved ones
    int loops = 0;    // 0 plays once, n plays n extra times, -1 for ever
    int fadeInMs = 0;
    AudioBus bus = AudioBus::effects;
    std::function<void(const AudioCompletion&)> onComplete;
};

struct ChannelInfo {
    int channel = 0;
    bool playing = false;
    std::string file;
    double positionMs = 0;
    float volume = 1;
    AudioBus bus = AudioBus::effects;
    float gain = 0;  // what the channel is heard at (volume x bus gain x fade), 0 when idle
    int loops = 0;
    bool reserved = false;
};

class Audio {
public:
    static constexpr int kChannels = 32;

    explicit Audio(AudioOptions options);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Once a frame: a headless run mixes exactly dtMs of audio here; then streams are refilled,
    // fades advanced and completion callbacks run.
    void update(double dtMs);

    // SoundId::none and one log line naming the file when it cannot be decoded.
    SoundId loadSound(const std::string& path);
    // The same for many files, decoded side by side on worker threads (uploaded here, in order).
    std::vector<SoundId> loadSounds(const std::vector<std::string>& paths);
    SoundId loadStream(const std::string& path);
    // Starts decoding every MP3 file under folder (an absolute path) on worker threads, so that
    // a later loadSounds of one of them only hands it to the device.
    void prefetchFolder(const std::string& folder);
    // Frees the prefetched sounds nobody loaded, once their decoding has ended.
    void dropPrefetched();
    // Stops its playbacks (as not completed) and frees it; the id stays invalid.
    void dispose(SoundId id);
    double durationMs(SoundId id) const;

    // Returns the channel used, 0 when nothing was played. An explicit channel is stopped
    // first. A stream plays from its own position (see seek/rewind) on one channel at a time.
    int play(SoundId id, const PlayOptions& options = {});
    // channel 0 = every channel; returns how many playbacks ended.
    int stop(int channel = 0);
    // Fades to silence over ms, then ends the playback as not completed. The channel's volume
    // is left as it was, so the next sound on it is heard. channel 0 = every channel.
    int fadeOut(int channel, int ms);

    // channel 0 = the master volume over all channels.
    void setVolume(float volume, int channel);
    float volume(int channel) const;

    // The mix's one knob per bus, 1 by default, on top of the channel volumes; it takes effect
    // at once on what plays, and channel volumes set later never undo it.
    void setBusGain(AudioBus bus, float gain);
    float busGain(AudioBus bus) const { return busGains_[size_t(bus)]; }

    // The lowest n channels are used only when asked for by number.
    int reserveChannels(int n);
    int reservedChannels() const { return reserved_; }
    bool isChannelActive(int channel) const;
    // The channel play() would pick, 0 when all unreserved channels are busy.
    int freeChannel() const;

    // On a channel: moves what plays there. On a stream: sets where it plays from, moving the
    // playback too when it is playing. On a whole sound: moves every channel playing it.
    void seek(int channel, double ms);
    void seek(SoundId id, double ms);
    void rewind(int channel) { seek(channel, 0); }
    void rewind(SoundId id) { seek(id, 0); }

    ChannelInfo channelInfo(int channel) const;

    // The mixed output of all channels, slice by slice, exactly as the speakers get it. Only a
    // loopback mix (headless, or no sound device) can be captured: false otherwise.
    bool setOutputSink(AudioDevice::Sink sink);

    // Paused, every playing channel holds its place and fades stand still; a loopback device
    // goes on mixing (silence), as a real device does. Resuming plays on from where each was.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

private:
    struct Sound;
    struct Channel;
    struct Decode {
        DecodedSound decoded;
        std::string error;
        bool ok = false;
    };
    struct Queued {
        unsigned buffer = 0;
        int64_t startFrame = 0;
        int64_t frames = 0;
        int loopsLeft = 0;  // passes still to come after the one this data belongs to
    };

    SoundId addSound(std::unique_ptr<Sound> sound);
    SoundId addDecoded(const std::string& path, bool ok, const DecodedSound& decoded, const std::string& error);
    SoundId loadUndecoded(const std::string& path);
    // Decodes a sound loaded undecoded, once; false when it cannot be.
    bool decode(Sound& sound);
    Sound* find(SoundId id) const;
    bool validChannel(int channel) const { return channel >= 1 && channel <= kChannels; }
    Channel& at(int channel) { return *channels_[size_t(channel - 1)]; }
    const Channel& at(int channel) const { return *channels_[size_t(channel - 1)]; }

    void service(double dtMs);
    void refill(Channel& channel);
    void start(Channel& channel, int64_t frame);
    void clearQueue(Channel& channel);
    void applyGain(Channel& channel) const;
    void finish(Channel& channel, bool completed);
    int64_t playingFrame(const Channel& channel) const;
    void deliverNotices();
    void log(const std::string& line) const;

    struct Notice {
        std::function<void(const AudioCompletion&)> callback;
        AudioCompletion info;
    };

    AudioOptions options_;
    AudioDevice device_;
    std::array<std::unique_ptr<Channel>, kChannels> channels_;
    std::unordered_map<int, std::unique_ptr<Sound>> sounds_;
    std::deque<Notice> notices_;
    std::unordered_map<std::string, std::future<Decode>> prefetched_;
    std::vector<std::future<void>> prefetchWorkers_;
    std::vector<int16_t> decodeScratch_;
    int nextId_ = 1;
    int reserved_ = 0;
    bool paused_ = false;
    float master_ = 1;
    std::array<float, 2> busGains_{1, 1};
    double frameRemainder_ = 0;
};

}  // namespace pk
