// Bitmap fonts for the lyrics: glyphs drawn from a system font with an outline and a glassy fill.
#pragma once

#include "util.h"

namespace assetgen {

// `recipeFile` is <name>.bmfont.json; writes <name>.png, <name>@2x.png and <name>.json.
void buildBitmapFont(const fs::path& recipeFile, const fs::path& outWithoutExtension);

}  // namespace assetgen
