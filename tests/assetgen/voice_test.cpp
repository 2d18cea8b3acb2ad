// Pitch-synchronous overlap-add on synthetic speech: a pulse train through a fixed resonator, whose
// resonance is the formant that must stay put while the pitch moves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "voice_psola.h"

namespace {

constexpr int kRate = 44100;

// Pulses at `hz` through a two-pole resonance at `formantHz` (bandwidth 120 Hz).
std::vector<float> voicedSound(double hz, double formantHz, double seconds) {
    const double r = std::exp(-std::numbers::pi * 120.0 / kRate);
    const double a1 = 2 * r * std::cos(2 * std::numbers::pi * formantHz / kRate), a2 = -r * r;
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    double y1 = 0, y2 = 0, phase = 0;
    for (float& s : out) {
        phase += hz / kRate;
        const double pulse = phase >= 1 ? 1.0 : 0.0;
        phase -= std::floor(phase);
        const double y = pulse + a1 * y1 + a2 * y2;
        y2 = y1, y1 = y;
        s = static_cast<float>(0.05 * y);
    }
    return out;
}

double levelAt(const std::vector<float>& x, double hz) {
    double re = 0, im = 0;
    const std::size_t from = x.size() / 4, to = 3 * x.size() / 4;  // away from the edges
    for (std::size_t i = from; i < to; ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
        re += x[i] * std::cos(phase);
        im += x[i] * std::sin(phase);
    }
    return std::hypot(re, im);
}

// The harmonic of `hz` that is loudest: where the spectral envelope peaks, as the ear samples it.
int loudestHarmonic(const std::vector<float>& x, double hz) {
    int best = 1;
    for (int k = 2; k * hz < 6000; ++k) if (levelAt(x, k * hz) > levelAt(x, best * hz)) best = k;
    return best;
}

double medianPitch(const std::vector<float>& x, double maxHz) {
    std::vector<double> voiced;
    for (const double hz : assetgen::trackPitch(x, kRate, 70, maxHz).hz) if (hz > 0) voiced.push_back(hz);
    if (voiced.empty()) return 0;
    std::nth_element(voiced.begin(), voiced.begin() + static_cast<long>(voiced.size() / 2), voiced.end());
    return voiced[voiced.size() / 2];
}

double cents(double hz, double reference) { return 1200 * std::log2(hz / reference); }

std::vector<float> resing(const std::vector<float>& speech, double hz, double stretch, double formantShift) {
    const assetgen::PitchTrack pitch = assetgen::trackPitch(speech, kRate, 70, 500);
    assetgen::Resynthesis how;
    how.length = static_cast<std::size_t>(static_cast<double>(speech.size()) * stretch);
    how.sourceAt = [stretch](double t) { return t / stretch; };
    how.hzAt = [hz](double) { return hz; };
    how.formantShift = formantShift;
    return assetgen::overlapAdd(speech, assetgen::pitchMarks(speech, pitch, kRate), how, kRate);
}

}  // namespace

TEST(PitchTracking, FindsTheFundamentalEvenWhereAnOvertoneDominates) {
    struct Case { double hz, formantHz; };
    // A resonance on the second or third harmonic is the classic octave (or fifth) trap.
    for (const Case c : {Case{150, 1200}, Case{150, 300}, Case{200, 600}, Case{110, 220}, Case{320, 900}}) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz, formant " + std::to_string(c.formantHz));
        EXPECT_NEAR(cents(medianPitch(voicedSound(c.hz, c.formantHz, 0.5), 500), c.hz), 0, 10);
    }
    EXPECT_EQ(medianPitch(std::vector<float>(kRate / 2, 0.0f), 500), 0) << "silence has no pitch";
}

TEST(OverlapAdd, MovesThePitchToTheTargetAndLeavesTheFormantWhereItWas) {
    const std::vector<float> speech = voicedSound(150, 1200, 0.6);
    for (const double target : {110.0, 220.0, 330.0, 440.0, 660.0}) {
        SCOPED_TRACE(target);
        const std::vector<float> sung = resing(speech, target, 1, 1);
        EXPECT_NEAR(cents(medianPitch(sung, 1000), target), 0, 10);
        // Resampling would carry the formant to 1200 * target / 150 Hz.
        EXPECT_EQ(loudestHarmonic(sung, target), std::lround(1200 / target)) << "the formant moved";
    }
}

TEST(OverlapAdd, StretchesTimeWithoutMovingPitchOrFormant) {
    const std::vector<float> speech = voicedSound(180, 900, 0.4);
    const std::vector<float> sung = resing(speech, 262, 3, 1);
    EXPECT_EQ(sung.size(), speech.size() * 3);
    EXPECT_NEAR(cents(medianPitch(sung, 1000), 262), 0, 10);
    EXPECT_EQ(loudestHarmonic(sung, 262), std::lround(900 / 262.0));
    // Sounding throughout: no stretch of the output falls silent.
    for (std::size_t i = 2205; i + 2205 < sung.size(); i += 441) {
        double e = 0;
        for (std::size_t j = i; j < i + 441; ++j) e += sung[j] * sung[j];
        EXPECT_GT(e, 1e-6) << "silent at " << i;
    }
}

TEST(OverlapAdd, AFormantShiftMovesTheEnvelopeButNotThePitch) {
    const std::vector<float> speech = voicedSound(150, 1000, 0.6);
    const std::vector<float> shifted = resing(speech, 200, 1, 1.4);
    EXPECT_NEAR(cents(medianPitch(shifted, 1000), 200), 0, 10);
    EXPECT_EQ(loudestHarmonic(shifted, 200), 7) << "1000 Hz * 1.4 is the 7th harmonic of 200 Hz";
}
