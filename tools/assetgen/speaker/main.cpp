// assetgen-voice: sings one word and writes it to standard output, for the resource generator.
//
//     assetgen-voice VOICE TEXT FREQUENCY SECONDS
//
// Output: the synthesiser's sample rate (int32), the word's measured pitch in Hz (double), the
// sample count (uint64) and the samples (float, mono), the word said at the rate that makes it
// fill its note once tuned to FREQUENCY. Exit status 2: unknown voice; 1: bad arguments.
//
// A process of its own per word, because the synthesiser carries state from one utterance to the
// next (its pitch flutter, its waveform phase): a word would come out a little different after
// each other word, and the generator sings on several threads in no fixed order.
#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<short>* capture = nullptr;
int synthRate = 0;

int collect(short* samples, int count, espeak_EVENT*) {
    if (samples && capture) {
        capture->insert(capture->end(), samples, samples + count);
    }
    return 0;
}

void startSynthesiser() {
    espeak_ng_InitializePath(nullptr);
    if (espeak_ng_Initialize(nullptr) != ENS_OK ||
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) {
        std::fprintf(stderr, "assetgen-voice: the speech synthesiser cannot start (espeak-ng-data missing?)\n");
        std::exit(3);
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


int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: assetgen-voice VOICE TEXT FREQUENCY SECONDS\n");
        return 1;
    }
    const std::string voiceName = argv[1], text = argv[2];
    const double frequency = std::atof(argv[3]), seconds = std::atof(argv[4]);
    startSynthesiser();
    if (espeak_ng_SetVoiceByName(voiceName.c_str()) != ENS_OK) {
        return 2;
    }
    std::vector<float> spoken = say(text, espeakRATE_NORMAL);
    const double f0 = pitchOf(spoken, synthRate);
    if (!spoken.empty() && f0 > 0 && frequency > 0 && seconds > 0) {
        // Replaying at `ratio` speed both tunes the word and shortens it, so speak it at the
        // rate that makes the tuned word fill its note.
        const double ratio = frequency / f0;
        const double spokenSeconds = static_cast<double>(spoken.size()) / synthRate;
        const double rate = espeakRATE_NORMAL * spokenSeconds / (seconds * ratio);
        spoken = say(text, std::clamp(static_cast<int>(rate), espeakRATE_MINIMUM, espeakRATE_MAXIMUM));
    }
    const std::int32_t sampleRate = synthRate;
    const std::uint64_t count = spoken.size();
    const bool written = std::fwrite(&sampleRate, sizeof sampleRate, 1, stdout) == 1 &&
                         std::fwrite(&f0, sizeof f0, 1, stdout) == 1 && std::fwrite(&count, sizeof count, 1, stdout) == 1 &&
                         std::fwrite(spoken.data(), sizeof(float), spoken.size(), stdout) == spoken.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
