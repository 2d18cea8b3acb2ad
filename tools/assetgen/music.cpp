/*
 * Turns a JSON track recipe into stereo audio and a list of sung word times. The note text of a
 * part has its sections expanded, is split into tokens and parsed into notes timed in beats; the
 * notes of all parts then become one sorted list of on and off events, and the synthesiser is
 * rendered in stretches between them. The sung words come from the same recipe as a separate mono
 * line, mixed in before the end of the track is folded or trimmed. Parsing errors are thrown as
 * std::invalid_argument and rethrown with the track file's name.
 */
#include "music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

#include "voice.h"

namespace assetgen {

namespace {

// Takes a decimal or a fraction: "0.5" is half a beat, "3/2" is 1.5 beats.
double parseBeats(const std::string& text) {
    std::size_t used = 0;
    double value = 0;
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        const double num = std::stod(text.substr(0, slash), &used);
        const double den = std::stod(text.substr(slash + 1));
        value = num / den;
    } else {
        value = std::stod(text, &used);
        // stod stops quietly at the first character it can't use, so "1x" would otherwise pass as
        // 1.
        if (used != text.size()) throw std::invalid_argument("bad length \"" + text + "\"");
    }
    // Written as a negation so that NaN, as from "0/0", is refused along with zero and negative
    // lengths.
    if (!(value > 0)) throw std::invalid_argument("length must be positive: \"" + text + "\"");
    return value;
}

// Splits keys, length and velocity: "E4+G4:0.5@100" gives keys 64 and 67, 0.5 beats, velocity 100.
// The "@" part is cut off first because parseBeats refuses trailing text.
Note parseToken(const std::string& token) {
    const auto colon = token.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("\"" + token + "\" needs :length");
    Note note;
    std::string length = token.substr(colon + 1);
    const auto at = length.find('@');
    if (at != std::string::npos) {
        note.velocity = std::stoi(length.substr(at + 1));
        // 0 can't be written here because a stored 0 means that the part's default applies.
        if (note.velocity < 1 || note.velocity > 127) throw std::invalid_argument("velocity must be 1..127");
        length = length.substr(0, at);
    }
    note.beats = parseBeats(length);
    const std::string pitches = token.substr(0, colon);
    // A rest keeps its length but gets no keys, so it moves time on without making a sound.
    if (pitches != "r") {
        std::stringstream parts(pitches);
        std::string pitch;
        while (std::getline(parts, pitch, '+')) note.keys.push_back(parsePitch(pitch));
    }
    return note;
}

// Reads tokens up to the matching ')' and returns the notes laid end to end from beat 0.
std::vector<Note> parseSequence(const std::vector<std::string>& tokens, std::size_t& pos, bool nested, double& length) {
    std::vector<Note> out;
    // `length` is both the start of the next note and, on return, the width of the whole sequence,
    // rests included.
    length = 0;
    while (pos < tokens.size()) {
        // `pos` is shared with the nested calls, so after a group the outer loop goes on just
        // behind its ")".
        const std::string& token = tokens[pos++];
        if (token == "|") continue;
        if (token == ")") {
            if (!nested) throw std::invalid_argument("')' without '('");
            return out;
        }
        if (token == "(") {
            double groupLength = 0;
            // The group's notes come back timed from 0 and are shifted for each repeat. With
            // `length` at 3, "(A3:1 B3:1)*2" places notes at 3, 4, 5 and 6 and leaves `length` at
            // 7.
            const std::vector<Note> group = parseSequence(tokens, pos, true, groupLength);
            int times = 1;
            if (pos < tokens.size() && tokens[pos].starts_with("*")) {
                times = std::stoi(tokens[pos++].substr(1));
                if (times < 1 || times > 1000) throw std::invalid_argument("repeat count must be 1..1000");
            }
            for (int t = 0; t < times; ++t) {
                // Taken by copy: shifting the group's own notes would carry one repeat's offset
                // into the next.
                for (Note n : group) {
                    n.beat += length;
                    out.push_back(n);
                }
                length += groupLength;
            }
            continue;
        }
        Note note = parseToken(token);
        note.beat = length;
        length += note.beats;
        out.push_back(note);
    }
    // The tokens ran out inside a group; at the top level that is the normal end.
    if (nested) throw std::invalid_argument("'(' without ')'");
    return out;
}

// Replaces each "$name" token with the named section, so repeated phrases are written once.
std::string expandSections(const std::string& text, const nlohmann::json& sections, int depth = 0) {
    // A section that refers to itself would recurse without end. The part's text is depth 0, so
    // eight levels of sections are allowed and the ninth throws.
    if (depth > 8) throw std::invalid_argument("sections nest too deeply (or refer to themselves)");
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        const std::string name = text.substr(i + 1, end - i - 1);
        if (!sections.contains(name) || !sections[name].is_string()) {
            throw std::invalid_argument("unknown section $" + name);
        }
        // The brackets make the section one group, so in "$verse*2" the count applies to all of it
        // and not to its last note. The spaces keep it from running into the tokens beside it.
        out += " ( " + expandSections(sections[name].get<std::string>(), sections, depth + 1) + " ) ";
        i = end;
    }
    return out;
}

