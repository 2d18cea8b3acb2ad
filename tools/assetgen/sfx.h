// Sound effects synthesised from recipes: layered tones, chirps, noise, envelopes and filters.
#pragma once

#include "audio.h"
#include "util.h"

namespace assetgen {

// Effects sit below the music (-16 LUFS) so a tap never drowns the song.
inline constexpr double kEffectLoudness = -20.0;
inline constexpr double kPeakCeilingDb = -1.5;

Audio synthesiseEffect(const fs::path& recipeFile);

}  // namespace assetgen
