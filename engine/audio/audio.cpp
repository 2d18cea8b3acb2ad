/*
 * Plays MP3 sounds through OpenAL on a fixed set of numbered channels. Whole sounds are decoded
 * into one buffer and can play on several channels at once; a stream keeps its decoder and passes
 * blocks through four small buffers. play picks a channel and start fills its queue. After that,
 * update drives service, which takes back heard buffers, refills, moves fades and ends playbacks.
 * Endings become notices whose callbacks run from update, not from the call that caused them. A
 * channel's own queue mirrors the queue of its OpenAL source, so both must change together.
 */
#include "engine/audio/audio.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/mp3_decoder.h"
#include "engine/core/platform.h"

namespace pk {

namespace {

// Four buffers of 4096 frames keep about 370 ms of a stream decoded ahead: enough to ride out
// a slow frame on a real device, and far from decoding a whole track into memory.
constexpr size_t kStreamBuffers = 4;
constexpr size_t kStreamBufferFrames = 4096;
// Headless mixing goes in slices this small so that stream refills, fades and ends are seen
// within about 12 ms of audio time even when one update covers seconds.
constexpr int64_t kMixSliceFrames = 512;

// Samples are 16-bit, and any channel count other than one is treated as stereo.
ALenum alFormat(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// Rounds to the nearest frame: 500 ms at 44100 Hz is frame 22050.
int64_t framesAt(double ms, int rate) {
    return int64_t(std::llround(ms * rate / 1000.0));
}

}  // namespace

// Owned by sounds_, while channels point to it with plain pointers. A whole sound uses buffer; a
// stream uses decoder, position and playingChannel instead.
struct Audio::Sound {
    std::string path;
    bool stream = false;
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
    ALuint buffer = 0;                    // whole sounds
    bool undecoded = false;               // whole sounds without threads: decoded when first played
    bool broken = false;                  // found undecodable then
    std::unique_ptr<Mp3Decoder> decoder;  // streams
    int64_t position = 0;                 // streams: where the next play starts
    int playingChannel = 0;               // streams: 0 when not playing
};

// One OpenAL source with its own stream buffers, made once and used again for playback after
// playback. The volume belongs to the channel and outlives a playback; sound, bus, loops and
// callback are set anew by play.
struct Audio::Channel {
    int number = 0;
    ALuint source = 0;
    std::array<ALuint, kStreamBuffers> streamBuffers{};
    std::vector<ALuint> freeBuffers;
    float volume = 1;

    // The playback in progress, if active.
    bool active = false;
    // Not owned. dispose finishes the channels using a sound before it frees it, so this never
    // outlives the sound.
    Sound* sound = nullptr;
    SoundId id = SoundId::none;
    AudioBus bus = AudioBus::effects;
    int loops = 0;
    int loopsLeft = 0;        // passes still to queue or decode after the current one; -1 for ever
    bool drained = false;     // streams: every pass is decoded
    int64_t decodeFrame = 0;  // streams: file frame of the next decoded sample
    std::function<void(const AudioCompletion&)> onComplete;
    std::deque<Queued> queue;

