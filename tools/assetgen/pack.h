// Rectangle packing for sheets and glyph images.
#pragma once

#include <optional>
#include <vector>

#include "raster.h"

namespace assetgen {

struct PackSize {
    int width = 0, height = 0;
};

// Places boxes of the given sizes with `padding` pixels between them. With a fixed size the
// result is empty when they do not fit; otherwise the sheet grows to fit and `size` is set.
std::optional<std::vector<Rect>> packFixed(const std::vector<PackSize>& boxes, PackSize size, int padding);
std::vector<Rect> packGrow(const std::vector<PackSize>& boxes, int padding, PackSize& size);

}  // namespace assetgen
