/*
 * Sorts the square cells of a picture into clear, opaque and mixed by their alpha. measureCoverage
 * makes one pass over the texels, gathering the lowest and highest alpha of each cell and testing
 * whether the whole picture has one colour. It then calls coarser until a single cell is left.
 * opaqueFromTexelRows reads only the finest level of the result.
 */
#include "engine/render/texture_coverage.h"

#include <algorithm>

namespace pk {

namespace {

// A cell of the coarser grid is clear or opaque when all the cells it is made of are.
CoverageLevel coarser(const CoverageLevel& fine) {
    // Sizes round up so that an odd last column or row keeps a cell: 5 columns become 3, the last
    // made of one fine column. Margins carry over, since each fine cell was judged with its own.
    CoverageLevel level;
    level.cellSize = fine.cellSize * 2;
    level.columns = (fine.columns + 1) / 2;
    level.rows = (fine.rows + 1) / 2;
    level.cells.reserve(static_cast<size_t>(level.columns) * static_cast<size_t>(level.rows));
    for (int row = 0; row < level.rows; ++row)
        for (int column = 0; column < level.columns; ++column) {
            const CellKind first = fine.at(2 * column, 2 * row);
            CellKind kind = first;
            for (int y = 2 * row; y < std::min(fine.rows, 2 * row + 2); ++y)
                for (int x = 2 * column; x < std::min(fine.columns, 2 * column + 2); ++x)
                    if (fine.at(x, y) != first) kind = CellKind::mixed;
            level.cells.push_back(kind);
        }
    return level;
}

}  // namespace

TextureCoverage measureCoverage(SDL_Surface* surface, int cellSize) {
    TextureCoverage coverage;
    if (!surface || surface->w <= 0 || surface->h <= 0 || cellSize <= 0) return coverage;
    SDL_Surface* converted = nullptr;
    // Palettes, colour keys and packed layouts are read through a 32-bit copy.
    if (surface->format->BytesPerPixel != 4 || SDL_HasColorKey(surface) == SDL_TRUE) {
        // The target format has an alpha channel, so colour-keyed texels come out with alpha 0 and
        // count as transparent. The copy is owned here and freed at the end.
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        if (!converted) return coverage;
        surface = converted;
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);

    const SDL_PixelFormat& format = *surface->format;
    const int cs = cellSize;
    const int w = surface->w, h = surface->h;
    const int columns = (w + cs - 1) / cs, rows = (h + cs - 1) / cs;
    // The pitch is in bytes and may include padding, so rows are stepped through a byte pointer.
    auto rowPixels = [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
    };
    // Bits outside the channels may differ between texels of equal colour, so the comparison
    // leaves them out.
    const Uint32 colourMask = format.Rmask | format.Gmask | format.Bmask | format.Amask;
    const Uint32 first = rowPixels(0)[0] & colourMask;
    bool uniform = true;
    std::vector<Uint8> lowest(static_cast<size_t>(columns) * static_cast<size_t>(rows), 255);
    std::vector<Uint8> highest(lowest.size(), 0);
    std::vector<Uint8> rowLow(static_cast<size_t>(columns)), rowHigh(static_cast<size_t>(columns));

    for (int y = 0; y < h; ++y) {
        const Uint32* row = rowPixels(y);
        if (uniform) uniform = std::all_of(row, row + w, [&](Uint32 p) { return (p & colourMask) == first; });
        if (format.Amask == 0) continue;
        for (int cx = 0; cx < columns; ++cx) {
            // With cells of 8, column 1 covers texels 7 to 16: its own 8 to 15 and one on either
            // side, cut at the picture's edges.
            const int x0 = std::max(0, cx * cs - 1), x1 = std::min(w, cx * cs + cs + 1);
            Uint8 low = 255, high = 0;
            for (int x = x0; x < x1; ++x) {
                const auto a = static_cast<Uint8>((row[x] & format.Amask) >> format.Ashift);
                low = std::min(low, a);
                high = std::max(high, a);
            }
            rowLow[static_cast<size_t>(cx)] = low;
            rowHigh[static_cast<size_t>(cx)] = high;
        }
        // The row belongs to its own cell row and, at a cell's first or last texel, to the
        // margin of the neighbouring one.
        const int cy = y / cs;
        // With cells of 8, y = 7 and y = 8 both feed cell rows 0 and 1, while y = 9 feeds only row
        // 1.
        const int firstRow = (y % cs == 0 && cy > 0) ? cy - 1 : cy;
        const int lastRow = (y % cs == cs - 1 && cy + 1 < rows) ? cy + 1 : cy;
        for (int r = firstRow; r <= lastRow; ++r)
            for (int cx = 0; cx < columns; ++cx) {
                const size_t i = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(cx);
                lowest[i] = std::min(lowest[i], rowLow[static_cast<size_t>(cx)]);
                highest[i] = std::max(highest[i], rowHigh[static_cast<size_t>(cx)]);
            }
    }

    CoverageLevel level{cs, columns, rows, std::vector<CellKind>(lowest.size(), CellKind::opaque)};
    // A transparent cell beside an opaque one has lowest 0 and highest 255 through its margin, so
    // it counts as mixed.
    if (format.Amask != 0)
        for (size_t i = 0; i < lowest.size(); ++i)
            level.cells[i] = highest[i] == 0 ? CellKind::clear : lowest[i] == 255 ? CellKind::opaque : CellKind::mixed;
    coverage.levels.push_back(std::move(level));
    while (coverage.levels.back().columns > 1 || coverage.levels.back().rows > 1)
        coverage.levels.push_back(coarser(coverage.levels.back()));
    coverage.uniform = uniform;
    // Has to come before the copy is freed, because format refers into it. With no alpha channel
    // the alpha comes out as 255.
    if (uniform) SDL_GetRGBA(first, &format, &coverage.colour.r, &coverage.colour.g, &coverage.colour.b, &coverage.colour.a);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (converted) SDL_FreeSurface(converted);
    return coverage;
}

std::vector<int> TextureCoverage::opaqueFromTexelRows() const {
    if (!measured()) return {};
    const CoverageLevel& level = levels.front();
    std::vector<int> rows(static_cast<size_t>(level.columns));
    for (int column = 0; column < level.columns; ++column) {
        // Climbs from the bottom while cells are opaque. With four rows of 8-texel cells of which
        // only the top one is mixed, first stops at 1 and the result is 8; a fully opaque column
        // gives 0.
        int first = level.rows;
        while (first > 0 && level.at(column, first - 1) == CellKind::opaque) --first;
        rows[static_cast<size_t>(column)] = first * level.cellSize;
    }
    return rows;
}

}  // namespace pk
