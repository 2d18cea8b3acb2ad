/*
 * Cuts the picture into a grid and draws each cell as a small fan of triangles in a single colour,
 * collecting the whole grid into one geometry call.
 */
#include "game/song1/polkaDots.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

void PolkaDotImage::draw(const pk::DrawContext& ctx) const {
    const auto& sheetPtr = sheet();
    const pk::SheetFrame* f = sheetPtr ? sheetPtr->info().frame(frame()) : nullptr;
    const pk::Texture* texture = sheetPtr ? sheetPtr->texture().get() : nullptr;
    // Falling back here also keeps the texture sizes used as divisors below above zero.
    if (effectPixels <= 0 || !f || !texture || texture->pixelWidth <= 0 || texture->pixelHeight <= 0)
        return pk::Image::draw(ctx);

    const float w = width(), h = height();
    const float left = -anchorX * w, top = -anchorY * h;
    const float cell = static_cast<float>(effectPixels);
    const float ps = texture->pixelScale;
    const float tw = static_cast<float>(texture->pixelWidth), th = static_cast<float>(texture->pixelHeight);
    // Clamps, then rounds to nearest: 0.5 becomes 128.
    const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const SDL_Color color{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a * ctx.alpha)};

    constexpr int kRim = 8;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // A cell counts only if its centre is inside, so sampling stays within the frame. With width
    // 11 and cell 4 the centres lie at 2, 6 and 10 from the left, and the last dot reaches 12.
    for (float cy = top + cell / 2; cy < top + h; cy += cell) {
        for (float cx = left + cell / 2; cx < left + w; cx += cell) {
            // Every vertex of a dot samples the picture at the cell's centre.
            const SDL_FPoint uv{(f->x + (cx - left) / w * f->width) * ps / tw, (f->y + (cy - top) / h * f->height) * ps / th};
            const int first = static_cast<int>(vertices.size());
            const pk::Point centre = ctx.world.apply({cx, cy});
            vertices.push_back({{centre.x, centre.y}, color, uv});
            for (int i = 0; i < kRim; ++i) {
                const float a = static_cast<float>(i) * 2 * static_cast<float>(M_PI) / kRim;
                const pk::Point p = ctx.world.apply({cx + std::cos(a) * cell / 2, cy + std::sin(a) * cell / 2});
                vertices.push_back({{p.x, p.y}, color, uv});
                // One centre and eight rim vertices make a dot; the modulo closes the fan, joining
                // rim 7 back to rim 0.
                indices.insert(indices.end(), {first, first + 1 + i, first + 1 + (i + 1) % kRim});
            }
        }
    }
    ctx.renderer.drawGeometry(texture, vertices, indices, blend);
}

}  // namespace game
