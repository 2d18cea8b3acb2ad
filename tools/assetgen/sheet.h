// Sprite sheets: a folder of SVG frames plus sheet.json becomes <sheet>.png, @2x.png and .json.
#pragma once

#include "util.h"

namespace assetgen {

// The manifest that marks a folder as a sheet.
inline constexpr const char* kSheetManifest = "sheet.json";

// `folder` holds the frames; outputs go to `outWithoutExtension` + ".png", "@2x.png", ".json".
void buildSheet(const fs::path& folder, const fs::path& outWithoutExtension);

}  // namespace assetgen
