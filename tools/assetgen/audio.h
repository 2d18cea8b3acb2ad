// Sample buffers at 44.1 kHz: levelling, limiting, fades, folding loop tails and MP3 coding.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 44100;

struct Audio {
    int channels = 1;
    std::vector<float> samples;  // interleaved

    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

// A sound as made, and the integrated loudness it is to have (see loudness.h).
struct MadeSound {
    Audio audio;
    double targetLufs = -16;
};

// The highest sample, in dBFS (true peaks between samples: loudness.h).
double peakDb(const Audio& audio);

// Brings the sound to `targetLufs` and keeps every sample at or below `ceilingDb`. Peaks that
// would pass the ceiling are pulled down by a smooth gain curve; when more than a few dB
// would be needed the whole sound is turned down instead, so nothing is squashed.
void normalize(Audio& audio, double targetLufs, double ceilingDb);

void fadeIn(Audio& audio, double seconds);
void fadeOut(Audio& audio, double seconds);

// Adds everything past `loopFrames` back onto the start, so the sound loops without a seam.
void foldTail(Audio& audio, std::size_t loopFrames);

// Drops trailing near-silence (keeping a short margin) so one-shot sounds end when they are heard.
void trimTrailingSilence(Audio& audio, double thresholdDb, double marginSeconds);

// CBR MP3 with a LAME info frame, so gapless decoders remove the encoder's delay and padding.
std::string encodeMp3(const Audio& audio, int kbps);
// Decodes MP3 bytes as a gapless player does; throws std::runtime_error when it cannot.
Audio decodeMp3(const std::string& bytes);

// Every sound leaves the generator within this of its loudness, measured on the MP3 as decoded.
inline constexpr double kLoudnessToleranceLu = 0.3;
inline constexpr double kTruePeakCeilingDbtp = -1.5;

// The MP3 of a sound at its loudness, with its true peak at or below kTruePeakCeilingDbtp once
// decoded: the encoder moves peaks (and a little loudness), so the result is measured after
// encoding and decoding and made again with corrected settings while it misses.
std::string encodeAtLoudness(Audio audio, double targetLufs, int kbps);

}  // namespace assetgen