struct Event {
    std::size_t frame;
    int order;  // note-offs before note-ons at the same frame, so repeated keys restart
    int channel, key, velocity;
    bool operator<(const Event& o) const {
        // With "C4:1 C4:1" and a gate of 1, the first note's off and the second's on share a
        // frame. The off has order 0 and goes first; the other way round it would release the note
        // just started.
        return std::tie(frame, order, channel, key) < std::tie(o.frame, o.order, o.channel, o.key);
    }
};

// The synthesiser uses its settings for as long as it lives, so they are deleted after it. The
// pointer travels in the deleter so that one unique_ptr releases both, also when an exception
// leaves renderTrack.
struct SynthDeleter {
    fluid_settings_t* settings;
    void operator()(fluid_synth_t* synth) const {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
};

}  // namespace

// A leading digit means a MIDI number; otherwise letter, optional accidental and octave. "Bb3" is
// 11 - 1 + (3 + 1) * 12 = 58.
int parsePitch(const std::string& pitch) {
    if (!pitch.empty() && std::isdigit(static_cast<unsigned char>(pitch[0]))) {
        const int key = std::stoi(pitch);
        if (key < 0 || key > 127) throw std::invalid_argument("MIDI key out of range: " + pitch);
        return key;
    }
    static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (pitch.size() < 2 || !steps.contains(pitch[0])) throw std::invalid_argument("bad pitch \"" + pitch + "\"");
    int key = steps.at(pitch[0]);
    std::size_t i = 1;
    // The accidental shifts the key, not the octave, so "Cb4" is 59, one below C4, and "B#4" is
    // 72, the same key as C5.
    if (pitch[i] == '#') { ++key; ++i; }
    else if (pitch[i] == 'b') { --key; ++i; }
    std::size_t used = 0;
    const int octave = std::stoi(pitch.substr(i), &used);
    // Refuses text left behind the octave, such as "C4x", which stoi alone would accept.
    if (i + used != pitch.size()) throw std::invalid_argument("bad pitch \"" + pitch + "\"");
    key += (octave + 1) * 12;
    if (key < 0 || key > 127) throw std::invalid_argument("pitch out of range: " + pitch);
    return key;
}

// Brackets are padded with spaces so that splitting at white space makes them tokens of their own:
// "(A3:1 B3:1)*2" becomes "(", "A3:1", "B3:1", ")" and "*2". parseSequence relies on the count
// standing in a separate token.
std::vector<Note> parseNotes(const std::string& text) {
    std::string spaced;
    for (const char c : text) {
        if (c == '(' || c == ')') {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            spaced += c;
        }
    }
    std::vector<std::string> tokens;
    std::stringstream in(spaced);
    for (std::string t; in >> t;) tokens.push_back(t);
    std::size_t pos = 0;
    double length = 0;
    return parseSequence(tokens, pos, false, length);
}

// A null log function drops the messages of that level. Failures still show in return values,
// which renderTrack checks when it makes the synthesiser and loads the sound font.
void quietSynthLogs() {
    for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
}

