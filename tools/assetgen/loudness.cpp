#include "loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

constexpr double kSilence = -200.0;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, made for any sample rate from the analogue prototypes
// (BS.1770 lists coefficients for 48 kHz only): a +4 dB shelf above about 1.7 kHz for the head,
// then a high-pass near 38 Hz.
Biquad headShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowCut(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence; }

// 4x oversampling: phase p of each output sample is a windowed-sinc interpolation at p/4.
constexpr int kPhases = 4, kTaps = 12;  // taps per phase

using Kernel = std::array<std::array<double, kTaps>, kPhases>;

Kernel interpolationKernel() {
    Kernel h{};
    for (int p = 0; p < kPhases; ++p) {
        for (int t = 0; t < kTaps; ++t) {
            // Tap t sits at input offset (t - kTaps/2 + 1), the output point at p/4 past offset 0.
            const double x = double(t - kTaps / 2 + 1) - double(p) / kPhases;
            const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * x / (kTaps / 2.0));  // Hann
            h[size_t(p)][size_t(t)] = sinc * w;
        }
        // Unity gain at low frequencies in every phase, so a steady level reads the same.
        double sum = 0;
        for (const double v : h[size_t(p)]) sum += v;
        for (double& v : h[size_t(p)]) v /= sum;
    }
    return h;
}

}  // namespace

double integratedLoudness(const Audio& audio) {
    const std::size_t frames = audio.frames();
    const int channels = audio.channels;
    if (frames == 0 || channels <= 0) return kSilence;
    // K-weighted energy per frame, summed over the channels.
    std::vector<double> energy(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = headShelf(kSampleRate), cut = lowCut(kSampleRate);
        for (std::size_t f = 0; f < frames; ++f) {
            const double y = cut.run(shelf.run(audio.samples[f * channels + c]));
            energy[f] += y * y;
        }
    }
    const std::size_t block = std::min<std::size_t>(frames, kSampleRate * 4 / 10);
    const std::size_t hop = std::max<std::size_t>(block / 4, 1);
    std::vector<double> blocks;
    double running = 0;
    std::size_t start = 0;
    for (std::size_t f = 0; f < block; ++f) running += energy[f];
    while (true) {
        blocks.push_back(running / double(block));
        if (start + hop + block > frames) break;
        // Summed afresh each block: a running sum over minutes of audio would drift.
        running = 0;
        start += hop;
        for (std::size_t f = start; f < start + block; ++f) running += energy[f];
    }
    auto gatedMean = [&](double gateLufs) {
        double sum = 0;
        std::size_t count = 0;
        for (const double ms : blocks) {
            if (toLufs(ms) > gateLufs) {
                sum += ms;
                ++count;
            }
        }
        return count ? sum / double(count) : 0.0;
    };
    const double absoluteGated = gatedMean(-70.0);
    if (absoluteGated <= 0) return kSilence;
    return toLufs(gatedMean(toLufs(absoluteGated) - 10.0));
}

double truePeakDb(const Audio& audio) {
    static const Kernel kernel = interpolationKernel();
    const std::size_t frames = audio.frames();
    const int channels = audio.channels;
    double peak = 0;
    for (int c = 0; c < channels; ++c) {
        auto at = [&](std::ptrdiff_t f) -> double {
            return f < 0 || f >= std::ptrdiff_t(frames) ? 0.0 : audio.samples[std::size_t(f) * channels + c];
        };
        for (std::size_t f = 0; f < frames; ++f) {
            peak = std::max(peak, std::fabs(at(std::ptrdiff_t(f))));
            for (int p = 1; p < kPhases; ++p) {
                double y = 0;
                for (int t = 0; t < kTaps; ++t) y += kernel[size_t(p)][size_t(t)] * at(std::ptrdiff_t(f) + t - kTaps / 2 + 1);
                peak = std::max(peak, std::fabs(y));
            }
        }
    }
    return peak > 0 ? 20.0 * std::log10(peak) : kSilence;
}

}  // namespace assetgen
