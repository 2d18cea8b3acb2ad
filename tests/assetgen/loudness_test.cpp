// The generator's loudness meter on signals whose readings are known from the broadcast
// standard's test cases, and the levelling of a sound through MP3 encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio.h"
#include "loudness.h"

namespace {

using assetgen::Audio;
using assetgen::kSampleRate;

struct Segment {
    double dbfs, seconds;
};

// A 1 kHz sine, its peak at `dbfs`, segment after segment, on every channel.
Audio sine(const std::vector<Segment>& segments, int channels = 2, double hz = 1000, double phase = 0) {
    Audio a;
    a.channels = channels;
    std::size_t n = 0;
    for (const Segment& s : segments) {
        const double amplitude = std::pow(10.0, s.dbfs / 20.0);
        const std::size_t frames = std::size_t(std::llround(s.seconds * kSampleRate));
        for (std::size_t f = 0; f < frames; ++f, ++n) {
            const float v = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / kSampleRate + phase));
            for (int c = 0; c < channels; ++c) a.samples.push_back(v);
        }
    }
    return a;
}

TEST(Loudness, ReadsTheStandardsSineCasesIncludingBothGates) {
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        int channels;
        double lufs;
    };
    const Case cases[] = {
        {"-23 dBFS stereo", {{-23, 20}}, 2, -23.0},
        {"-33 dBFS stereo", {{-33, 20}}, 2, -33.0},
        {"-20 dBFS stereo", {{-20, 10}}, 2, -20.0},
        {"one channel is half of two", {{-20, 10}}, 1, -23.0},
        {"relative gate drops the quiet ends", {{-36, 10}, {-23, 60}, {-36, 10}}, 2, -23.0},
        {"absolute gate drops near-silence", {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, 2, -23.0},
        {"loud middle raises the mean", {{-26, 20}, {-20, 20.1}, {-26, 20}}, 2, -23.0},
        {"a 100 ms effect is one block", {{-20, 0.1}}, 2, -20.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(assetgen::integratedLoudness(sine(c.segments, c.channels)), c.lufs, 0.1) << c.what;
    }
    EXPECT_LT(assetgen::integratedLoudness(sine({{-80, 5}})), -150) << "below the absolute gate is silence";
}

TEST(Loudness, KWeightingLiftsTheTrebleAndCutsTheDeepBass) {
    const double at1k = assetgen::integratedLoudness(sine({{-20, 5}}, 2, 1000));
    // The head's shelf gives about +4 dB at 10 kHz, 0.7 dB of it already at 1 kHz; the low
    // cut makes deep bass count for little.
    EXPECT_NEAR(assetgen::integratedLoudness(sine({{-20, 5}}, 2, 10000)) - at1k, 3.3, 0.2);
    EXPECT_LT(assetgen::integratedLoudness(sine({{-20, 5}}, 2, 20)) - at1k, -10.0);
}

TEST(Loudness, TruePeakFindsPeaksBetweenSamples) {
    // A quarter of the sample rate, 45 degrees off: every sample is 3 dB under the wave's crest.
    const Audio quarter = sine({{-6, 1}}, 1, kSampleRate / 4.0, std::numbers::pi / 4);
    EXPECT_NEAR(assetgen::peakDb(quarter), -9.0, 0.1);
    EXPECT_NEAR(assetgen::truePeakDb(quarter), -6.0, 0.3);
    EXPECT_NEAR(assetgen::truePeakDb(sine({{-20, 1}})), -20.0, 0.05);
}

TEST(Levels, NormalizeHitsTheTargetAndKeepsSamplesUnderTheCeiling) {
    Audio a = sine({{-26, 1}}, 1, 440);
    a.samples[20000] = 0.3f;  // one spike, which must not decide the level of the whole sound
    assetgen::normalize(a, -16.0, -1.5);
    EXPECT_NEAR(assetgen::integratedLoudness(a), -16.0, 0.5);
    EXPECT_LE(assetgen::peakDb(a), -1.5 + 1e-3);
}

TEST(Levels, EncodedSoundsMeetTheirLoudnessAndTruePeakOnceDecoded) {
    // A bright sawtooth chord: the encoder's overshoot on it is well over a dB.
    Audio hot;
    hot.channels = 2;
    for (int i = 0; i < 3 * kSampleRate; ++i) {
        double v = 0;
        for (const double hz : {220.0, 277.2, 329.6}) v += 0.3 * (2 * std::fmod(hz * i / kSampleRate, 1.0) - 1);
        hot.samples.push_back(float(v));
        hot.samples.push_back(float(-v));
    }
    for (const double target : {-16.0, -11.0, -20.0}) {
        const Audio decoded = assetgen::decodeMp3(assetgen::encodeAtLoudness(hot, target, 160));
        EXPECT_NEAR(assetgen::integratedLoudness(decoded), target, assetgen::kLoudnessToleranceLu) << target;
        EXPECT_LE(assetgen::truePeakDb(decoded), assetgen::kTruePeakCeilingDbtp) << target;
    }
}

}  // namespace
