/*
 * Synthesises a sound effect from a JSON recipe. synthesiseEffect reads and checks all layers
 * first, sizes one buffer for the latest ending, lets renderLayer add the layers into it and fades
 * both ends. Within a layer, an oscillator or noise source runs through a low-pass, a high-pass
 * and an envelope, sample by sample. The target loudness is only handed back with the audio, not
 * applied here.
 */
#include "sfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

// Times are in seconds and frequencies in Hz. vibratoDepth is in semitones, as renderLayer divides
// it by 12 to get octaves. Zero switches off decay, lowpass, highpass and vibratoDepth.
struct Layer {
    std::string wave = "sine";
    double start = 0, length = 0.1;
    double freq = 440, freqEnd = 0;
    double attack = 0.003, decay = 0, release = 0.02;
    double gain = 1;
    double vibratoRate = 0, vibratoDepth = 0;
    double lowpass = 0, highpass = 0;
    std::vector<std::vector<double>> partials;  // [ratio, amplitude] pairs
    unsigned seed = 1;
};

Layer readLayer(const nlohmann::json& j, unsigned index, const fs::path& file) {
    if (!j.is_object()) {
        throw SourceError(file, "every layer must be an object");
    }
    Layer l;
    l.wave = jsonValue<std::string>(j, "wave", l.wave, file);
    l.start = jsonValue<double>(j, "start", l.start, file);
    l.length = jsonValue<double>(j, "length", l.length, file);
    l.freq = jsonValue<double>(j, "freq", l.freq, file);
    // Falls back to the freq just read, not to the field's own default, so a layer without freqEnd
    // holds its pitch. freq must be read first.
    l.freqEnd = jsonValue<double>(j, "freqEnd", l.freq, file);
    l.attack = jsonValue<double>(j, "attack", l.attack, file);
    l.decay = jsonValue<double>(j, "decay", l.decay, file);
    l.release = jsonValue<double>(j, "release", l.release, file);
    l.gain = jsonValue<double>(j, "gain", l.gain, file);
    l.vibratoRate = jsonValue<double>(j, "vibratoRate", l.vibratoRate, file);
    l.vibratoDepth = jsonValue<double>(j, "vibratoDepth", l.vibratoDepth, file);
    l.lowpass = jsonValue<double>(j, "lowpass", l.lowpass, file);
    l.highpass = jsonValue<double>(j, "highpass", l.highpass, file);
    l.partials = jsonValue<std::vector<std::vector<double>>>(j, "partials", {{1.0, 1.0}}, file);
    // Layers without a seed get 1, 2, 3 by position, so their noise differs within one effect but
    // is the same on each build.
    l.seed = jsonValue<unsigned>(j, "seed", index + 1, file);
    static const char* const waves[] = {"sine", "triangle", "square", "saw", "noise"};
    if (std::find(std::begin(waves), std::end(waves), l.wave) == std::end(waves)) {
        throw SourceError(file, "unknown wave \"" + l.wave + "\" (sine, triangle, square, saw, noise)");
    }
    // renderLayer divides by length and raises freqEnd / freq to a power, so none of them may be
    // zero or negative.
    if (l.length <= 0 || l.start < 0 || l.freq <= 0 || l.freqEnd <= 0 || l.length > 30) {
        throw SourceError(file, "a layer needs start >= 0, 0 < length <= 30 and positive frequencies");
    }
    for (const auto& p : l.partials) {
        if (p.size() != 2) {
            throw SourceError(file, "partials are [ratio, amplitude] pairs");
        }
    }
    return l;
}

// The phase counts whole cycles, and only its fraction matters: 2.25 gives p = 0.25, where the
// sine is at 1 and the triangle at 0. Square and saw peak at 0.6 instead of 1. A name not tested
// here is drawn as a sine.
double waveAt(const std::string& wave, double phase) {
    const double p = phase - std::floor(phase);
    if (wave == "triangle") return 4.0 * std::fabs(p - 0.5) - 1.0;
    if (wave == "square") return p < 0.5 ? 0.6 : -0.6;
    if (wave == "saw") return 0.6 * (2.0 * p - 1.0);
    return std::sin(2.0 * std::numbers::pi * p);
}

