// Sung words: the speech synthesiser says a word, which is then tuned and fitted to its note.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct SungWord {
    std::string text;
    double frequency = 440;  // Hz of the note
    double seconds = 0.5;    // how long it should last
};

// Returns mono samples at 44.1 kHz; empty if the synthesiser produced nothing.
// Safe to call from several threads at once: each word is sung by a process of its own, so it
// comes out the same whatever was sung before it.
std::vector<float> singWord(const std::string& voiceName, const SungWord& word);

}  // namespace assetgen
