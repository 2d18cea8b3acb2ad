#include "voice.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>

#include "audio.h"
#include "util.h"
#include "voice_psola.h"

extern char** environ;

namespace assetgen {

namespace {

// Voice names a recipe may use, and the synthesiser's voice each stands for.
struct VoiceEntry {
    const char* name;
    const char* festivalVoice;
    const char* dataFile;  // hashed into the voice's identity
};
const VoiceEntry kVoices[] = {
    {"slt", "voice_cmu_us_slt_arctic_hts",
     "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice"},
};
// Words the synthesiser reads otherwise than they are sung (an article, letters spelt out one by
// one, a letter name it knows no vowel in), and how to spell them for it.
const std::pair<const char*, const char*> kSaidAs[] = {
    {"A", "ay"}, {"aitch", "aych"}, {"brr", "burr"}, {"grr", "gurr"},
};
const char* const kSynthesiser = "/usr/bin/festival";
const char* const kLexicon = "/usr/share/festival/dicts/cmu/cmudict-0.4.out";

// Said by the synthesiser for every word (its voice chosen before): the wave at our rate, then each
// phone's name, whether it is a vowel and when it ends, then "done" (after "error" if the word
// could not be said, so the reply always ends). Output is flushed so the reply arrives at once.
const char* const kScript = R"scm(
(define (assetgen.say text path)
  (unwind-protect
    (let ((u (SynthText text)))
      (utt.wave.resample u 44100)
      (utt.save.wave u path 'riff)
      (mapcar (lambda (s) (format t "%s %s %f\n" (item.name s) (item.feat s "ph_vc") (item.feat s "end")))
              (utt.relation.items u 'Segment)))
    (format t "error\n"))
  (format t "done\n")
  (fflush nil))
)scm";

struct Phone {
    std::string name;
    bool vowel = false;
    double start = 0, end = 0;  // samples
};

// A word as spoken, with what the singing needs of it, analysed once.
struct Spoken {
    std::vector<float> samples;
    std::vector<Phone> phones;  // without the silences around the word
    std::vector<PitchMark> marks;
};

// A vowel's breathy or fading edges would buzz or drone if stretched: only its voiced core at full
// voice (periods at least a quarter as strong as its strongest) counts as the vowel; the edges are
// sung as they are spoken, like consonants.
std::vector<Phone> voicedVowels(const std::vector<Phone>& phones, const std::vector<PitchMark>& marks,
                                const std::vector<float>& samples) {
    const auto strength = [&](const PitchMark& m) {
        double e = 0;
        const long from = std::max(0L, static_cast<long>(m.position - m.period / 2));
        const long to = std::min(static_cast<long>(samples.size()), static_cast<long>(m.position + m.period / 2));
        for (long i = from; i < to; ++i) e += samples[static_cast<std::size_t>(i)] * samples[static_cast<std::size_t>(i)];
        return to > from ? e / static_cast<double>(to - from) : 0.0;
    };
    std::vector<Phone> out;
    for (const Phone& p : phones) {
        double strongest = 0;
        for (const PitchMark& m : marks) {
            if (m.voiced && m.position >= p.start && m.position < p.end) strongest = std::max(strongest, strength(m));
        }
        double first = p.end, last = p.start;
        for (const PitchMark& m : marks) {
            if (m.voiced && m.position >= p.start && m.position < p.end && strength(m) >= 0.25 * strongest) {
                first = std::min(first, m.position);
                last = std::max(last, m.position + m.period);
            }
        }
        last = std::min(last, p.end);
        if (!p.vowel || first >= last) {
            out.push_back(p);
            continue;
        }
        if (first > p.start) out.push_back({p.name, false, p.start, first});
        out.push_back({p.name, true, first, last});
        if (last < p.end) out.push_back({p.name, false, last, p.end});
    }
    return out;
}

std::vector<float> readWave(const fs::path& file) {
    const std::string bytes = readFile(file);
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                                                  static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8; };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        throw std::runtime_error("the speech synthesiser wrote no wave");
    }
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = u32(at + 4), body = at + 8;
        if (body + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            formatOk = u16(body) == 1 && u16(body + 2) == 1 && u32(body + 4) == kSampleRate && u16(body + 14) == 16;
        } else if (id == "data" && formatOk) {
            std::vector<float> samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<float>(static_cast<std::int16_t>(u16(body + 2 * i))) / 32768.0f;
            }
            return samples;
        }
        at = body + size + (size & 1);
    }
    throw std::runtime_error("the speech synthesiser wrote a wave of an unexpected format");
}

// The word alone (the silences around it dropped, phone times following), with its pitch marks.
Spoken analyse(std::vector<float> samples, std::vector<Phone> phones) {
    std::erase_if(phones, [](const Phone& p) { return p.name == "pau" && !p.vowel; });
    Spoken spoken;
    const double size = static_cast<double>(samples.size());
    if (phones.empty() || phones.front().start >= size) return spoken;
    const double first = std::floor(phones.front().start);
    const double last = std::max(first, std::min(phones.back().end, size));
    spoken.samples.assign(samples.begin() + static_cast<long>(first), samples.begin() + static_cast<long>(last));
    for (Phone& p : phones) {
        p.start = std::min(p.start - first, last - first);
        p.end = std::min(p.end - first, last - first);
    }
    spoken.marks = pitchMarks(spoken.samples, trackPitch(spoken.samples, kSampleRate, 70, 500), kSampleRate);
    spoken.phones = voicedVowels(phones, spoken.marks, spoken.samples);
    return spoken;
}

std::string schemeString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    return out + "\"";
}