    float fade = 1;
    float fadeFrom = 1;
    float fadeTo = 1;
    double fadeElapsedMs = 0;
    double fadeMs = 0;
    bool fading = false;
    bool fadingOut = false;
};

Audio::Audio(AudioOptions options) : options_(std::move(options)), device_(options_.headless, options_.log) {
    device_.makeCurrent();
    // Room for one full stream buffer in stereo, two samples per frame.
    decodeScratch_.resize(kStreamBufferFrames * 2);
    for (int i = 0; i < kChannels; ++i) {
        auto channel = std::make_unique<Channel>();
        // Channel numbers start at 1, which leaves 0 free to mean no channel, all channels or the
        // master volume, depending on the call.
        channel->number = i + 1;
        if (device_.ok()) {
            alGenSources(1, &channel->source);
            // A source placed relative to the listener and left at the origin is heard without
            // distance or direction effects.
            alSourcei(channel->source, AL_SOURCE_RELATIVE, AL_TRUE);
            alGenBuffers(ALsizei(kStreamBuffers), channel->streamBuffers.data());
        }
        channel->freeBuffers.assign(channel->streamBuffers.begin(), channel->streamBuffers.end());
        channels_[size_t(i)] = std::move(channel);
    }
}

Audio::~Audio() {
    dropPrefetched();
    if (!device_.ok())
        return;
    device_.makeCurrent();
    for (auto& channel : channels_) {
        // OpenAL refuses to delete a buffer that is still queued on a source, so the queues are
        // emptied before stream buffers and sound buffers are deleted.
        clearQueue(*channel);
        alDeleteSources(1, &channel->source);
        alDeleteBuffers(ALsizei(kStreamBuffers), channel->streamBuffers.data());
    }
    for (auto& [id, sound] : sounds_) {
        if (sound->buffer)
            alDeleteBuffers(1, &sound->buffer);
    }
}

void Audio::log(const std::string& line) const {
    if (options_.log)
        options_.log(line);
}

SoundId Audio::addSound(std::unique_ptr<Sound> sound) {
    const int id = nextId_++;
    sounds_[id] = std::move(sound);
    return SoundId(id);
}

Audio::Sound* Audio::find(SoundId id) const {
    const auto it = sounds_.find(int(id));
    return it == sounds_.end() ? nullptr : it->second.get();
}

// Decodes on the calling thread and returns when the sound is ready to play. Prefetched results
// are not used here; loadSounds is what takes those.
SoundId Audio::loadSound(const std::string& path) {
    if constexpr (!kThreads) return loadUndecoded(path);
    DecodedSound decoded;
    std::string error;
    const bool ok = decodeWholeMp3(path, decoded, error);
    return addDecoded(path, ok, decoded, error);
}

std::vector<SoundId> Audio::loadSounds(const std::vector<std::string>& paths) {
    if constexpr (!kThreads) {
        std::vector<SoundId> ids;
        for (const std::string& path : paths) ids.push_back(loadUndecoded(path));
        return ids;
    }
    std::unordered_map<std::string, Decode> ready;
    for (const std::string& path : paths)
        if (auto it = prefetched_.find(path); it != prefetched_.end()) {
            // get waits if a worker is still decoding this file. The result moves into ready, so a
            // path listed twice finds it there after its prefetch entry is gone.
            ready[path] = it->second.get();
            prefetched_.erase(it);
        }
    std::vector<Decode> jobs(paths.size());
    std::vector<size_t> todo;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!ready.contains(paths[i])) todo.push_back(i);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Raising the shared counter hands each index to one thread. No two threads write the same
        // job, so the jobs need no lock.
        for (size_t k = next++; k < todo.size(); k = next++) {
            Decode& job = jobs[todo[k]];
            job.ok = decodeWholeMp3(paths[todo[k]], job.decoded, job.error);
        }
    };
    const size_t workers = kThreads ? std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8) : 1;
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too. With 8 workers and 3 files, two
    // threads are added; with nothing left to decode, none is.
    for (size_t w = 1; w < std::min(workers, todo.size()); ++w) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < paths.size(); ++i)
        if (auto it = ready.find(paths[i]); it != ready.end()) jobs[i] = it->second;
    std::vector<SoundId> ids;
    ids.reserve(paths.size());
    // Back on the calling thread, after the joins, so that OpenAL, the sound table and the log are
    // used from one thread. The ids follow the order of paths, with none in the place of a file
    // that failed.
    for (size_t i = 0; i < paths.size(); ++i) ids.push_back(addDecoded(paths[i], jobs[i].ok, jobs[i].decoded, jobs[i].error));
    return ids;
}

