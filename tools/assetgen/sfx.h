// Sound effects synthesised from recipes: layered tones, chirps, noise, envelopes and filters.
#pragma once

#include "audio.h"
#include "util.h"

namespace assetgen {

// Effects sit below the music (-16 LUFS) so a tap never drowns the song.
inline constexpr double kEffectLoudness = -20.0;

// The effect, and its loudness: the recipe's "loudness", else kEffectLoudness.
MadeSound synthesiseEffect(const fs::path& recipeFile);

}  // namespace assetgen
