// Sample buffers at 44.1 kHz: loudness, limiting, fades, folding loop tails and MP3 encoding.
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

// Integrated loudness in LUFS as the gated mean square of 400 ms blocks (no K-weighting):
// close enough for content that is mostly mid-range.
double loudness(const Audio& audio);
double peakDb(const Audio& audio);

// Brings the sound to `targetLufs` and keeps every peak at or below `ceilingDb`. Peaks that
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

}  // namespace assetgen
