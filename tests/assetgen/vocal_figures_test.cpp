// How well the game's own recipes are sung, measured on the vocal alone: pitch, legato, formants
// that stay put, and timing. The tracker here is independent of the generator's analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <thread>

#include "music.h"
#include "voice.h"

namespace {

namespace fs = std::filesystem;
constexpr double kRate = assetgen::kSampleRate;
constexpr double kHop = 0.01;

double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// YIN over one frame at `centre`, searching periods from a ninth below to a ninth above the octaves
// either side of `expected`, so an octave slip shows instead of being searched away.
std::optional<double> pitchAt(const std::vector<float>& x, double centre, double expected, float floorLevel) {
    const int minLag = static_cast<int>(kRate / (expected * 2.25));
    const int maxLag = static_cast<int>(kRate / (expected / 2.25)) + 1;
    const int window = std::max(maxLag, static_cast<int>(0.012 * kRate));
    const long first = std::lround(centre * kRate) - (window + maxLag) / 2;
    if (first < 0 || first + window + maxLag >= static_cast<long>(x.size())) return std::nullopt;
    const float* s = x.data() + first;
    double energy = 0;
    for (int j = 0; j < window; ++j) energy += s[j] * s[j];
    if (std::sqrt(energy / window) < floorLevel) return std::nullopt;
    std::vector<double> d(static_cast<std::size_t>(maxLag) + 2, 1.0);
    double running = 0;
    for (int lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (int j = 0; j < window; ++j) {
            const double diff = s[j] - s[j + lag];
            sum += diff * diff;
        }
        running += sum;
        d[static_cast<std::size_t>(lag)] = running > 0 ? sum * lag / running : 1.0;
    }
    for (int lag = std::max(minLag, 2); lag <= maxLag; ++lag) {
        const std::size_t l = static_cast<std::size_t>(lag);
        if (d[l] < 0.2 && d[l] <= d[l - 1] && d[l] <= d[l + 1]) {
            const double a = d[l - 1], b = d[l], c = d[l + 1];
            const double shift = (a - 2 * b + c) > 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
            return kRate / (lag + shift);
        }
    }
    return std::nullopt;
}

// Where the spectral envelope sits between 1 and 4 kHz (second and third formants), in log2 Hz:
// the harmonics' levels are joined into an envelope, whose amplitude-weighted mean log frequency
// is taken. Read from harmonics, it does not depend on how densely the note samples the envelope.
double envelopePosition(const std::vector<float>& x, double centre, double f0) {
    const int n = 4096;
    const long first = std::lround(centre * kRate) - n / 2;
    if (first < 0 || first + n >= static_cast<long>(x.size()) || f0 > 1000) return 0;
    // dB at each harmonic from the first at or above 1 kHz (below it the note's own fundamental,
    // which the voice may reinforce, would lean on the band's edge).
    const int firstHarmonic = static_cast<int>(std::ceil(1000 / f0));
    std::vector<double> level;
    for (int k = firstHarmonic; k * f0 < 4000 + f0; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / n);
            const double phase = 2 * std::numbers::pi * k * f0 * j / kRate;
            re += w * x[static_cast<std::size_t>(first + j)] * std::cos(phase);
            im -= w * x[static_cast<std::size_t>(first + j)] * std::sin(phase);
        }
        level.push_back(20 * std::log10(std::hypot(re, im) + 1e-9));
    }
    double weighted = 0, total = 0;
    for (int step = 0; step <= 40; ++step) {
        const double logHz = std::log2(1000.0) + 2.0 * step / 40;
        const double k = std::max(0.0, std::exp2(logHz) / f0 - firstHarmonic);  // index into `level`
        const std::size_t below = static_cast<std::size_t>(k);
        if (below + 1 >= level.size()) break;
        const double db = level[below] + (k - static_cast<double>(below)) * (level[below + 1] - level[below]);
        const double amplitude = std::pow(10.0, db / 20);
        weighted += amplitude * logHz;
        total += amplitude;
    }
    return total > 0 ? weighted / total : 0;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    if (n < 3) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

struct Figures {
    int notes = 0, inTune = 0, octaveOff = 0;
    int heldNotes = 0, heldSteady = 0;
    long heldFrames = 0, heldVoiced = 0;
    int words = 0, onTime = 0;
    double worstOnset = 0;
    std::string worstWord;
    // Per track and word: (log2 note pitch, envelope position) of each note, for the within-word correlation.
    std::map<std::string, std::vector<std::pair<double, double>>> envelope;