void Audio::prefetchFolder(const std::string& folder) {
    if constexpr (!kThreads) return;  // loadSounds decodes them when they are asked for
    // Workers go on after this function returns, so they share ownership of the task list and of
    // the counter below.
    auto tasks = std::make_shared<std::vector<std::packaged_task<Decode()>>>();
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        const std::string path = entry.path().string();
        // A file whose earlier prefetch has not been collected is not decoded again.
        if (!entry.is_regular_file() || entry.path().extension() != ".mp3" || prefetched_.contains(path)) continue;
        tasks->emplace_back([path] {
            Decode job;
            job.ok = decodeWholeMp3(path, job.decoded, job.error);
            return job;
        });
        prefetched_.emplace(path, tasks->back().get_future());
    }
    // A few workers share the files, rather than a thread for each of a hundred short sounds.
    auto next = std::make_shared<std::atomic<size_t>>(0);
    const size_t workers = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 4, tasks->size()});
    for (size_t w = 0; w < workers; ++w)
        prefetchWorkers_.push_back(std::async(std::launch::async, [tasks, next] {
            for (size_t i = (*next)++; i < tasks->size(); i = (*next)++) (*tasks)[i]();
        }));
}

void Audio::dropPrefetched() {
    // Waits until the workers have decoded the whole list, then throws away the results nobody
    // collected.
    for (auto& worker : prefetchWorkers_) worker.get();
    prefetchWorkers_.clear();
    prefetched_.clear();
}

// Turns a decoding result into a registered sound. Without a working device the sound still gets
// an id and a duration, but no buffer.
SoundId Audio::addDecoded(const std::string& path, bool ok, const DecodedSound& decoded, const std::string& error) {
    if (!ok) {
        log("audio: cannot load " + path + ": " + error);
        return SoundId::none;
    }
    device_.makeCurrent();
    auto sound = std::make_unique<Sound>();
    sound->path = path;
    sound->rate = decoded.rate;
    sound->channels = decoded.channels;
    sound->frames = decoded.frames();
    if (device_.ok()) {
        alGenBuffers(1, &sound->buffer);
        alBufferData(sound->buffer, alFormat(decoded.channels), decoded.samples.data(),
                     ALsizei(decoded.samples.size() * sizeof(int16_t)), decoded.rate);
    }
    return addSound(std::move(sound));
}

// With no threads to decode on, decoding every sound of a scene as it loads held the page up for
// sounds nobody may play (a third of the menu's build in the browser): the file is checked now,
// so a bad one is refused as ever, and decoded when it is first played.
SoundId Audio::loadUndecoded(const std::string& path) {
    std::string error;
    const auto decoder = Mp3Decoder::open(path, error);
    if (!decoder) {
        log("audio: cannot load " + path + ": " + error);
        return SoundId::none;
    }
    auto sound = std::make_unique<Sound>();
    sound->path = path;
    sound->rate = decoder->rate();
    sound->channels = decoder->channels();
    sound->frames = decoder->lengthFrames();
    sound->undecoded = true;
    return addSound(std::move(sound));
}

bool Audio::decode(Sound& sound) {
    if (!sound.undecoded) return !sound.broken;
    // Cleared before the attempt, so a file that fails is decoded and logged once. Later calls
    // return false through broken.
    sound.undecoded = false;
    DecodedSound decoded;
    std::string error;
    if (!decodeWholeMp3(sound.path, decoded, error)) {
        log("audio: cannot load " + sound.path + ": " + error);
        sound.broken = true;
        return false;
    }
    // The decoded count replaces the length taken when the file was opened, because queue entries
    // and positions are counted against what the buffer really holds.
    sound.frames = decoded.frames();
    alGenBuffers(1, &sound.buffer);
    alBufferData(sound.buffer, alFormat(decoded.channels), decoded.samples.data(),
                 ALsizei(decoded.samples.size() * sizeof(int16_t)), decoded.rate);
    return true;
}

SoundId Audio::loadStream(const std::string& path) {
    std::string error;
    auto decoder = Mp3Decoder::open(path, error);
    if (!decoder) {
        log("audio: cannot load " + path + ": " + error);
        return SoundId::none;
    }
    auto sound = std::make_unique<Sound>();
    sound->path = path;
    sound->stream = true;
    sound->rate = decoder->rate();
    sound->channels = decoder->channels();
    sound->frames = decoder->lengthFrames();
    // The decoder stays open for the life of the stream. It holds a single read position, which is
    // why a stream plays on one channel at a time.
    sound->decoder = std::move(decoder);
    return addSound(std::move(sound));
}

