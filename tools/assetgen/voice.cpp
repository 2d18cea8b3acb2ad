#include "voice.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "audio.h"

namespace assetgen {

namespace {

std::mutex synthMutex;
std::vector<short>* capture = nullptr;
int synthRate = 0;

int collect(short* samples, int count, espeak_EVENT*) {
    if (samples && capture) {
        capture->insert(capture->end(), samples, samples + count);
    }
    return 0;
}

void startSynthesiser() {
    if (synthRate) {
        return;
    }
    espeak_ng_InitializePath(nullptr);
    if (espeak_ng_Initialize(nullptr) != ENS_OK ||
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
        throw std::runtime_error("the speech synthesiser cannot start (espeak-ng-data missing?)");
    }
    espeak_SetSynthCallback(collect);
    synthRate = espeak_ng_GetSampleRate();
}

std::vector<float> say(const std::string& text, int rate) {
    std::vector<short> raw;
    capture = &raw;
    espeak_ng_SetParameter(espeakRATE, rate, 0);
    espeak_ng_SetParameter(espeakRANGE, 0, 0);  // monotone: the tuning below sets the note
    espeak_ng_SetParameter(espeakPITCH, 60, 0);
    espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_ng_Synchronize();
    capture = nullptr;
    std::vector<float> out(raw.size());
    std::transform(raw.begin(), raw.end(), out.begin(), [](short s) { return s / 32768.0f; });
    // Keep only the spoken part: the synthesiser pads with silence.
    const auto loud = [](float s) { return std::fabs(s) > 0.01f; };
    const auto first = std::find_if(out.begin(), out.end(), loud);
    const auto last = std::find_if(out.rbegin(), out.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

// Fundamental frequency by autocorrelation over the loudest part of the word.
double pitchOf(const std::vector<float>& samples, int rate) {
    const int minLag = rate / 500, maxLag = rate / 70;
    const std::size_t window = static_cast<std::size_t>(rate / 10);
    if (samples.size() < window + static_cast<std::size_t>(maxLag)) {
        return 0;
    }
    std::size_t best = 0;
    double bestEnergy = -1;
    for (std::size_t start = 0; start + window + maxLag < samples.size(); start += window / 2) {
        double e = 0;
        for (std::size_t i = start; i < start + window; ++i) e += samples[i] * samples[i];
        if (e > bestEnergy) {
            bestEnergy = e;
            best = start;
        }
    }
    int bestLag = 0;
    double bestScore = 0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double score = 0;
        for (std::size_t i = best; i < best + window; ++i) score += samples[i] * samples[i + lag];
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
        }
    }
    return bestLag ? static_cast<double>(rate) / bestLag : 0;
}

}  // namespace

std::vector<float> singWord(const std::string& voiceName, const SungWord& word) {
    std::vector<float> spoken;
    double f0 = 0;
    {
        const std::lock_guard lock(synthMutex);
        startSynthesiser();
        if (espeak_ng_SetVoiceByName(voiceName.c_str()) != ENS_OK) {
            throw std::runtime_error("unknown voice \"" + voiceName + "\"");
        }
        spoken = say(word.text, espeakRATE_NORMAL);
        f0 = pitchOf(spoken, synthRate);
        if (spoken.empty() || f0 <= 0) {
            return {};
        }
        // Replaying at `ratio` speed both tunes the word and shortens it, so speak it at the
        // rate that makes the tuned word fill its note.
        const double ratio = word.frequency / f0;
        const double spokenSeconds = static_cast<double>(spoken.size()) / synthRate;
        const double rate = espeakRATE_NORMAL * spokenSeconds / (word.seconds * ratio);
        spoken = say(word.text, std::clamp(static_cast<int>(rate), espeakRATE_MINIMUM, espeakRATE_MAXIMUM));
    }
    const double step = word.frequency / f0 * synthRate / kSampleRate;
    std::vector<float> out;
    for (double pos = 0; pos + 1 < static_cast<double>(spoken.size()); pos += step) {
        const std::size_t i = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i));
        out.push_back(spoken[i] * (1 - frac) + spoken[i + 1] * frac);
    }
    return out;
}

}  // namespace assetgen