    void add(const Figures& o) {
        notes += o.notes, inTune += o.inTune, octaveOff += o.octaveOff;
        heldNotes += o.heldNotes, heldSteady += o.heldSteady;
        heldFrames += o.heldFrames, heldVoiced += o.heldVoiced;
        words += o.words, onTime += o.onTime;
        if (o.worstOnset > worstOnset) worstOnset = o.worstOnset, worstWord = o.worstWord;
        for (const auto& [text, points] : o.envelope) {
            auto& mine = envelope[text];
            mine.insert(mine.end(), points.begin(), points.end());
        }
    }

    // Pitch against envelope position across notes of the same word (so the vowel is the same),
    // each word's own means taken out.
    double formantCorrelation() const {
        std::vector<double> pitch, position;
        for (const auto& [text, points] : envelope) {
            if (points.size() < 2) continue;
            double mp = 0, mc = 0;
            for (const auto& [p, c] : points) mp += p, mc += c;
            mp /= static_cast<double>(points.size()), mc /= static_cast<double>(points.size());
            for (const auto& [p, c] : points) {
                pitch.push_back(p - mp);
                position.push_back(c - mc);
            }
        }
        return correlation(pitch, position);
    }
};

Figures measure(const assetgen::Vocal& vocal, const std::string& track) {
    Figures f;
    float loudest = 0;
    for (const float s : vocal.samples) loudest = std::max(loudest, std::fabs(s));
    const float floorLevel = loudest * 0.01f;  // -40 dB: quieter than this is silence
    for (const assetgen::VocalWord& w : vocal.words) {
        std::vector<double> all;
        for (double t = w.start; t < w.start + w.seconds; t += kHop) {
            if (const auto p = pitchAt(vocal.samples, t, w.frequency, floorLevel)) all.push_back(cents(*p, w.frequency));
        }
        ++f.notes;
        if (!all.empty()) {
            std::nth_element(all.begin(), all.begin() + static_cast<long>(all.size() / 2), all.end());
            const double median = all[all.size() / 2];
            if (std::fabs(median) <= 30) ++f.inTune;
            if (std::fabs(std::fabs(median) - 1200) <= 100) ++f.octaveOff;
        }
        if (w.seconds >= 0.25) {
            ++f.heldNotes;
            int frames = 0, voiced = 0, steady = 0;
            for (double t = w.start + 0.2 * w.seconds; t <= w.start + 0.8 * w.seconds; t += kHop) {
                ++frames;
                if (const auto p = pitchAt(vocal.samples, t, w.frequency, floorLevel)) {
                    ++voiced;
                    if (std::fabs(cents(*p, w.frequency)) <= 50) ++steady;
                }
            }
            f.heldFrames += frames, f.heldVoiced += voiced;
            if (steady >= 0.9 * frames) ++f.heldSteady;
            double position = 0;
            int read = 0;
            for (const double at : {0.4, 0.5, 0.6}) {
                const double t = w.start + at * w.seconds;
                if (const auto p = pitchAt(vocal.samples, t, w.frequency, floorLevel)) {
                    if (const double e = envelopePosition(vocal.samples, t, *p); e > 0) position += e, ++read;
                }
            }
            if (read) f.envelope[track + " " + w.text].emplace_back(std::log2(w.frequency), position / read);
        }
        // Onset: the first 5 ms of the word's own render above a tenth of its loudest, against the
        // written time (the render starts `lead` before it).
        const std::size_t block = static_cast<std::size_t>(0.005 * kRate);
        std::vector<double> rms;
        for (std::size_t i = 0; i + block <= w.samples.size(); i += block) {
            double e = 0;
            for (std::size_t j = i; j < i + block; ++j) e += w.samples[j] * w.samples[j];
            rms.push_back(std::sqrt(e / static_cast<double>(block)));
        }
        ++f.words;
        const double top = rms.empty() ? 0 : *std::max_element(rms.begin(), rms.end());
        const auto onset = std::find_if(rms.begin(), rms.end(), [&](double r) { return top > 0 && r >= 0.1 * top; });
        const double late = onset == rms.end() ? w.seconds : static_cast<double>(onset - rms.begin()) * 0.005 - w.lead;
        if (std::fabs(late) <= 0.03) ++f.onTime;
        if (std::fabs(late) > f.worstOnset) {
            f.worstOnset = std::fabs(late);
            f.worstWord = "\"" + w.text + "\" at " + std::to_string(w.start) + " s in " + track;
        }
    }
    return f;
}

double share(long part, long whole) { return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 100.0; }