void Audio::dispose(SoundId id) {
    Sound* sound = find(id);
    if (!sound)
        return;
    device_.makeCurrent();
    for (auto& channel : channels_) {
        if (channel->active && channel->sound == sound)
            finish(*channel, false);
    }
    if (sound->buffer)
        alDeleteBuffers(1, &sound->buffer);
    sounds_.erase(int(id));
}

double Audio::durationMs(SoundId id) const {
    const Sound* sound = find(id);
    // 66150 frames at 44100 Hz give 1500 ms. An unknown id or a rate of zero gives 0.
    return sound && sound->rate ? double(sound->frames) * 1000.0 / sound->rate : 0.0;
}

// Returns the channel used, or 0 when nothing was started.
int Audio::play(SoundId id, const PlayOptions& options) {
    Sound* sound = find(id);
    if (!sound || !device_.ok())
        return 0;
    if (options.channel < 0 || options.channel > kChannels) {
        log("audio: no channel " + std::to_string(options.channel) + " for " + sound->path);
        return 0;
    }
    device_.makeCurrent();
    if (!decode(*sound))
        return 0;
    // One decoder means one channel: a stream already playing moves to the new one.
    if (sound->stream && sound->playingChannel)
        finish(at(sound->playingChannel), false);

    int number = options.channel;
    // A channel asked for by number is taken over even when it is busy or reserved. With 0, a free
    // channel above the reserved ones is used, and the call gives up if there is none.
    if (number > 0) {
        if (at(number).active)
            finish(at(number), false);
    } else {
        number = freeChannel();
        if (number == 0)
            return 0;
    }

    Channel& channel = at(number);
    channel.active = true;
    channel.sound = sound;
    channel.id = id;
    channel.bus = options.bus;
    channel.loops = options.loops;
    // Counts the passes after the first: 2 plays the sound three times, and -1 repeats without
    // end.
    channel.loopsLeft = options.loops;
    channel.onComplete = options.onComplete;
    channel.fadingOut = false;
    // The fade is set before start, which hands the gain to the source before playing it. Set
    // afterwards, a fade-in would begin with a moment at full volume.
    if (options.fadeInMs > 0) {
        channel.fade = 0;
        channel.fadeFrom = 0;
        channel.fadeTo = 1;
        channel.fadeElapsedMs = 0;
        channel.fadeMs = options.fadeInMs;
        channel.fading = true;
    } else {
        channel.fade = 1;
        channel.fading = false;
    }
    start(channel, sound->stream ? sound->position : 0);
    return number;
}

// Begins playback at a frame, for a new playback and for a seek alike. The channel must already
// have its sound and loop count.
void Audio::start(Channel& channel, int64_t frame) {
    // For a seek this also takes back passes that were queued but not heard. For a new playback
    // the queue is empty, and loopsLeft stays as play set it.
    clearQueue(channel);
    Sound& sound = *channel.sound;
    frame = std::clamp<int64_t>(frame, 0, sound.frames);
    if (sound.stream) {
        sound.playingChannel = channel.number;
        sound.decoder->seek(frame);
        channel.decodeFrame = frame;
        channel.drained = false;
        refill(channel);
    } else {
        alSourceQueueBuffers(channel.source, 1, &sound.buffer);
        channel.queue.push_back({sound.buffer, 0, sound.frames, channel.loopsLeft});
        // The offset has to lie inside the buffer, so a seek to the very end lands on the last
        // frame.
        alSourcei(channel.source, AL_SAMPLE_OFFSET, ALint(std::min(frame, sound.frames - 1)));
        refill(channel);
    }
    applyGain(channel);
    // While everything is paused the source is started and then paused at once. setPaused resumes
    // just the sources in the paused state, so one that was never started would stay silent.
    alSourcePlay(channel.source);
    if (paused_)
        alSourcePause(channel.source);
}