// One synthesiser process for the whole run, started on first use: its start-up costs more than
// a word. Words are said one at a time and kept, so each distinct text is said once.
class Synthesiser {
public:
    static Synthesiser& shared() {
        static Synthesiser instance;
        return instance;
    }

    Spoken say(const std::string& festivalVoice, const std::string& text) {
        const std::string key = festivalVoice + '\n' + text;
        std::vector<float> samples;
        std::vector<Phone> phones;
        {
            std::lock_guard lock(mutex_);
            if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
            start();
            const fs::path wave = folder_ / "word.wav";
            std::string command;
            if (festivalVoice != voice_) command = "(" + festivalVoice + ")\n";
            voice_ = festivalVoice;
            command += "(assetgen.say " + schemeString(text) + " " + schemeString(wave.string()) + ")\n";
            if (std::fputs(command.c_str(), toChild_) < 0 || std::fflush(toChild_) != 0) fail();
            bool failed = false;
            char line[256];
            double previousEnd = 0;
            for (;;) {
                if (!std::fgets(line, sizeof line, fromChild_)) fail();
                if (!std::strcmp(line, "done\n")) break;
                if (!std::strcmp(line, "error\n")) failed = true;
                char name[64], vc[8];
                double end = 0;
                if (std::sscanf(line, "%63s %7s %lf", name, vc, &end) != 3) continue;  // the synthesiser's own chatter
                phones.push_back({name, vc[0] == '+', previousEnd * kSampleRate, end * kSampleRate});
                previousEnd = end;
            }
            if (failed) throw std::runtime_error("the speech synthesiser could not say \"" + text + "\"");
            samples = readWave(wave);
        }
        // The analysis is the slow part and needs no synthesiser: other threads may use it meanwhile.
        // Two threads asking for the same new word both analyse it, alike; the first result is kept.
        Spoken spoken = analyse(std::move(samples), std::move(phones));
        std::lock_guard lock(mutex_);
        return cache_.emplace(key, std::move(spoken)).first->second;
    }