void print(const std::string& name, const Figures& f) {
    std::printf("%-24s notes %4d  in tune %5.1f%%  octave %d  held %3d voiced %5.1f%% steady %5.1f%%  "
                "formant r %+.2f  on time %5.1f%% (worst %3.0f ms)\n",
                name.c_str(), f.notes, share(f.inTune, f.notes), f.octaveOff, f.heldNotes,
                share(f.heldVoiced, f.heldFrames), share(f.heldSteady, f.heldNotes), f.formantCorrelation(),
                share(f.onTime, f.words), f.worstOnset * 1000);
}

std::vector<fs::path> sungTracks() {
    std::vector<fs::path> tracks;
    for (const auto& e : fs::recursive_directory_iterator(ASSETS_DIR)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".track.json") && assetgen::readJson(e.path()).contains("words")) tracks.push_back(e.path());
    }
    std::sort(tracks.begin(), tracks.end());
    return tracks;
}

}  // namespace

TEST(SungVoice, EveryRecipeIsSungInTuneLegatoOnTimeWithFormantsInPlace) {
    const std::vector<fs::path> tracks = sungTracks();
    ASSERT_FALSE(tracks.empty());
    std::vector<Figures> figures(tracks.size());
    std::vector<std::string> errors(tracks.size());
    std::atomic<std::size_t> next = 0;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < tracks.size();) {
            try {
                figures[i] = measure(assetgen::renderVocal(tracks[i]), tracks[i].string());
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    // Song by song: the folder under the assets, with each track of a folder of music shown alone.
    std::map<std::string, Figures> songs;
    Figures all;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        ASSERT_EQ(errors[i], "") << tracks[i];
        const fs::path rel = fs::relative(tracks[i], ASSETS_DIR);
        songs[rel.begin()->string()].add(figures[i]);
        if (rel.string().find("/sfx/") == std::string::npos) print(rel.string(), figures[i]);
        all.add(figures[i]);
    }
    for (const auto& [song, f] : songs) print(song, f);
    print("all", all);

    EXPECT_GE(share(all.inTune, all.notes), 98.0);
    EXPECT_EQ(all.octaveOff, 0);
    EXPECT_GE(share(all.heldVoiced, all.heldFrames), 85.0);
    EXPECT_GE(share(all.heldSteady, all.heldNotes), 80.0);
    EXPECT_LT(all.formantCorrelation(), 0.5) << "the formants follow the pitch";
    EXPECT_EQ(all.onTime, all.words) << "worst onset " << all.worstOnset * 1000 << " ms from its written time: " << all.worstWord;
}

// The same words sung up the range: their envelope stays where it is (resampling would carry it
// up by the pitch's ratio, two octaves across this sweep).
TEST(SungVoice, TheSameWordKeepsItsFormantsAcrossTwoOctaves) {
    const double pitches[] = {196, 262, 330, 392, 523, 659, 784};
    std::vector<double> pitch, position;
    for (const char* text : {"round", "star", "go", "bee", "hello"}) {
        std::vector<double> mine;
        for (const double hz : pitches) {
            const std::vector<float> sung = assetgen::singWord("slt", {text, hz, 1.0}).samples;
            double sum = 0;
            int read = 0;
            for (const double t : {0.4, 0.5, 0.6}) {
                if (const auto p = pitchAt(sung, t, hz, 0.001f)) {
                    if (const double e = envelopePosition(sung, t, *p); e > 0) sum += e, ++read;
                }
            }
            ASSERT_GT(read, 0) << text << " at " << hz << " Hz is not voiced in its middle";
            mine.push_back(sum / read);
        }
        // Two octaves apart, the envelope moves by less than a quarter (resampling: by four times);
        // between, no note strays by more than a third (sparse harmonics read the envelope roughly).
        EXPECT_LT(std::fabs(mine.back() - mine.front()), std::log2(1.25)) << text;
        std::vector<double> sorted = mine;
        std::sort(sorted.begin(), sorted.end());
        const double middle = sorted[sorted.size() / 2];
        for (std::size_t i = 0; i < mine.size(); ++i) {
            EXPECT_LT(std::fabs(mine[i] - middle), std::log2(1.35)) << text << " at " << pitches[i] << " Hz";
            pitch.push_back(std::log2(pitches[i]));
            position.push_back(mine[i] - middle);
        }
        std::printf("%-6s envelope at 196..784 Hz:", text);
        for (const double m : mine) std::printf(" %4.0f", std::exp2(m));
        std::printf(" Hz\n");
    }
    const double r = correlation(pitch, position);
    std::printf("pitch against envelope position over the sweep: r %+.2f\n", r);
    EXPECT_LT(r, 0.5);
}
