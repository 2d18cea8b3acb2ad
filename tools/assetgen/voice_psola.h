// Pitch-synchronous overlap-add: speech re-pitched and re-timed with its formants in place.
//
// Each pitch period of the speech is cut out as a windowed grain around its peak; grains are laid
// down again one output period apart. The grain's contents (the vocal tract's response) are kept,
// so the spectral envelope stays where the speaker had it whatever the new pitch. A formant shift
// reads the grains faster or slower, which moves the envelope without touching the pitch.
#pragma once

#include <functional>
#include <vector>

namespace assetgen {

// Fundamental frequency every `hop` samples (0 where unvoiced), searched between minHz and maxHz.
// Each frame takes the shortest period whose difference function dips well below its mean (so a
// period's multiples never win), and frames an octave from the word's median are folded back.
struct PitchTrack {
    int hop = 0;
    std::vector<double> hz;
    double at(double sample) const;  // nearest frame; 0 past either end
};
PitchTrack trackPitch(const std::vector<float>& speech, int rate, double minHz, double maxHz);

// Analysis marks: one per period at its main peak where voiced, evenly spaced where not.
struct PitchMark {
    double position = 0;  // sample
    double period = 0;    // samples
    bool voiced = false;
};
std::vector<PitchMark> pitchMarks(const std::vector<float>& speech, const PitchTrack& pitch, int rate);

struct Resynthesis {
    std::size_t length = 0;                       // output samples
    std::function<double(double)> sourceAt;       // output sample -> speech sample it says
    std::function<double(double)> hzAt;           // output sample -> pitch to sing there
    double formantShift = 1;                      // > 1 moves the envelope up (a smaller singer)
};
std::vector<float> overlapAdd(const std::vector<float>& speech, const std::vector<PitchMark>& marks,
                              const Resynthesis& how, int rate);

}  // namespace assetgen
