#include "engine/render/texel_mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/renderer.h"

namespace pk {

namespace {

// No cells finer than this many pixels on screen are tried.
constexpr float kMinCellPixels = 12;
// What one more triangle costs the rasteriser's setup, in pixels of fill (measured at 1920 x 1080
// with every core drawing): pieces are cut only where the pixels they leave out pay for them.
constexpr float kTrianglePixels = 1024;

// The source rectangle over one grid of cells, as bands of rows cut into runs of one kind.
class Cutting {
public:
    // Cuts `source` along the cells of `level` (none: one mixed cell). The buffers are kept from
    // one cutting to the next.
    void reset(const CoverageLevel* level, const TexelRect& source, const Affine& texelToPixels,
               const TexelMeshOptions& options, bool opaqueApart) {
        level_ = level, source_ = source, texelToPixels_ = texelToPixels, options_ = options, opaqueApart_ = opaqueApart;
        const int columns = level ? level->columns : 1, rows = level ? level->rows : 1;
        cellSize_ = level ? level->cellSize : 1 << 30;
        cx0_ = std::clamp(static_cast<int>(std::floor(source.x0 / cellSize_)), 0, columns - 1);
        cx1_ = std::clamp(static_cast<int>(std::ceil(source.x1 / cellSize_)), cx0_ + 1, columns);
        cy0_ = std::clamp(static_cast<int>(std::floor(source.y0 / cellSize_)), 0, rows - 1);
        cy1_ = std::clamp(static_cast<int>(std::ceil(source.y1 / cellSize_)), cy0_ + 1, rows);
        runs_.clear();
        bands_.clear();
        cut();
    }

    // Texels of the rectangle left on screen, and texels and triangles of its pieces.
    struct Costs {
        float whole = 0, pieces = 0, triangles = 0;
    };
    Costs costs() {
        Costs c;
        for (size_t k = 0; k < bands_.size(); ++k)
            for (size_t i = bands_[k].first; i < bands_[k].last; ++i) {
                const Run& run = runs_[i];
                if (outside(run, bands_[k])) continue;
                const float area = (lineX(run.x1) - lineX(run.x0)) * (lineY(bands_[k].cy1) - lineY(bands_[k].cy0));
                c.whole += area;
                if (run.kind == CellKind::clear) continue;
                edge(run, k - 1, top_);
                edge(run, k + 1, bottom_);
                c.pieces += area;
                c.triangles += static_cast<float>(top_.size() + bottom_.size() - 2);
            }
        return c;
    }

    void appendWhole(const Texture& texture, SDL_Color color, Mesh& mesh) const {
        const int base = static_cast<int>(mesh.vertices.size());
        for (const auto& [cx, cy] : {std::pair{cx0_, cy0_}, std::pair{cx0_, cy1_}, std::pair{cx1_, cy1_}, std::pair{cx1_, cy0_}})
            mesh.vertices.push_back(vertexAt(texture, color, cx, cy));
        for (const int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + k);
    }