    ~Synthesiser() {
        if (toChild_) std::fclose(toChild_);
        if (fromChild_) std::fclose(fromChild_);
        if (child_ > 0) {
            int status = 0;
            while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
    }

private:
    Synthesiser() = default;

    // Once it has failed it stays failed, so every later word reports the same at once.
    [[noreturn]] void fail(const std::string& why = "") {
        if (failure_.empty()) {
            failure_ = why.empty() ? std::string("the speech synthesiser (") + kSynthesiser +
                                         ") stopped; is it installed (scripts/install-deps)?"
                                   : why;
        }
        throw std::runtime_error(failure_);
    }

    void start() {
        if (!failure_.empty()) fail();
        if (child_ > 0) return;
        // A synthesiser that dies would otherwise take the generator with it on the next write.
        std::signal(SIGPIPE, SIG_IGN);
        std::string folder = (fs::temp_directory_path() / "assetgen-voice-XXXXXX").string();
        if (!::mkdtemp(folder.data())) fail("cannot make a temporary folder for the speech synthesiser in " + folder);
        folder_ = folder;
        writeFile(folder_ / "say.scm", kScript);
        int in[2], out[2];
        if (::pipe(in) != 0) fail("cannot open a pipe to the speech synthesiser");
        if (::pipe(out) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            fail("cannot open a pipe to the speech synthesiser");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        const std::string script = (folder_ / "say.scm").string();
        char* const argv[] = {const_cast<char*>(kSynthesiser), const_cast<char*>("--pipe"),
                              const_cast<char*>(script.c_str()), nullptr};
        const int spawned = posix_spawn(&child_, kSynthesiser, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = ::fdopen(in[1], "w");
        fromChild_ = ::fdopen(out[0], "r");
        if (spawned != 0) child_ = 0;
        if (spawned != 0 || !toChild_ || !fromChild_) fail();
    }

    std::mutex mutex_;
    std::map<std::string, Spoken> cache_;
    pid_t child_ = 0;
    FILE* toChild_ = nullptr;
    FILE* fromChild_ = nullptr;
    fs::path folder_;
    std::string voice_;
    std::string failure_;
};

// How long each phone lasts when sung: the consonants before the vowels get at most 15 % of the
// note, those after 12 % (so the vowel sounds through the note's middle), each cluster between
// vowels 6 %, the vowels the rest.
std::vector<double> sungLengths(const std::vector<Phone>& phones, double target, bool legato) {
    std::vector<double> lengths;
    double vowels = 0;
    for (const Phone& p : phones) {
        lengths.push_back(p.end - p.start);
        if (p.vowel) vowels += lengths.back();
    }
    double spoken = 0;
    for (const double l : lengths) spoken += l;
    if (!legato) target = std::min(target, spoken);
    if (vowels <= 0 || spoken <= 0) {
        for (double& l : lengths) l *= target / spoken;
        return lengths;
    }
    const auto firstVowel = std::find_if(phones.begin(), phones.end(), [](const Phone& p) { return p.vowel; });
    const auto lastVowel = std::find_if(phones.rbegin(), phones.rend(), [](const Phone& p) { return p.vowel; }).base();
    const std::size_t onsetEnd = static_cast<std::size_t>(firstVowel - phones.begin());
    const std::size_t codaStart = static_cast<std::size_t>(lastVowel - phones.begin());
    const auto fit = [&](std::size_t from, std::size_t to, double most) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += lengths[i];
        if (sum > most) for (std::size_t i = from; i < to; ++i) lengths[i] *= most / sum;
    };
    fit(0, onsetEnd, 0.15 * target);
    fit(codaStart, phones.size(), 0.12 * target);
    for (std::size_t i = onsetEnd; i < codaStart;) {
        std::size_t end = i;
        while (end < codaStart && !phones[end].vowel) ++end;
        fit(i, end, 0.06 * target);  // the whole cluster between two vowels, as it is one break
        i = std::max(end, i + 1);
    }
    double consonants = 0;
    for (std::size_t i = 0; i < phones.size(); ++i) if (!phones[i].vowel) consonants += lengths[i];
    const double vowelScale = std::max(0.0, target - consonants) / vowels;
    for (std::size_t i = 0; i < phones.size(); ++i) if (phones[i].vowel) lengths[i] *= vowelScale;
    return lengths;
}

// The sung pitch: a short glide from the note before, then the note, with a gentle vibrato that
// grows in on long notes.
double sungHz(const SungWord& word, double seconds, double total) {
    double cents = 0;
    const double glide = std::min(0.06, 0.15 * total);
    if (word.glideFrom > 0 && seconds < glide) {
        const double x = seconds / glide;
        cents += 1200.0 * std::log2(word.glideFrom / word.frequency) * (1 - x * x * (3 - 2 * x));
    }
    if (total >= 0.5) {
        const double depth = 18.0 * std::clamp((seconds - 0.25) / 0.2, 0.0, 1.0);
        cents += depth * std::sin(2 * std::numbers::pi * 5.5 * seconds);
    }
    return word.frequency * std::pow(2.0, cents / 1200.0);
}

// A second-order filter (normalised coefficients b0 b1 b2 a1 a2), run over the sound in place.
void biquad(std::vector<float>& x, const std::array<double, 5>& c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& s : x) {
        const double y = c[0] * s + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
        x2 = x1, x1 = s, y2 = y1, y1 = y;
        s = static_cast<float>(y);
    }
}

// Level in dB of the component at `hz` over the whole sound.
double levelAt(const std::vector<float>& x, double hz) {
    const double w = 2 * std::numbers::pi * hz / kSampleRate;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        re += x[i] * std::cos(w * static_cast<double>(i));
        im += x[i] * std::sin(w * static_cast<double>(i));
    }
    return 20 * std::log10(std::hypot(re, im) + 1e-12);
}