Track renderTrack(const fs::path& trackFile) {
    const nlohmann::json track = readJson(trackFile);
    const double tempo = jsonValue<double>(track, "tempo", 120.0, trackFile);
    const bool loop = jsonValue<bool>(track, "loop", false, trackFile);
    const double tail = jsonValue<double>(track, "tail", 2.0, trackFile);
    if (tempo < 20 || tempo > 400 || tail < 0 || tail > 20) {
        throw SourceError(trackFile, "tempo must be 20..400 and tail 0..20 s");
    }
    const double secondsPerBeat = 60.0 / tempo;
    // Rounds the absolute position rather than adding up rounded note lengths, so parts don't
    // drift apart over a long track. At tempo 120, beat 3 is 1.5 seconds in.
    const auto frameAt = [&](double beat) { return static_cast<std::size_t>(std::llround(beat * secondsPerBeat * kSampleRate)); };

    // The synthesiser fills shared tables when its first instance is made; two threads making their
    // first at once raced there and rendered notes differently from run to run.
    static std::once_flag tablesFilled;
    // Other threads arriving here wait until the throwaway instance has been made and deleted.
    std::call_once(tablesFilled, [] {
        fluid_settings_t* first = new_fluid_settings();
        delete_fluid_synth(new_fluid_synth(first));
        delete_fluid_settings(first);
    });
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    // Samples are loaded when a program that uses them is selected, rather than the whole font for
    // every track rendered.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings), SynthDeleter{settings});
    if (!synth || fluid_synth_sfload(synth.get(), ASSETGEN_SOUNDFONT, 1) == FLUID_FAILED) {
        throw std::runtime_error(std::string("cannot load the sound font ") + ASSETGEN_SOUNDFONT);
    }

    std::vector<Event> events;
    double lengthBeats = jsonValue<double>(track, "length", 0.0, trackFile);
    // A positive "length" fixes the track's length; otherwise it grows below to the end of the
    // longest part.
    const bool fixedLength = lengthBeats > 0;
    const nlohmann::json parts = track.value("parts", nlohmann::json::array());
    const nlohmann::json sections = track.value("sections", nlohmann::json::object());
    if (!parts.is_array() || parts.empty()) {
        throw SourceError(trackFile, "needs a non-empty \"parts\" list");
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const nlohmann::json& part = parts[p];
        // Defaults to the part's position, so a tenth part falls on the drum channel 9 and a
        // seventeenth is refused unless they name another.
        const int channel = jsonValue<int>(part, "channel", static_cast<int>(p), trackFile);
        if (channel < 0 || channel > 15) throw SourceError(trackFile, "channel must be 0..15 (9 is drums)");
        fluid_synth_program_change(synth.get(), channel, jsonValue<int>(part, "program", 0, trackFile));
        // Standard MIDI controllers: 7 is volume, 10 pan with 64 in the centre, 91 the reverb
        // send. They are all set before any note is played, so if two parts share a channel, the
        // later part's settings hold for both.
        fluid_synth_cc(synth.get(), channel, 7, jsonValue<int>(part, "volume", 100, trackFile));
        fluid_synth_cc(synth.get(), channel, 10, jsonValue<int>(part, "pan", 64, trackFile));
        fluid_synth_cc(synth.get(), channel, 91, jsonValue<int>(part, "reverb", 40, trackFile));
        const int velocity = jsonValue<int>(part, "velocity", 90, trackFile);
        const double gate = jsonValue<double>(part, "gate", 0.9, trackFile);
        const double offset = jsonValue<double>(part, "start", 0.0, trackFile);
        std::vector<Note> notes;
        try {
            notes = parseNotes(expandSections(jsonValue<std::string>(part, "notes", "", trackFile), sections));
        } catch (const std::invalid_argument& e) {
            throw SourceError(trackFile, "part " + std::to_string(p + 1) + ": " + e.what());
        }
        for (const Note& n : notes) {
            // Notes come in rising order of start, so the first one at or past the end finishes
            // the part. A note that starts earlier is kept whole and may sound on into the tail.
            if (fixedLength && n.beat + offset >= lengthBeats) break;
            for (const int key : n.keys) {
                events.push_back({frameAt(offset + n.beat), 1, channel, key, n.velocity ? n.velocity : velocity});
                // The gate shortens the sound, not the written time: a 1-beat note at beat 4 with
                // gate 0.9 is released at 4.9, and the next still starts at 5.
                events.push_back({frameAt(offset + n.beat + n.beats * gate), 0, channel, key, 0});
            }
            // Stands outside the loop over keys so that rests count: a closing "r:2" makes the
            // track two beats longer.
            if (!fixedLength) lengthBeats = std::max(lengthBeats, offset + n.beat + n.beats);
        }
    }
    // Events were added part by part, and each note's off right after its on; rendering needs them
    // in order of time across all parts.
    std::sort(events.begin(), events.end());

    const std::size_t loopFrames = frameAt(lengthBeats);
    // The tail leaves room after the written end for the last notes to ring out.
    const std::size_t totalFrames = loopFrames + static_cast<std::size_t>(tail * kSampleRate);
    std::vector<float> left(totalFrames), right(totalFrames);
    std::size_t done = 0;
    // Brings the synthesiser up to `frame` and appends the audio. Its clock moves only by what is
    // rendered, so this must run before an event is sent. Nothing is rendered when `frame` is
    // already reached, so events on the same frame go out together.
    auto renderTo = [&](std::size_t frame) {
        while (done < frame) {
            const int n = static_cast<int>(std::min<std::size_t>(frame - done, 4096));
            fluid_synth_write_float(synth.get(), n, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += static_cast<std::size_t>(n);
        }
    };
    for (const Event& e : events) {
        // A release can lie past the end of the tail; without the limit renderTo would write
        // beyond both buffers.
        renderTo(std::min(e.frame, totalFrames));
        if (e.order == 1) fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
        else fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
    renderTo(totalFrames);

    Audio audio;
    audio.channels = 2;
    audio.samples.resize(totalFrames * 2);
    for (std::size_t f = 0; f < totalFrames; ++f) {
        audio.samples[f * 2] = left[f];
        audio.samples[f * 2 + 1] = right[f];
    }

    std::vector<WordTime> wordTimes;
    if (track.contains("words")) {
        const double voiceGain = jsonValue<double>(track, "voiceGain", 0.5, trackFile);
        const Vocal vocal = renderVocal(trackFile);
        // The same signal goes to both sides, which puts the voice in the centre. Words don't
        // lengthen the track: what is sung past its last frame is dropped.
        for (std::size_t i = 0; i < vocal.samples.size() && i < totalFrames; ++i) {
            audio.samples[i * 2] += vocal.samples[i] * static_cast<float>(voiceGain);
            audio.samples[i * 2 + 1] += vocal.samples[i] * static_cast<float>(voiceGain);
        }
        for (const VocalWord& w : vocal.words) {
            wordTimes.push_back({w.text, w.start * 1000.0, (w.start + w.seconds) * 1000.0});
        }
    }

    if (loop) {
        foldTail(audio, loopFrames);
    } else {
        // Trimmed first, so that the fade falls on the end that remains. Loops get neither this
        // nor the fade-in, since a fade would be heard as a dip at every repeat.
        trimTrailingSilence(audio, -60.0, 0.05);
        fadeOut(audio, 0.05);
    }
    if (!loop) {
        fadeIn(audio, 0.002);
    }
    // The recipe may list words in any order; those with equal starts keep the order they have
    // there.
    std::stable_sort(wordTimes.begin(), wordTimes.end(),
                     [](const WordTime& a, const WordTime& b) { return a.startMs < b.startMs; });
    return {{std::move(audio), jsonValue<double>(track, "loudness", kMusicLoudness, trackFile)}, std::move(wordTimes)};
}

std::string wordTimesJson(const std::vector<WordTime>& words) {
    nlohmann::json list = nlohmann::json::array();
    // Whole milliseconds: finer than a frame, and the same bytes on every machine.
    for (const WordTime& w : words)
        list.push_back({{"text", w.text}, {"start", std::llround(w.startMs)}, {"end", std::llround(w.endMs)}});
    return nlohmann::json{{"words", list}}.dump(1) + "\n";
}

// Sings the words in the recipe's order and adds them into one mono line. The order matters, since
// a word can glide only from the one listed just before it.
Vocal renderVocal(const fs::path& trackFile) {
    const nlohmann::json track = readJson(trackFile);
    const double secondsPerBeat = 60.0 / jsonValue<double>(track, "tempo", 120.0, trackFile);
    const std::string voiceName = jsonValue<std::string>(track, "voice", "slt", trackFile);
    const double formant = jsonValue<double>(track, "formant", 1.0, trackFile);
    if (formant < 0.5 || formant > 2) throw SourceError(trackFile, "formant must be 0.5..2");
    Vocal vocal;
    for (const nlohmann::json& w : track.value("words", nlohmann::json::array())) {
        VocalWord placed;
        placed.text = jsonValue<std::string>(w, "text", "", trackFile);
        try {
            const int key = parsePitch(jsonValue<std::string>(w, "note", "C5", trackFile));
            // Equal temperament around key 69, A4 at 440 Hz: C5 is key 72, so 440 * 2^(3/12),
            // about 523.3 Hz.
            placed.frequency = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        } catch (const std::invalid_argument& e) {
            throw SourceError(trackFile, std::string("word \"") + placed.text + "\": " + e.what());
        }
        placed.start = jsonValue<double>(w, "at", 0.0, trackFile) * secondsPerBeat;
        placed.seconds = jsonValue<double>(w, "beats", 1.0, trackFile) * secondsPerBeat;
        // Sung a little shorter than written, by a tenth but at most 30 ms: 0.5 s becomes 0.47 s
        // and 0.2 s becomes 0.18 s. `placed.seconds` keeps the written length, which the word
        // times and the gap test below use.
        SungWord word{placed.text, placed.frequency, placed.seconds - std::min(0.03, 0.1 * placed.seconds)};
        word.legato = !jsonValue<bool>(w, "short", false, trackFile);
        word.formantShift = formant;
        // Sung straight on from the word before: glide from its note.
        if (!vocal.words.empty()) {
            const VocalWord& before = vocal.words.back();
            const double gap = placed.start - (before.start + before.seconds);
            // Allows a small overlap from rounding and a pause of under 100 ms; anything wider
            // starts on its own note.
            if (gap > -0.01 && gap < 0.1) word.glideFrom = before.frequency;
        }
        Sung sung;
        try {
            sung = singWord(voiceName, word);
        } catch (const std::runtime_error& e) {
            throw SourceError(trackFile, e.what());
        }
        const std::size_t beat = static_cast<std::size_t>(std::llround(placed.start * kSampleRate));
        // The lead is sung ahead of the beat, but the subtraction stops at 0, as unsigned numbers
        // would wrap: beat 1000 with lead 300 starts at 700, beat 100 with lead 300 at 0.
        const std::size_t first = beat - std::min(beat, sung.lead);
        // A word on the track's very first moment has no room before it: it keeps the last 25 ms of
        // its lead-in (the consonant still heard, the attack on time) and loses the rest.
        const std::size_t room = beat - first + static_cast<std::size_t>(0.025 * kSampleRate);
        // When the whole lead fits before the beat, `beat - first` equals it and nothing is cut.
        // At beat 0 a 60 ms lead loses 35 ms. The outer limit keeps the iterator below within the
        // samples.
        const std::size_t cut = std::min(sung.lead > room ? sung.lead - room : 0, sung.samples.size());
        placed.samples.assign(sung.samples.begin() + static_cast<long>(cut), sung.samples.end());
        // A cut can land in the middle of a wave and click, so the first millisecond is ramped up.
        // An uncut word keeps its own start.
        const std::size_t fade = cut ? std::min<std::size_t>(placed.samples.size(), kSampleRate / 1000) : 0;
        for (std::size_t i = 0; i < fade; ++i) placed.samples[i] *= static_cast<float>(i) / static_cast<float>(fade);
        placed.lead = static_cast<double>(beat - first) / kSampleRate;
        // Grows the line with silence and never shrinks it, since a word listed later may lie
        // earlier.
        if (vocal.samples.size() < first + placed.samples.size()) vocal.samples.resize(first + placed.samples.size());
        // Added, not assigned, so that a lead-in overlapping the end of the word before is mixed
        // with it.
        for (std::size_t i = 0; i < placed.samples.size(); ++i) vocal.samples[first + i] += placed.samples[i];
        // Moved last: the samples must have been mixed in before `placed` gives them up.
        vocal.words.push_back(std::move(placed));
    }
    return vocal;
}

}  // namespace assetgen
