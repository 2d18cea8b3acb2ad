/*
 * Lays out boxes on a sheet with stb_rect_pack. packFixed fits them into a given size or reports
 * failure; packGrow picks a size of its own, calls packFixed with it and then cuts the reported
 * size down to what was used. Both return rectangles in the order of the boxes, with the padding
 * left out of their sizes.
 */
#include "pack.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

std::optional<std::vector<Rect>> packFixed(const std::vector<PackSize>& boxes, PackSize size, int padding) {
    // Each box carries its padding on the right and bottom; the sheet gets the same slack,
    // so boxes may touch the sheet's own edges.
    const int width = size.width + padding;
    const int height = size.height + padding;
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = boxes[i].width + padding;
        rects[i].h = boxes[i].height + padding;
    }
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
        return std::nullopt;
    }
    std::vector<Rect> placed(boxes.size());
    for (const stbrp_rect& r : rects) {
        placed[static_cast<std::size_t>(r.id)] = {r.x, r.y, boxes[static_cast<std::size_t>(r.id)].width,
                                                  boxes[static_cast<std::size_t>(r.id)].height};
    }
    return placed;
}

std::vector<Rect> packGrow(const std::vector<PackSize>& boxes, int padding, PackSize& size) {
    double area = 0;
    int widest = 1;
    int total = 0;
    for (const PackSize& b : boxes) {
        area += static_cast<double>(b.width + padding) * (b.height + padding);
        widest = std::max(widest, b.width);
        total += b.height + padding;
    }
    // Aims at a square with a fifth more area than the padded boxes. The height passed below could
    // stack every box in one column, and dereferencing the result relies on that.
    const int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.2))));
    std::vector<Rect> placed = *packFixed(boxes, {width, std::max(total, 1)}, padding);
    size = {1, 1};
    for (const Rect& r : placed) {
        size.width = std::max(size.width, r.x + r.width);
        size.height = std::max(size.height, r.y + r.height);
    }
    return placed;
}

}  // namespace assetgen