// Sung above the speaking voice, the note's own fundamental can fall below the first formant and
// fade, leaving the octave above to dominate. Singers bring it back (they tune the first formant
// to the note); a peak filter on the note restores it to about the octave's level.
void strengthenFundamental(std::vector<float>& x, double hz) {
    const double boostDb = std::clamp(levelAt(x, 2 * hz) - levelAt(x, hz), 0.0, 15.0);
    if (boostDb <= 0 || hz >= 0.4 * kSampleRate) return;
    const double a = std::pow(10.0, boostDb / 40), w = 2 * std::numbers::pi * hz / kSampleRate;
    const double alpha = std::sin(w) / (2 * 4.0);  // narrow: the harmonics above keep their level
    const double a0 = 1 + alpha / a;
    biquad(x, {(1 + alpha * a) / a0, -2 * std::cos(w) / a0, (1 - alpha * a) / a0, -2 * std::cos(w) / a0,
               (1 - alpha / a) / a0});
}

// Grains centred on the periods' peaks weigh the peaks more than the troughs, which leaves an offset
// that would thump where words start and stop; a 50 Hz high-pass takes it out, below every note.
void removeOffset(std::vector<float>& x) {
    const double w = 2 * std::numbers::pi * 50.0 / kSampleRate, alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    biquad(x, {(1 + std::cos(w)) / 2 / a0, -(1 + std::cos(w)) / a0, (1 + std::cos(w)) / 2 / a0, -2 * std::cos(w) / a0,
               (1 - alpha) / a0});
}

// Mean square of each 5 ms of the sound.
std::vector<double> blockEnergies(const std::vector<float>& x) {
    const std::size_t block = kSampleRate / 200;
    std::vector<double> levels;
    for (std::size_t i = 0; i + block <= x.size(); i += block) {
        double e = 0;
        for (std::size_t j = i; j < i + block; ++j) e += x[j] * x[j];
        levels.push_back(e / static_cast<double>(block));
    }
    return levels;
}

// Every word at one level (the synthesiser's words vary by several dB), a little above the
// speech's own so the voice stands out over the band as the recipes' voice gains expect.
void bringToLevel(std::vector<float>& x) {
    const std::vector<double> levels = blockEnergies(x);
    if (levels.empty()) return;
    const double loudest = *std::max_element(levels.begin(), levels.end());
    double sum = 0;
    int count = 0;
    for (const double e : levels) if (e >= 0.01 * loudest) sum += e, ++count;
    if (sum <= 0) return;
    const float gain = static_cast<float>(std::pow(10.0, -17.0 / 20) / std::sqrt(sum / count));
    for (float& s : x) s *= gain;
}

// Where the word gets loud: the first 5 ms at a tenth of its loudest.
std::size_t attackOf(const std::vector<float>& x) {
    const std::size_t block = kSampleRate / 200;
    const std::vector<double> levels = blockEnergies(x);
    if (levels.empty()) return 0;
    const double loudest = *std::max_element(levels.begin(), levels.end());
    const auto first = std::find_if(levels.begin(), levels.end(), [&](double e) { return e >= 0.01 * loudest; });
    return static_cast<std::size_t>(first - levels.begin()) * block;
}

}  // namespace