void Audio::refill(Channel& channel) {
    Sound& sound = *channel.sound;
    if (!sound.stream) {
        // Loops queue the same buffer again, one pass ahead, so passes join without a gap.
        while (channel.queue.size() < 2 && channel.loopsLeft != 0) {
            if (channel.loopsLeft > 0)
                --channel.loopsLeft;
            alSourceQueueBuffers(channel.source, 1, &sound.buffer);
            channel.queue.push_back({sound.buffer, 0, sound.frames, channel.loopsLeft});
        }
        return;
    }
    bool rewound = false;
    while (!channel.drained && !channel.freeBuffers.empty()) {
        const size_t frames = sound.decoder->read(decodeScratch_.data(), kStreamBufferFrames);
        if (frames == 0) {
            // A pass that yields nothing right after rewinding would loop here for ever.
            if (channel.loopsLeft == 0 || rewound) {
                // drained stops further reading while the buffers already queued play out; service
                // ends the channel when the last of them is gone.
                channel.drained = true;
                break;
            }
            // The end of the file with passes left: rewind and go on filling, so the next pass
            // follows in the queue without a gap.
            if (channel.loopsLeft > 0)
                --channel.loopsLeft;
            sound.decoder->seek(0);
            channel.decodeFrame = 0;
            rewound = true;
            continue;
        }
        rewound = false;
        const ALuint buffer = channel.freeBuffers.back();
        channel.freeBuffers.pop_back();
        alBufferData(buffer, alFormat(sound.channels), decodeScratch_.data(),
                     ALsizei(frames * size_t(sound.channels) * sizeof(int16_t)), sound.rate);
        alSourceQueueBuffers(channel.source, 1, &buffer);
        // Each entry keeps its place in the file and the loops left at that point, which
        // playingFrame and clearQueue need later.
        channel.queue.push_back({buffer, channel.decodeFrame, int64_t(frames), channel.loopsLeft});
        channel.decodeFrame += int64_t(frames);
    }
}

void Audio::clearQueue(Channel& channel) {
    if (!device_.ok())
        return;
    // Stopping marks all queued buffers as processed, and OpenAL lets just processed buffers be
    // unqueued.
    alSourceStop(channel.source);
    // Passes queued ahead but never heard give their loops back.
    if (!channel.queue.empty())
        channel.loopsLeft = channel.queue.front().loopsLeft;
    ALint queued = 0;
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    std::vector<ALuint> unqueued(size_t(std::max(queued, 0)));
    if (queued > 0)
        alSourceUnqueueBuffers(channel.source, queued, unqueued.data());
    alSourcei(channel.source, AL_BUFFER, 0);
    channel.queue.clear();
    channel.freeBuffers.assign(channel.streamBuffers.begin(), channel.streamBuffers.end());
}

void Audio::applyGain(Channel& channel) const {
    // The master volume is not a factor here; setVolume puts it on the listener, where it applies
    // to all sources.
    alSourcef(channel.source, AL_GAIN, channel.volume * busGain(channel.bus) * channel.fade);
}

