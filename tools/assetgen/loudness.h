// Loudness as broadcast meters measure it (EBU R128 / ITU-R BS.1770): K-weighted, gated
// integrated loudness and true peak by 4x oversampling.
#pragma once

#include "audio.h"

namespace assetgen {

// Integrated loudness in LUFS: K-weighted mean square of 400 ms blocks, 75 % overlapped, that
// pass the absolute (-70 LUFS) and the relative (-10 LU) gate; every channel weighs 1. A sound
// shorter than one block is measured as one block of its own length, so short effects get a
// figure too. -200 for silence.
double integratedLoudness(const Audio& audio);

// The highest peak between samples too, in dBTP: the signal is oversampled 4x first.
double truePeakDb(const Audio& audio);

}  // namespace assetgen
