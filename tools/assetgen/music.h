// Music from note lists, played through a General MIDI sound font, with optional sung words.
#pragma once

#include <vector>

#include "audio.h"
#include "util.h"

namespace assetgen {

inline constexpr double kMusicLoudness = -16.0;

struct Note {
    double beat = 0;     // start, in beats from the start of the part
    double beats = 1;    // written length
    std::vector<int> keys;  // MIDI keys; empty for a rest
    int velocity = 0;    // 0: the part's default
};

// Parses "C4:1 E4+G4:0.5@100 r:1 (A3:1 B3:1)*2 | 36:1". Throws std::invalid_argument.
std::vector<Note> parseNotes(const std::string& text);
int parsePitch(const std::string& pitch);  // "C4" = 60, "F#5", "Bb3", or a MIDI number

// When a sung word starts and ends (its written length), in ms from the start of the track.
struct WordTime {
    std::string text;
    double startMs = 0, endMs = 0;
};

struct Track {
    MadeSound sound;              // at the recipe's "loudness", else kMusicLoudness
    std::vector<WordTime> words;  // in order of their start
};

Track renderTrack(const fs::path& trackFile);

// The word times as the app reads them beside the track: {"words": [{"text", "start", "end"}]}.
std::string wordTimesJson(const std::vector<WordTime>& words);

// A track's sung words alone, as the track mixes them in (before its gain and levelling).
struct VocalWord {
    std::string text;
    double start = 0;      // written time, seconds from the track's start
    double seconds = 0;    // the written note's length
    double frequency = 0;  // Hz of the note
    std::vector<float> samples;  // the word as sung, from `start` - `lead`
    double lead = 0;             // seconds sung before the beat (soft consonants ahead of the attack)
};
struct Vocal {
    std::vector<float> samples;  // mono
    std::vector<VocalWord> words;
};
Vocal renderVocal(const fs::path& trackFile);

void quietSynthLogs();

}  // namespace assetgen