// Turns the source's offset into a frame of the file. With entries of 4096 frames starting at
// 40000 and 44096, an offset of 5000 passes the first, leaves 904 and gives frame 45000.
int64_t Audio::playingFrame(const Channel& channel) const {
    ALint offset = 0;
    alGetSourcei(channel.source, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the head of the queue, passes already heard included.
    int64_t rest = offset;
    for (const Queued& queued : channel.queue) {
        if (rest < queued.frames)
            return queued.startFrame + rest;
        rest -= queued.frames;
    }
    return channel.queue.empty() ? 0 : channel.queue.back().startFrame + channel.queue.back().frames;
}

// Ends a playback, either at its natural end or cut short. A stream that completed starts from the
// beginning next time; one cut short resumes where it was.
void Audio::finish(Channel& channel, bool completed) {
    Sound& sound = *channel.sound;
    if (sound.stream) {
        // Read before clearQueue, which empties the queue that the position is worked out from.
        sound.position = completed ? 0 : playingFrame(channel);
        sound.playingChannel = 0;
    }
    clearQueue(channel);
    // The callback is put in line and not called here. Callers are often looping over the
    // channels, and a callback may itself play or stop sounds.
    notices_.push_back({std::move(channel.onComplete), {channel.number, channel.id, completed}});
    channel.onComplete = nullptr;
    channel.active = false;
    channel.sound = nullptr;
    channel.id = SoundId::none;
    channel.fade = 1;
    channel.fading = false;
    channel.fadingOut = false;
}

void Audio::update(double dtMs) {
    if (device_.ok()) {
        device_.makeCurrent();
        if (device_.isLoopback()) {
            // The part of a frame that cannot be rendered is carried to the next call, so many
            // short updates add up to the right length of audio.
            const double exact = std::max(dtMs, 0.0) * AudioDevice::kRate / 1000.0 + frameRemainder_;
            int64_t frames = int64_t(std::floor(exact));
            frameRemainder_ = exact - double(frames);
            if (frames == 0 && !paused_)
                service(0);
            while (frames > 0) {
                const int64_t slice = std::min(frames, kMixSliceFrames);
                device_.render(int(slice));
                // While paused, rendering goes on but fades and queues stand still. The callbacks
                // below wait as well.
                if (!paused_)
                    service(double(slice) * 1000.0 / AudioDevice::kRate);
                frames -= slice;
            }
        } else if (!paused_) {
            service(dtMs);
        }
    }
    if (!paused_)
        deliverNotices();
}

void Audio::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    if (!device_.ok())
        return;
    device_.makeCurrent();
    // Only sources that were playing are paused, so a resume restarts none that had ended.
    for (auto& slot : channels_) {
        if (!slot->active)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING)
            alSourcePause(slot->source);
        else if (!paused && state == AL_PAUSED)
            alSourcePlay(slot->source);
    }
}

bool Audio::setOutputSink(AudioDevice::Sink sink) {
    if (!device_.isLoopback())
        return false;
    device_.setSink(std::move(sink));
    return true;
}

void Audio::service(double dtMs) {
    for (auto& slot : channels_) {
        Channel& channel = *slot;
        if (!channel.active)
            continue;
        // State first: a source seen stopped has no buffer left to finish after this count.
        ALint state = AL_PLAYING;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        ALint processed = 0;
        alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
        // Both queues lose their heads together. A stream's buffer becomes free for new data,
        // while the buffer of a whole sound belongs to the sound and is just dropped from the
        // queue.
        for (; processed > 0 && !channel.queue.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(channel.source, 1, &buffer);
            if (channel.sound->stream)
                channel.freeBuffers.push_back(buffer);
            channel.queue.pop_front();
        }
        refill(channel);

        if (channel.fading) {
            channel.fadeElapsedMs += dtMs;
            const double t = std::min(1.0, channel.fadeElapsedMs / channel.fadeMs);
            // A straight line from fadeFrom to fadeTo. A fade-out from 0.8 over 200 ms stands at
            // 0.6 after 50 ms.
            channel.fade = float(channel.fadeFrom + (channel.fadeTo - channel.fadeFrom) * t);
            if (t >= 1.0) {
                channel.fading = false;
                if (channel.fadingOut) {
                    // The end of a fade-out counts as cut short, so the callback gets completed
                    // false and a stream keeps its position. finish clears the channel, so the
                    // rest of this round must be skipped.
                    finish(channel, false);
                    continue;
                }
            }
            applyGain(channel);
        }

        if (state != AL_PLAYING) {
            if (channel.queue.empty())
                finish(channel, true);
            else
                alSourcePlay(channel.source);  // ran dry before the refill: carry on
        }
    }
}

void Audio::deliverNotices() {
    // Only what was pending on entry: a callback that plays again is answered next frame.
    for (size_t pending = notices_.size(); pending > 0 && !notices_.empty(); --pending) {
        // Taken off the list before the call, because the callback may add notices of its own.
        Notice notice = std::move(notices_.front());
        notices_.pop_front();
        if (notice.callback)
            notice.callback(notice.info);
    }
}

// Channel 0 stops all of them. Returns how many playbacks were ended; their callbacks follow in a
// later delivery.
int Audio::stop(int channel) {
    if (channel != 0 && !validChannel(channel))
        return 0;
    device_.makeCurrent();
    int ended = 0;
    for (auto& slot : channels_) {
        if (slot->active && (channel == 0 || slot->number == channel)) {
            finish(*slot, false);
            ++ended;
        }
    }
    return ended;
}