void renderLayer(const Layer& l, std::vector<float>& out) {
    // Samples are added to out from first on, so layers may overlap. The buffer must already reach
    // first + count; synthesiseEffect sees to that.
    const std::size_t first = static_cast<std::size_t>(l.start * kSampleRate);
    const std::size_t count = static_cast<std::size_t>(l.length * kSampleRate);
    // Smoothing factors of one-pole filters. With lowpass off, 1.0 makes low equal to the input;
    // with highpass off, 0.0 keeps high at zero, so the subtraction below changes nothing.
    const double lowA = l.lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * l.lowpass / kSampleRate) : 1.0;
    const double highA = l.highpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * l.highpass / kSampleRate) : 0.0;
    std::vector<double> phases(l.partials.size(), 0.0);
    std::uint32_t noise = l.seed * 2654435761u + 1;
    double low = 0, high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = t / l.length;
        // Glides are exponential so a chirp sounds even across octaves.
        double freq = l.freq * std::pow(l.freqEnd / l.freq, progress);
        if (l.vibratoDepth > 0) {
            freq *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2.0 * std::numbers::pi * l.vibratoRate * t));
        }
        double x = 0;
        if (l.wave == "noise") {
            // The generator wraps modulo 2^32 by unsigned arithmetic. Its upper 24 bits divided by
            // 2^23, less 1, give values from -1 up to just below 1.
            noise = noise * 1664525u + 1013904223u;
            x = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
        } else {
            for (std::size_t k = 0; k < l.partials.size(); ++k) {
                // The phase is accumulated step by step, because freq changes during glides and
                // vibrato; multiplying the current freq by t would make the phase jump.
                phases[k] += freq * l.partials[k][0] / kSampleRate;
                x += l.partials[k][1] * waveAt(l.wave, phases[k]);
            }
        }
        low += lowA * (x - low);
        // high follows the slow part of the signal, and taking it away from low leaves the part
        // above the highpass frequency.
        high += highA * (low - high);
        // The floor avoids dividing by a zero attack. Release needs none: left is above zero for
        // every sample, so a release of 0 never enters its branch.
        double env = std::min(1.0, t / std::max(l.attack, 1e-4));
        if (l.decay > 0) env *= std::exp(-t / l.decay);
        const double left = l.length - t;
        if (left < l.release) env *= left / l.release;
        out[first + i] += static_cast<float>((low - high) * env * l.gain);
    }
}

}  // namespace

MadeSound synthesiseEffect(const fs::path& recipeFile) {
    const nlohmann::json recipe = readJson(recipeFile);
    if (!recipe.contains("layers") || !recipe["layers"].is_array() || recipe["layers"].empty()) {
        throw SourceError(recipeFile, "needs a non-empty \"layers\" list");
    }
    std::vector<Layer> layers;
    double end = 0;
    for (const auto& j : recipe["layers"]) {
        layers.push_back(readLayer(j, static_cast<unsigned>(layers.size()), recipeFile));
        end = std::max(end, layers.back().start + layers.back().length);
    }
    Audio audio;
    // The 0.02 s tail and the extra sample leave room past the end of the last layer, whatever the
    // truncation of start and length does.
    audio.samples.assign(static_cast<std::size_t>((end + 0.02) * kSampleRate) + 1, 0.0f);
    for (const Layer& l : layers) {
        renderLayer(l, audio.samples);
    }
    fadeIn(audio, 0.002);
    fadeOut(audio, 0.005);
    return {std::move(audio), jsonValue<double>(recipe, "loudness", kEffectLoudness, recipeFile)};
}

}  // namespace assetgen