    void appendPieces(const Texture& texture, SDL_Color color, Mesh& blended, Mesh* opaque) {
        for (size_t k = 0; k < bands_.size(); ++k) {
            const Band& band = bands_[k];
            for (size_t i = band.first; i < band.last; ++i) {
                const Run& run = runs_[i];
                if (run.kind == CellKind::clear || outside(run, band)) continue;
                Mesh& mesh = run.kind == CellKind::opaque ? *opaque : blended;
                edge(run, k - 1, top_);  // k - 1 wraps past the end for the first band: no neighbour
                edge(run, k + 1, bottom_);
                const int base = static_cast<int>(mesh.vertices.size());
                for (const int cx : top_) mesh.vertices.push_back(vertexAt(texture, color, cx, band.cy0));
                for (const int cx : bottom_) mesh.vertices.push_back(vertexAt(texture, color, cx, band.cy1));
                // Zip the two edges together, always advancing along the one whose next vertex comes first.
                const int bottomBase = base + static_cast<int>(top_.size());
                size_t t = 0, b = 0;
                while (t + 1 < top_.size() || b + 1 < bottom_.size()) {
                    if (b + 1 == bottom_.size() || (t + 1 < top_.size() && top_[t + 1] <= bottom_[b + 1])) {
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

private:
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

    CellKind kindOf(int cx, int cy) const {
        if (!level_) return CellKind::mixed;
        const CellKind k = level_->at(cx, cy);
        if (k == CellKind::clear && !options_.skipClear) return CellKind::mixed;
        if (k == CellKind::opaque && !opaqueApart_) return CellKind::mixed;
        return k;
    }

    // Rows of cells as runs of one kind; consecutive rows with the same runs form one band.
    void cut() {
        for (int cy = cy0_; cy < cy1_; ++cy) {
            const size_t start = runs_.size();
            for (int cx = cx0_; cx < cx1_; ++cx) {
                const CellKind k = kindOf(cx, cy);
                if (cx > cx0_ && runs_.back().kind == k)
                    runs_.back().x1 = cx + 1;
                else
                    runs_.push_back({cx, cx + 1, k});
            }
            if (!bands_.empty()) {
                Band& last = bands_.back();
                if (std::equal(runs_.begin() + std::ptrdiff_t(last.first), runs_.begin() + std::ptrdiff_t(last.last),
                               runs_.begin() + std::ptrdiff_t(start), runs_.end(),
                               [](const Run& p, const Run& q) { return p.x0 == q.x0 && p.x1 == q.x1 && p.kind == q.kind; })) {
                    runs_.resize(start);
                    last.cy1 = cy + 1;
                    continue;
                }
            }
            bands_.push_back({cy, cy + 1, start, runs_.size()});
        }
    }

    // Grid lines in texels; the outer ones are the source's own edges.
    float lineX(int cx) const {
        return cx == cx0_ ? source_.x0 : cx == cx1_ ? source_.x1 : static_cast<float>(cx * cellSize_);
    }
    float lineY(int cy) const {
        return cy == cy0_ ? source_.y0 : cy == cy1_ ? source_.y1 : static_cast<float>(cy * cellSize_);
    }

    SDL_Vertex vertexAt(const Texture& texture, SDL_Color color, int cx, int cy) const {
        const Point t{lineX(cx), lineY(cy)};
        const Point p = texelToPixels_.apply(t);
        return SDL_Vertex{{p.x, p.y}, color,
                          {t.x / static_cast<float>(texture.pixelWidth), t.y / static_cast<float>(texture.pixelHeight)}};
    }

    bool outside(const Run& run, const Band& band) const {
        if (options_.screenWidth <= 0 || options_.screenHeight <= 0) return false;
        Bounds b;
        for (const int cx : {run.x0, run.x1})
            for (const int cy : {band.cy0, band.cy1}) b.add(texelToPixels_.apply({lineX(cx), lineY(cy)}));
        return b.xMax < 0 || b.yMax < 0 || b.xMin > options_.screenWidth || b.yMin > options_.screenHeight;
    }

    // Column indices on one edge of a run: its ends and every run end of the neighbouring band
    // between them.
    void edge(const Run& run, size_t neighbour, std::vector<int>& out) const {
        out.assign({run.x0});
        if (neighbour < bands_.size())
            for (size_t i = bands_[neighbour].first; i < bands_[neighbour].last; ++i)
                if (runs_[i].x1 > run.x0 && runs_[i].x1 < run.x1) out.push_back(runs_[i].x1);
        out.push_back(run.x1);
    }

    const CoverageLevel* level_ = nullptr;
    TexelRect source_;
    Affine texelToPixels_;
    TexelMeshOptions options_;
    bool opaqueApart_ = false;
    int cellSize_ = 1, cx0_ = 0, cx1_ = 1, cy0_ = 0, cy1_ = 1;
    std::vector<Run> runs_;
    std::vector<Band> bands_;
    std::vector<int> top_, bottom_;
};

}  // namespace

size_t TexelCuts::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<float>()(k.x0);
    for (const float f : {k.y0, k.x1, k.y1}) h = h * 1000003u ^ std::hash<float>()(f);
    return h * 2 + (k.skipClear ? 1 : 0) + (k.opaqueApart ? 2 : 0);
}

TexelPieces* appendTexelMesh(const Texture& texture, const TexelRect& source, const Affine& texelToPixels,
                             SDL_Color color, const TexelMeshOptions& options, Mesh& blended, Mesh* opaque) {
    if (source.x1 <= source.x0 || source.y1 <= source.y0 || texture.pixelWidth <= 0 || texture.pixelHeight <= 0) return nullptr;
    const std::vector<CoverageLevel>& levels = texture.coverage.levels;
    const bool opaqueApart = options.opaqueApart && opaque;
    thread_local Cutting cutting;
    if (levels.empty()) {
        cutting.reset(nullptr, source, texelToPixels, options, opaqueApart);
        if (cutting.costs().whole > 0) cutting.appendWhole(texture, color, blended);
        return nullptr;
    }

    TexelCuts::Entry& entry = texture.cuts.byRectangle[{source.x0, source.y0, source.x1, source.y1, options.skipClear, opaqueApart}];
    auto append = [](const Mesh& from, Mesh& to) {
        const int base = static_cast<int>(to.vertices.size());
        to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
        for (const int i : from.indices) to.indices.push_back(base + i);
    };
    if (auto& last = entry.last; last && last->texelToPixels == texelToPixels && last->color.r == color.r &&
                                       last->color.g == color.g && last->color.b == color.b && last->color.a == color.a &&
                                       last->screenWidth == options.screenWidth && last->screenHeight == options.screenHeight) {
        append(last->blended, blended);
        if (opaque) append(last->opaque, *opaque);
        return &*last;
    }

    // Finer cells leave out more pixels and cost more triangles: the cheapest grid is kept.
    std::vector<TexelCuts::Level>& perLevel = entry.levels;
    if (perLevel.empty()) {
        TexelMeshOptions anywhere = options;
        anywhere.screenWidth = anywhere.screenHeight = 0;
        for (const CoverageLevel& level : levels) {
            cutting.reset(&level, source, texelToPixels, anywhere, opaqueApart);
            const auto c = cutting.costs();
            perLevel.push_back({c.pieces, c.triangles});
        }
    }
    const float pixelsPerTexel = std::sqrt(std::abs(texelToPixels.determinant()));
    const float pixelsPerTexel2 = pixelsPerTexel * pixelsPerTexel;
    size_t first = 0;
    while (first + 1 < levels.size() && static_cast<float>(levels[first].cellSize) * pixelsPerTexel < kMinCellPixels) ++first;
    size_t best = first;
    auto cost = [&](size_t i) { return perLevel[i].texels * pixelsPerTexel2 + perLevel[i].triangles * kTrianglePixels; };
    for (size_t i = first + 1; i < levels.size(); ++i)
        if (cost(i) < cost(best)) best = i;

    cutting.reset(&levels[best], source, texelToPixels, options, opaqueApart);
    const auto c = cutting.costs();
    TexelPieces& last = entry.last.emplace();
    last.texelToPixels = texelToPixels, last.color = color;
    last.screenWidth = options.screenWidth, last.screenHeight = options.screenHeight;
    if (c.whole == 0) return nullptr;  // nothing on screen
    if ((c.whole * pixelsPerTexel2) + 2 * kTrianglePixels < c.pieces * pixelsPerTexel2 + c.triangles * kTrianglePixels)
        cutting.appendWhole(texture, color, last.blended);
    else
        cutting.appendPieces(texture, color, last.blended, &last.opaque);
    append(last.blended, blended);
    if (opaque) append(last.opaque, *opaque);
    return nullptr;
}

}  // namespace pk
