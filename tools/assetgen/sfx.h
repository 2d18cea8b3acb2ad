// Sound effects synthesised from recipes: layered tones, chirps, noise, envelopes and filters.
#pragma once

#include "audio.h"
#include "util.h"

namespace assetgen {

// Effects sit below the music (-16 LUFS) so a tap never drowns the song.
inline constexpr double kEffectLoudness = -20.0;
// Peaks are limited well under -1 dBFS: MP3 encoding lifts decoded peaks by up to about 0.6 dB.
inline constexpr double kPeakCeilingDb = -2.0;

Audio synthesiseEffect(const fs::path& recipeFile);

}  // namespace assetgen
