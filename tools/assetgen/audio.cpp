/*
 * Shapes interleaved float samples in place and converts them to MP3 and back. Gains are applied
 * per frame, the same for all channels, so the stereo balance holds. encodeAtLoudness joins the
 * parts: it levels a copy of the source, encodes it, decodes the result and measures that, then
 * corrects its two targets and starts again from the source, for at most four rounds.
 */
#include "audio.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "loudness.h"

namespace assetgen {

namespace {

// The floor keeps the logarithm finite: digital silence, or an empty buffer, reads as -240 dB.
double toDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// The deepest cut the limiter may make at the highest peak; whatever exceeds it is taken off the
// gain of the whole sound.
constexpr double kMaxLimiterDb = 9.0;

}  // namespace

double peakDb(const Audio& audio) {
    float peak = 0;
    for (const float s : audio.samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return toDb(peak);
}

// Example with target -16 and ceiling -2: a sound at -30 LUFS peaking at -6 dB needs +14 dB, which
// puts its peak at +8, 10 over the ceiling. That is 1 more than the limiter may take, so the gain
// becomes +13 and the limiter cuts the remaining 9.
void normalize(Audio& audio, double targetLufs, double ceilingDb) {
    const double current = integratedLoudness(audio);
    // Silence has no useful loudness to correct; the gain worked out from it would be enormous.
    if (current < -150.0) {
        return;
    }
    double gainDb = targetLufs - current;
    const double over = peakDb(audio) + gainDb - ceilingDb;
    if (over > kMaxLimiterDb) {
        gainDb -= over - kMaxLimiterDb;
    }
    const float gain = static_cast<float>(fromDb(gainDb));
    for (float& s : audio.samples) {
        s *= gain;
    }
    const double ceiling = fromDb(ceilingDb);
    if (peakDb(audio) <= ceilingDb) {
        return;
    }
    // Gain needed per frame, then spread into ramps of 8 ms per full step both ways, so the
    // reduction starts before each peak and eases off after it without a click.
    const std::size_t frames = audio.frames();
    std::vector<double> g(frames, 1.0);
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < audio.channels; ++c) {
            const double v = std::fabs(audio.samples[f * audio.channels + c]);
            if (v > ceiling) {
                // The loudest channel decides for the whole frame: with a ceiling of 0.8, a sample
                // of 1.0 in either channel gives both a gain of 0.8.
                g[f] = std::min(g[f], ceiling / v);
            }
        }
    }
    // About 0.0028 per frame, so a dip to 0.5 takes some 177 frames, 4 ms, to return to 1.
    const double slope = 1.0 / (0.008 * kSampleRate);
    // Limits how fast the gain recovers after a dip. Both passes only lower values, so no frame
    // ends up with more gain than its own peak allows.
    for (std::size_t f = 1; f < frames; ++f) {
        g[f] = std::min(g[f], g[f - 1] + slope);
    }
    // The same limit backwards, giving the slope down into a dip. The test decrements the unsigned
    // index, so the body runs from frames - 2 to 0.
    for (std::size_t f = frames - 1; f-- > 0;) {
        g[f] = std::min(g[f], g[f + 1] + slope);
    }
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < audio.channels; ++c) {
            audio.samples[f * audio.channels + c] *= static_cast<float>(g[f]);
        }
    }
}

// The first frame becomes silent and frame n, the first one untouched, continues at full gain. A
// fade longer than the sound is cut to its length; with n at 0 the loop, and so the division, is
// skipped.
void fadeIn(Audio& audio, double seconds) {
    const std::size_t n = std::min(audio.frames(), static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t f = 0; f < n; ++f) {
        const float g = static_cast<float>(f) / static_cast<float>(n);
        for (int c = 0; c < audio.channels; ++c) {
            audio.samples[f * audio.channels + c] *= g;
        }
    }
}

// Counts back from the end, so the very last frame is the silent one.
void fadeOut(Audio& audio, double seconds) {
    const std::size_t frames = audio.frames();
    const std::size_t n = std::min(frames, static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t f = frames - 1 - i;
        const float g = static_cast<float>(i) / static_cast<float>(n);
        for (int c = 0; c < audio.channels; ++c) {
            audio.samples[f * audio.channels + c] *= g;
        }
    }
}

// loopFrames must be above 0 when there are samples past it. The modulus is a whole number of
// frames, so channels stay apart: with 4 stereo frames, sample 9 lands on sample 1. A tail longer
// than the loop wraps round repeatedly, and a sound shorter than the loop is padded with zeros.
void foldTail(Audio& audio, std::size_t loopFrames) {
    const std::size_t ch = static_cast<std::size_t>(audio.channels);
    for (std::size_t i = loopFrames * ch; i < audio.samples.size(); ++i) {
        audio.samples[i % (loopFrames * ch)] += audio.samples[i];
    }
    audio.samples.resize(loopFrames * ch);
}

void trimTrailingSilence(Audio& audio, double thresholdDb, double marginSeconds) {
    const float threshold = static_cast<float>(fromDb(thresholdDb));
    std::size_t last = 0;
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        if (std::fabs(audio.samples[i]) > threshold) {
            // The frame of the last sample above the threshold in any channel. If none is, it
            // stays 0 and one frame plus the margin is kept.
            last = i / static_cast<std::size_t>(audio.channels);
        }
    }
    const std::size_t keep =
        std::min(audio.frames(), last + 1 + static_cast<std::size_t>(marginSeconds * kSampleRate));
    audio.samples.resize(keep * static_cast<std::size_t>(audio.channels));
}

