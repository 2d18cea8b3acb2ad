#pragma once
// Which parts of a picture are fully transparent and which fully opaque, in square cells of
// texels. A fill-bound rasteriser pays per pixel for sampling and for blending: drawing leaves
// out the transparent cells and draws the opaque ones without blending.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pk {

enum class CellKind : uint8_t { clear, opaque, mixed };

struct TextureCoverage {
    static constexpr int kCellSize = 32;  // texels

    int columns = 0, rows = 0;
    std::vector<CellKind> cells;  // row by row; empty when not measured (every cell mixed)
    // Every texel is the colour `colour`.
    bool uniform = false;
    SDL_Color colour{};

    bool measured() const { return !cells.empty(); }
    CellKind at(int column, int row) const {
        return measured() ? cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)]
                          : CellKind::mixed;
    }
    // The first texel row from which the picture is opaque all the way across and down to its
    // bottom; none when its last row of cells is not.
    std::optional<int> opaqueFromTexelRow() const;
};

// A cell is judged together with a one-texel margin around it: linear filtering near its edge
// also reads the neighbouring texels.
TextureCoverage measureCoverage(SDL_Surface* surface);

}  // namespace pk
