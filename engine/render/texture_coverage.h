#pragma once
// Which parts of a picture are fully transparent and which fully opaque, in square cells of
// texels. A fill-bound rasteriser pays per pixel for sampling and for blending: drawing leaves
// out the transparent cells and draws the opaque ones without blending.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pk {

enum class CellKind : uint8_t { clear, opaque, mixed };

// One grid of square cells over the picture; cells at the right and bottom edges may be cut short.
struct CoverageLevel {
    int cellSize = 0;  // texels
    int columns = 0, rows = 0;
    std::vector<CellKind> cells;  // row by row

    CellKind at(int column, int row) const {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
    }
};

struct TextureCoverage {
    static constexpr int kCellSize = 8;  // texels in a cell of the finest level

    // The measured grid first, then grids of cells twice as wide in turn, down to one cell for the
    // whole picture. Empty when not measured (every cell mixed).
    std::vector<CoverageLevel> levels;
    // Every texel is the colour `colour`.
    bool uniform = false;
    SDL_Color colour{};

    bool measured() const { return !levels.empty(); }
    // For each column of the finest cells, the first texel row from which that column is opaque
    // down to the picture's bottom (rows x cell size where its last cell is not). Empty when not
    // measured.
    std::vector<int> opaqueFromTexelRows() const;
};

// A cell is judged together with a one-texel margin around it: linear filtering near its edge
// also reads the neighbouring texels.
TextureCoverage measureCoverage(SDL_Surface* surface, int cellSize = TextureCoverage::kCellSize);

}  // namespace pk
