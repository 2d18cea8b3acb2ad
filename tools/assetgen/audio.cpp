#include "audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

double toDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

constexpr double kMaxLimiterDb = 6.0;

}  // namespace

double loudness(const Audio& audio) {
    const std::size_t frames = audio.frames();
    const std::size_t block = std::min<std::size_t>(frames, kSampleRate * 4 / 10);
    const std::size_t hop = std::max<std::size_t>(block / 4, 1);
    if (block == 0) {
        return -200.0;
    }
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= frames; start += hop) {
        double sum = 0;
        for (std::size_t i = start * audio.channels; i < (start + block) * audio.channels; ++i) {
            sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
        }
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (const double ms : blocks) {
            if (-0.691 + 10.0 * std::log10(std::max(ms, 1e-20)) > gate) {
                sum += ms;
                ++count;
            }
        }
        return count ? sum / count : 1e-20;
    };
    const double absolute = -0.691 + 10.0 * std::log10(gatedMean(-70.0));
    return -0.691 + 10.0 * std::log10(gatedMean(absolute - 10.0));
}

double peakDb(const Audio& audio) {
    float peak = 0;
    for (const float s : audio.samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return toDb(peak);
}

void normalize(Audio& audio, double targetLufs, double ceilingDb) {
    const double current = loudness(audio);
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
                g[f] = std::min(g[f], ceiling / v);
            }
        }
    }
    const double slope = 1.0 / (0.008 * kSampleRate);
    for (std::size_t f = 1; f < frames; ++f) {
        g[f] = std::min(g[f], g[f - 1] + slope);
    }
    for (std::size_t f = frames - 1; f-- > 0;) {
        g[f] = std::min(g[f], g[f + 1] + slope);
    }
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < audio.channels; ++c) {
            audio.samples[f * audio.channels + c] *= static_cast<float>(g[f]);
        }
    }
}

void fadeIn(Audio& audio, double seconds) {
    const std::size_t n = std::min(audio.frames(), static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t f = 0; f < n; ++f) {
        const float g = static_cast<float>(f) / static_cast<float>(n);
        for (int c = 0; c < audio.channels; ++c) {
            audio.samples[f * audio.channels + c] *= g;
        }
    }
}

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
        left[f] = audio.samples[f * audio.channels] * 32767.0f;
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
    const int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(std::max(flushed, 0)));
    // The first frame was reserved for the info tag; it carries delay and padding for gapless play.
    const std::size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    if (tagSize > 0 && tagSize <= out.size()) {
        out.replace(0, tagSize, reinterpret_cast<const char*>(buffer.data()), tagSize);
    }
    lame_close(lame);
    return out;
}

}  // namespace assetgen