std::string encodeMp3(const Audio& audio, int kbps) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, audio.channels);
    lame_set_mode(lame, audio.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("the MP3 encoder refused its settings");
    }
    const std::size_t frames = audio.frames();
    std::vector<float> left(frames), right(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // LAME's float input expects the range of 16-bit samples, not -1 to 1.
        left[f] = audio.samples[f * audio.channels] * 32767.0f;
        // For mono, channels - 1 is 0, so right repeats left.
        right[f] = audio.samples[f * audio.channels + (audio.channels - 1)] * 32767.0f;
    }
    std::string out;
    std::vector<unsigned char> buffer(frames * 5 / 4 + 7200 * 2);
    const int written = lame_encode_buffer_float(lame, left.data(), right.data(), static_cast<int>(frames),
                                                 buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) {
        lame_close(lame);
        throw std::runtime_error("the MP3 encoder failed");
    }
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(written));
    // Drains the samples the encoder still holds. This has to precede the request for the info
    // tag, which describes the complete stream.
    const int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(std::max(flushed, 0)));
    // The first frame was reserved for the info tag; it carries delay and padding for gapless play.
    const std::size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    // Overwrites the reserved frame byte for byte, so the audio frames behind it do not move.
    if (tagSize > 0 && tagSize <= out.size()) {
        out.replace(0, tagSize, reinterpret_cast<const char*>(buffer.data()), tagSize);
    }
    lame_close(lame);
    return out;
}

Audio decodeMp3(const std::string& bytes) {
    static std::once_flag initialised;
    // The library is set up once per process, even when several threads decode.
    std::call_once(initialised, [] { mpg123_init(); });
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> mh(mpg123_new(nullptr, nullptr), mpg123_delete);
    if (!mh) throw std::runtime_error("no MP3 decoder");
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Clears the accepted formats so that only 32-bit float at kSampleRate remains; the cast in
    // the read loop depends on it.
    mpg123_format_none(mh.get());
    mpg123_format(mh.get(), kSampleRate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(mh.get()) != MPG123_OK ||
        mpg123_feed(mh.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK) {
        throw std::runtime_error("the MP3 decoder refused the encoded sound");
    }
    Audio out;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        std::size_t done = 0;
        const int err = mpg123_read(mh.get(), buffer.data(), buffer.size(), &done);
        // Reported when the format becomes known, possibly with no samples yet, so the loop goes
        // on.
        if (err == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            out.channels = channels;
        }
        const auto* f = reinterpret_cast<const float*>(buffer.data());
        out.samples.insert(out.samples.end(), f, f + done / sizeof(float));
        // All the bytes were fed at the start, so a request for more means the end. Samples
        // delivered with this last result have already been appended.
        if (err == MPG123_NEED_MORE || err == MPG123_DONE) break;
        if (err != MPG123_OK && err != MPG123_NEW_FORMAT) throw std::runtime_error("the encoded sound does not decode");
    }
    return out;
}

std::string encodeAtLoudness(Audio audio, double targetLufs, int kbps) {
    // A fifth of a dB to spare, for meters that oversample otherwise (ffmpeg's reads up to that
    // much higher on thunder).
    const double ceiling = kTruePeakCeilingDbtp - 0.2;
    // The encoder's peaks rise about half a dB over the source's: start below the ceiling.
    double sampleCeiling = ceiling - 0.8;
    // aim and sampleCeiling carry the corrections from round to round, while the samples are
    // copied afresh, so limiting and coding losses do not build up.
    double aim = targetLufs;
    std::string mp3;
    for (int attempt = 0; attempt < 4; ++attempt) {
        Audio levelled = audio;
        normalize(levelled, aim, sampleCeiling);
        mp3 = encodeMp3(levelled, kbps);
        const Audio decoded = decodeMp3(mp3);
        const double lufs = integratedLoudness(decoded), peak = truePeakDb(decoded);
        if (lufs < -150.0) return mp3;  // silence stays silence
        const bool loudEnough = std::fabs(lufs - targetLufs) <= kLoudnessToleranceLu;
        if (loudEnough && peak <= ceiling) return mp3;
        // Moves the aim by the miss: for a target of -16, a decoded -16.5 raises it by 0.5.
        aim += targetLufs - lufs;
        // The ceiling is -1.7, so a decoded peak of -1.4 is 0.3 over and lowers the sample ceiling
        // by 0.5, from -2.5 to -3.0.
        if (peak > ceiling) sampleCeiling -= peak - ceiling + 0.2;
    }
    // Still over after every correction: quieter is better than clipping on a small speaker.
    Audio decoded = decodeMp3(mp3);
    const double over = truePeakDb(decoded) - ceiling;
    if (over <= 0) return mp3;
    Audio quieter = audio;
    // Lowers the aim by the overshoot and 0.2 more, again from the untouched source.
    normalize(quieter, aim - over - 0.2, sampleCeiling);
    return encodeMp3(quieter, kbps);
}

}  // namespace assetgen