const std::string& voiceIdentity() {
    static const std::string identity = [] {
        std::uint64_t h = hashBytes(kScript);
        for (const char* file : {kSynthesiser, kLexicon}) {
            std::error_code missing;
            if (fs::is_regular_file(file, missing)) h = hashBytes(readFile(file), h);
        }
        for (const VoiceEntry& v : kVoices) {
            h = hashBytes(v.name, h);
            std::error_code missing;
            if (fs::is_regular_file(v.dataFile, missing)) h = hashBytes(readFile(v.dataFile), h);
        }
        return "festival " + hexHash(h);
    }();
    return identity;
}

Sung singWord(const std::string& voiceName, const SungWord& word) {
    const auto voice = std::find_if(std::begin(kVoices), std::end(kVoices),
                                    [&](const VoiceEntry& v) { return voiceName == v.name; });
    if (voice == std::end(kVoices)) throw std::runtime_error("unknown voice \"" + voiceName + "\" (slt)");
    if (word.frequency <= 0 || word.seconds <= 0 || word.formantShift <= 0) return {};
    std::string said = word.text;
    for (const auto& [written, spelt] : kSaidAs) if (said == written) said = spelt;
    const Spoken spoken = Synthesiser::shared().say(voice->festivalVoice, said);
    if (spoken.phones.empty() || spoken.marks.empty()) return {};
    if (std::none_of(spoken.phones.begin(), spoken.phones.end(), [](const Phone& p) { return p.vowel; })) {
        std::string said;
        for (const Phone& p : spoken.phones) said += " " + p.name;
        throw std::runtime_error("the word \"" + word.text + "\" has no vowel to sing (the synthesiser says" + said +
                                 "); spell it as it sounds");
    }

    // The consonants before the first vowel come ahead of the beat, so the note gets their time back.
    const double target = word.seconds * kSampleRate;
    const auto onsetOf = [&](const std::vector<double>& lengths) {
        double onset = 0;
        for (std::size_t i = 0; i < lengths.size() && !spoken.phones[i].vowel; ++i) onset += lengths[i];
        return onset;
    };
    const double onset = onsetOf(sungLengths(spoken.phones, target, word.legato));
    const std::vector<double> lengths = sungLengths(spoken.phones, target + onset, word.legato);
    // Phone by phone, output time runs evenly through the phone's span of the spoken word.
    std::vector<double> outEnds;
    double total = 0;
    for (const double l : lengths) outEnds.push_back(total += l);
    const auto sourceAt = [&](double t) {
        const auto i = static_cast<std::size_t>(std::upper_bound(outEnds.begin(), outEnds.end(), t) - outEnds.begin());
        if (i >= spoken.phones.size()) return spoken.phones.back().end;
        const double outStart = i ? outEnds[i - 1] : 0.0;
        const double x = lengths[i] > 0 ? (t - outStart) / lengths[i] : 0.0;
        return spoken.phones[i].start + x * (spoken.phones[i].end - spoken.phones[i].start);
    };
    const double seconds = total / kSampleRate;
    Resynthesis how;
    how.length = static_cast<std::size_t>(std::ceil(total));
    how.sourceAt = sourceAt;
    how.hzAt = [&](double t) { return sungHz(word, t / kSampleRate, seconds); };
    how.formantShift = word.formantShift;
    Sung sung;
    sung.samples = overlapAdd(spoken.samples, spoken.marks, how, kSampleRate);
    removeOffset(sung.samples);
    strengthenFundamental(sung.samples, word.frequency);
    bringToLevel(sung.samples);
    sung.lead = std::min(attackOf(sung.samples), static_cast<std::size_t>(onsetOf(lengths) + 0.1 * kSampleRate));

    // Soft edges: the grains start and stop wherever the phones do.
    std::vector<float>& x = sung.samples;
    const std::size_t in = std::min<std::size_t>(x.size(), kSampleRate / 200);
    const std::size_t out = std::min<std::size_t>(x.size(), kSampleRate / 50);
    for (std::size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    return sung;
}

}  // namespace assetgen
