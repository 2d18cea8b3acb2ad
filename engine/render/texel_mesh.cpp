#include "engine/render/texel_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace pk {

namespace {

// Cell columns [x0, x1) of one kind in a row.
struct Run {
    int x0, x1;
    CellKind kind;
};

// Cell rows [cy0, cy1) that share the runs [first, last).
struct Band {
    int cy0, cy1;
    size_t first, last;
};

// A group of cells should span at least this many pixels, and holds at most kMaxCellGroup x
// kMaxCellGroup cells.
constexpr float kMinCellPixels = 48;
constexpr int kMaxCellGroup = 8;
// What one more triangle costs the rasteriser's setup, in pixels of fill (measured at 1920 x 1080
// with every core drawing): pieces are cut only where the pixels they leave out pay for them.
constexpr float kTrianglePixels = 1024;

}  // namespace

void appendTexelMesh(const Texture& texture, const TexelRect& source, const Affine& texelToPixels, SDL_Color color,
                     const TexelMeshOptions& options, Mesh& blended, Mesh* opaque) {
    if (source.x1 <= source.x0 || source.y1 <= source.y0 || texture.pixelWidth <= 0 || texture.pixelHeight <= 0) return;
    const TextureCoverage& coverage = texture.coverage;
    const float tw = static_cast<float>(texture.pixelWidth), th = static_cast<float>(texture.pixelHeight);
    constexpr int cs = TextureCoverage::kCellSize;

    // Cells are grouped until a group spans some pixels on screen: every piece costs setup.
    const float pixelsPerTexel = std::sqrt(std::abs(texelToPixels.determinant()));
    int group = 1;
    while (group < kMaxCellGroup && cs * group * pixelsPerTexel < kMinCellPixels) group *= 2;
    // Without a coverage the whole rectangle is one mixed cell.
    const int columns = coverage.measured() ? (coverage.columns + group - 1) / group : 1;
    const int rows = coverage.measured() ? (coverage.rows + group - 1) / group : 1;
    const int cellW = coverage.measured() ? cs * group : 1 << 30, cellH = cellW;
    const int cx0 = std::clamp(static_cast<int>(std::floor(source.x0 / cellW)), 0, columns - 1);
    const int cx1 = std::clamp(static_cast<int>(std::ceil(source.x1 / cellW)), cx0 + 1, columns);
    const int cy0 = std::clamp(static_cast<int>(std::floor(source.y0 / cellH)), 0, rows - 1);
    const int cy1 = std::clamp(static_cast<int>(std::ceil(source.y1 / cellH)), cy0 + 1, rows);
    // Grid lines in texels; the outer ones are the source's own edges.
    auto lineX = [&](int cx) { return cx == cx0 ? source.x0 : cx == cx1 ? source.x1 : static_cast<float>(cx * cellW); };
    auto lineY = [&](int cy) { return cy == cy0 ? source.y0 : cy == cy1 ? source.y1 : static_cast<float>(cy * cellH); };
    auto groupKind = [&](int gx, int gy) {
        if (!coverage.measured()) return CellKind::mixed;
        const int x1 = std::min(coverage.columns, (gx + 1) * group), y1 = std::min(coverage.rows, (gy + 1) * group);
        const CellKind first = coverage.at(gx * group, gy * group);
        for (int y = gy * group; y < y1; ++y)
            for (int x = gx * group; x < x1; ++x)
                if (coverage.at(x, y) != first) return CellKind::mixed;
        return first;
    };
    auto kindOf = [&](int cx, int cy) {
        const CellKind k = groupKind(cx, cy);
        if (k == CellKind::clear && !options.skipClear) return CellKind::mixed;
        if (k == CellKind::opaque && !(options.opaqueApart && opaque)) return CellKind::mixed;
        return k;
    };

    // Rows of cells as runs of one kind; consecutive rows with the same runs form one band.
    thread_local std::vector<Run> runs;
    thread_local std::vector<Band> bands;
    runs.clear();
    bands.clear();
    for (int cy = cy0; cy < cy1; ++cy) {
        const size_t start = runs.size();
        for (int cx = cx0; cx < cx1; ++cx) {
            const CellKind k = kindOf(cx, cy);
            if (cx > cx0 && runs.back().kind == k)
                runs.back().x1 = cx + 1;
            else
                runs.push_back({cx, cx + 1, k});
        }
        if (!bands.empty()) {
            Band& last = bands.back();
            if (std::equal(runs.begin() + std::ptrdiff_t(last.first), runs.begin() + std::ptrdiff_t(last.last),
                           runs.begin() + std::ptrdiff_t(start), runs.end(),
                           [](const Run& p, const Run& q) { return p.x0 == q.x0 && p.x1 == q.x1 && p.kind == q.kind; })) {
                runs.resize(start);
                last.cy1 = cy + 1;
                continue;
            }
        }
        bands.push_back({cy, cy + 1, start, runs.size()});
    }

    auto vertexAt = [&](int cx, int cy) {
        const Point t{lineX(cx), lineY(cy)};
        const Point p = texelToPixels.apply(t);
        return SDL_Vertex{{p.x, p.y}, color, {t.x / tw, t.y / th}};
    };
    auto outside = [&](const Run& run, const Band& band) {
        if (options.screenWidth <= 0 || options.screenHeight <= 0) return false;
        Bounds b;
        for (const int cx : {run.x0, run.x1})
            for (const int cy : {band.cy0, band.cy1}) b.add(texelToPixels.apply({lineX(cx), lineY(cy)}));
        return b.xMax < 0 || b.yMax < 0 || b.xMin > options.screenWidth || b.yMin > options.screenHeight;
    };
    // Column indices on one edge of a run: its ends and every run end of the neighbouring band
    // between them.
    thread_local std::vector<int> top, bottom;
    auto edge = [&](const Run& run, size_t neighbour, std::vector<int>& out) {
        out.assign({run.x0});
        if (neighbour < bands.size())
            for (size_t i = bands[neighbour].first; i < bands[neighbour].last; ++i)
                if (runs[i].x1 > run.x0 && runs[i].x1 < run.x1) out.push_back(runs[i].x1);
        out.push_back(run.x1);
    };

    // Pixels and triangles cut into pieces, against the whole rectangle in two triangles.
    float whole = 0, cut = 0;
    for (size_t k = 0; k < bands.size(); ++k)
        for (size_t i = bands[k].first; i < bands[k].last; ++i) {
            const Run& run = runs[i];
            if (outside(run, bands[k])) continue;
            const float area = (lineX(run.x1) - lineX(run.x0)) * (lineY(bands[k].cy1) - lineY(bands[k].cy0)) *
                               pixelsPerTexel * pixelsPerTexel;
            whole += area;
            if (run.kind == CellKind::clear) continue;
            edge(run, k - 1, top);
            edge(run, k + 1, bottom);
            cut += area + static_cast<float>(top.size() + bottom.size() - 2) * kTrianglePixels;
        }
    if (whole == 0) return;
    if (whole + 2 * kTrianglePixels < cut) {
        const int base = static_cast<int>(blended.vertices.size());
        for (const auto& [cx, cy] : {std::pair{cx0, cy0}, std::pair{cx0, cy1}, std::pair{cx1, cy1}, std::pair{cx1, cy0}})
            blended.vertices.push_back(vertexAt(cx, cy));
        for (const int k : {0, 1, 2, 0, 2, 3}) blended.indices.push_back(base + k);
        return;
    }

    for (size_t k = 0; k < bands.size(); ++k) {
        const Band& band = bands[k];
        for (size_t i = band.first; i < band.last; ++i) {
            const Run& run = runs[i];
            if (run.kind == CellKind::clear || outside(run, band)) continue;
            Mesh& mesh = run.kind == CellKind::opaque ? *opaque : blended;
            edge(run, k - 1, top);  // k - 1 wraps past the end for the first band: no neighbour
            edge(run, k + 1, bottom);
            const int base = static_cast<int>(mesh.vertices.size());
            for (const int cx : top) mesh.vertices.push_back(vertexAt(cx, band.cy0));
            for (const int cx : bottom) mesh.vertices.push_back(vertexAt(cx, band.cy1));
            // Zip the two edges together, always advancing along the one whose next vertex comes first.
            const int bottomBase = base + static_cast<int>(top.size());
            size_t t = 0, b = 0;
            while (t + 1 < top.size() || b + 1 < bottom.size()) {
                if (b + 1 == bottom.size() || (t + 1 < top.size() && top[t + 1] <= bottom[b + 1])) {
                    mesh.indices.insert(mesh.indices.end(), {base + int(t), bottomBase + int(b), base + int(t + 1)});
                    ++t;
                } else {
                    mesh.indices.insert(mesh.indices.end(), {base + int(t), bottomBase + int(b), bottomBase + int(b + 1)});
                    ++b;
                }
            }
        }
    }
}

}  // namespace pk
