// Sung words: the speech synthesiser says a word, which is then sung on its note: the pitch held
// on the note, the vowels stretched to fill it, the formants left where the speaker had them.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct SungWord {
    std::string text;
    double frequency = 440;   // Hz of the note
    double seconds = 0.5;     // how long it should sound
    bool legato = true;       // false: the word as long as it is spoken, at most `seconds`
    double glideFrom = 0;     // Hz of the note just before, glided from; 0 starts on the note
    double formantShift = 1;  // > 1 a smaller singer, < 1 a bigger one
};

// Mono at 44.1 kHz. The word's attack (its first loud moment) falls `lead` samples in, and that is
// what belongs on the beat: soft consonants before it are sung ahead of the beat, as singers do.
struct Sung {
    std::vector<float> samples;  // empty if the synthesiser produced nothing
    std::size_t lead = 0;
};

// Throws std::runtime_error for an unknown voice or a synthesiser that cannot run.
// Safe to call from several threads at once; a word comes out the same whatever was sung before.
Sung singWord(const std::string& voiceName, const SungWord& word);

// Names the synthesiser and its voice data, so outputs are rebuilt when either changes.
const std::string& voiceIdentity();

}  // namespace assetgen