int Audio::fadeOut(int channel, int ms) {
    if (channel != 0 && !validChannel(channel))
        return 0;
    device_.makeCurrent();
    int fading = 0;
    for (auto& slot : channels_) {
        Channel& target = *slot;
        if (!target.active || (channel != 0 && target.number != channel))
            continue;
        ++fading;
        // Ends at once, which also keeps a length of zero from becoming the divisor in service.
        if (ms <= 0) {
            finish(target, false);
            continue;
        }
        // Starting from the present level avoids a jump when a fade-in is still under way.
        target.fadeFrom = target.fade;
        target.fadeTo = 0;
        target.fadeElapsedMs = 0;
        target.fadeMs = ms;
        target.fading = true;
        target.fadingOut = true;
    }
    return fading;
}

void Audio::setVolume(float volume, int channel) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    device_.makeCurrent();
    if (channel == 0) {
        master_ = volume;
        if (device_.ok())
            alListenerf(AL_GAIN, volume);
    } else if (validChannel(channel)) {
        // Kept on the channel even when nothing plays there, and used by later playbacks.
        at(channel).volume = volume;
        if (device_.ok())
            applyGain(at(channel));
    }
}

void Audio::setBusGain(AudioBus bus, float gain) {
    // Stored for later playbacks too; the loop below brings the channels already playing on this
    // bus up to date.
    busGains_[size_t(bus)] = std::clamp(gain, 0.0f, 1.0f);
    if (!device_.ok())
        return;
    device_.makeCurrent();
    for (auto& channel : channels_) {
        if (channel->active && channel->bus == bus)
            applyGain(*channel);
    }
}

float Audio::volume(int channel) const {
    if (channel == 0)
        return master_;
    return validChannel(channel) ? at(channel).volume : 0.0f;
}

int Audio::reserveChannels(int n) {
    // Reserving does not stop what is already playing on those channels. It just keeps play from
    // choosing them by itself.
    reserved_ = std::clamp(n, 0, kChannels);
    return reserved_;
}

bool Audio::isChannelActive(int channel) const {
    return validChannel(channel) && at(channel).active;
}

int Audio::freeChannel() const {
    // With 2 channels reserved, the search begins at channel 3 and the lowest free number wins.
    for (int number = reserved_ + 1; number <= kChannels; ++number) {
        if (!at(number).active)
            return number;
    }
    return 0;
}

void Audio::seek(int channel, double ms) {
    if (!validChannel(channel) || !at(channel).active)
        return;
    device_.makeCurrent();
    Channel& target = at(channel);
    // Fills the queue again from the new frame. Fade, callback and loops left carry over, and a
    // paused channel stays paused.
    start(target, framesAt(ms, target.sound->rate));
}

void Audio::seek(SoundId id, double ms) {
    Sound* sound = find(id);
    if (!sound)
        return;
    // An idle stream remembers the place for its next play. An idle whole sound has nothing to
    // move, since play starts it at frame 0.
    if (sound->stream && !sound->playingChannel) {
        sound->position = std::clamp<int64_t>(framesAt(ms, sound->rate), 0, sound->frames);
        return;
    }
    for (auto& channel : channels_) {
        if (channel->active && channel->sound == sound)
            seek(channel->number, ms);
    }
}

ChannelInfo Audio::channelInfo(int channel) const {
    ChannelInfo info;
    info.channel = channel;
    if (!validChannel(channel))
        return info;
    const Channel& target = at(channel);
    info.volume = target.volume;
    info.reserved = channel <= reserved_;
    if (target.active) {
        // Gain and position come from the OpenAL source, so the device's context must be current
        // before they are read.
        device_.makeCurrent();
        info.playing = true;
        info.bus = target.bus;
        // Read back from the source, so a gain never handed to the mixer shows.
        alGetSourcef(target.source, AL_GAIN, &info.gain);
        info.file = target.sound->path;
        info.loops = target.loops;
        info.positionMs = double(playingFrame(target)) * 1000.0 / target.sound->rate;
    }
    return info;
}

}  // namespace pk
