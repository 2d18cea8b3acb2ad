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
// with every core drawing, the drawing handed over a screen at a time so that setting up triangles
// overlaps filling): pieces are cut only where the pixels they leave out pay for them.
constexpr float kTrianglePixels = 512;

// The source rectangle over one grid of cells, as bands of rows cut into runs of one kind.
class Cutting {
public:
    // Cuts `source` along the cells of `level` (none: one mixed cell). The buffers are kept from
    // one cutting to the next.
    void reset(const CoverageLevel* level, const TexelRect& source, const Affine& texelToPixels,
               const TexelMeshOptions& options, bool opaqueApart, const TexelQuad* quad = nullptr) {
        level_ = level, source_ = source, texelToPixels_ = texelToPixels, options_ = options, opaqueApart_ = opaqueApart;
        quad_ = quad;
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
        if (quad_) {
            appendQuadPieces(texture, color, blended, opaque);
            return;
        }
        forEachPiece(blended, opaque, [&](const Band& band, Mesh& mesh) {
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
        });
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

    // Calls piece(band, mesh) for every run left in, with top_ and bottom_ holding its edges.
    template <class Piece>
    void forEachPiece(Mesh& blended, Mesh* opaque, Piece&& piece) {
        for (size_t k = 0; k < bands_.size(); ++k) {
            const Band& band = bands_[k];
            for (size_t i = band.first; i < band.last; ++i) {
                const Run& run = runs_[i];
                if (run.kind == CellKind::clear || outside(run, band)) continue;
                edge(run, k - 1, top_);  // k - 1 wraps past the end for the first band: no neighbour
                edge(run, k + 1, bottom_);
                piece(band, run.kind == CellKind::opaque ? *opaque : blended);
            }
        }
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

    // A texel's pixel: through the affine map, or through the quad's triangle it lies in (exactly
    // the same for both on the diagonal).
    Point toPixels(Point t) const {
        if (!quad_) return texelToPixels_.apply(t);
        const float side = quad_->side(t);
        if (side == 0) return quad_->diagonal((t.x - quad_->source.x0) / (quad_->source.x1 - quad_->source.x0));
        return side < 0 ? quad_->lower(t) : quad_->upper(t);
    }

    // Every piece of a run on a quad is cut along the diagonal into a part in each triangle; the
    // points where the diagonal crosses the grid follow from the grid line alone, so neighbouring
    // pieces share them.
    void appendQuadPieces(const Texture& texture, SDL_Color color, Mesh& blended, Mesh* opaque) {
        struct Corner {
            Point t;
            float k = -1;  // the fraction along the diagonal for points on it
        };
        const TexelRect& q = quad_->source;
        const float tw = static_cast<float>(texture.pixelWidth), th = static_cast<float>(texture.pixelHeight);
        auto sideOf = [&](const Corner& c) { return c.k >= 0 ? 0.0f : quad_->side(c.t); };
        thread_local std::vector<Corner> polygon, part;
        forEachPiece(blended, opaque, [&](const Band& band, Mesh& mesh) {
            polygon.clear();
            for (const int cx : top_) polygon.push_back({{lineX(cx), lineY(band.cy0)}});
            for (auto it = bottom_.rbegin(); it != bottom_.rend(); ++it) polygon.push_back({{lineX(*it), lineY(band.cy1)}});
            for (Corner& c : polygon)
                if (quad_->side(c.t) == 0) c.k = (c.t.x - q.x0) / (q.x1 - q.x0);
            for (const float keep : {-1.0f, 1.0f}) {
                part.clear();
                for (size_t a = 0; a < polygon.size(); ++a) {
                    const Corner& from = polygon[a];
                    const Corner& to = polygon[(a + 1) % polygon.size()];
                    const float sf = sideOf(from), st = sideOf(to);
                    if (sf * keep >= 0) part.push_back(from);
                    if (sf * st < 0) {
                        // The edges are level or upright: where the diagonal crosses one
                        // depends only on its line.
                        Corner cross;
                        if (from.t.y == to.t.y) {
                            cross.k = (from.t.y - q.y0) / (q.y1 - q.y0);
                            cross.t = {q.x0 + cross.k * (q.x1 - q.x0), from.t.y};
                        } else {
                            cross.k = (from.t.x - q.x0) / (q.x1 - q.x0);
                            cross.t = {from.t.x, q.y0 + cross.k * (q.y1 - q.y0)};
                        }
                        part.push_back(cross);
                    }
                }
                if (part.size() < 3) continue;
                const int base = static_cast<int>(mesh.vertices.size());
                for (const Corner& c : part) {
                    const Point p = c.k >= 0 ? quad_->diagonal(c.k) : keep < 0 ? quad_->lower(c.t) : quad_->upper(c.t);
                    mesh.vertices.push_back(SDL_Vertex{{p.x, p.y}, color, {c.t.x / tw, c.t.y / th}});
                }
                for (int v = 1; v + 1 < static_cast<int>(part.size()); ++v)
                    mesh.indices.insert(mesh.indices.end(), {base, base + v, base + v + 1});
            }
        });
    }

    SDL_Vertex vertexAt(const Texture& texture, SDL_Color color, int cx, int cy) const {
        const Point t{lineX(cx), lineY(cy)};
        const Point p = toPixels(t);
        return SDL_Vertex{{p.x, p.y}, color,
                          {t.x / static_cast<float>(texture.pixelWidth), t.y / static_cast<float>(texture.pixelHeight)}};
    }

    bool outside(const Run& run, const Band& band) const {
        if (options_.screenWidth <= 0 || options_.screenHeight <= 0) return false;
        Bounds b;
        for (const int cx : {run.x0, run.x1})
            for (const int cy : {band.cy0, band.cy1}) {
                const Point t{lineX(cx), lineY(cy)};
                if (!quad_) {
                    b.add(texelToPixels_.apply(t));
                } else {
                    // Either triangle's map of the corners: the piece lies within both.
                    b.add(quad_->lower(t));
                    b.add(quad_->upper(t));
                }
            }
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
    const TexelQuad* quad_ = nullptr;
    TexelRect source_;
    Affine texelToPixels_;
    TexelMeshOptions options_;
    bool opaqueApart_ = false;
    int cellSize_ = 1, cx0_ = 0, cx1_ = 1, cy0_ = 0, cy1_ = 1;
    std::vector<Run> runs_;
    std::vector<Band> bands_;
    std::vector<int> top_, bottom_;
};

// The level of coverage whose pieces cost least for `source` drawn at the scale of texelToPixels,
// each triangle counted `triangleShare` times, among those whose cells span kMinCellPixels on
// screen. What each level costs does not depend on the place: it is worked out once, in perLevel.
const CoverageLevel& cheapestLevel(const std::vector<CoverageLevel>& levels, std::vector<TexelCuts::Level>& perLevel,
                                   Cutting& cutting, const TexelRect& source, const Affine& texelToPixels,
                                   const TexelMeshOptions& options, bool opaqueApart, float triangleShare) {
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
    size_t first = 0;
    while (first + 1 < levels.size() && static_cast<float>(levels[first].cellSize) * pixelsPerTexel < kMinCellPixels) ++first;
    auto cost = [&](size_t i) {
        return perLevel[i].texels * pixelsPerTexel * pixelsPerTexel + perLevel[i].triangles * triangleShare * kTrianglePixels;
    };
    size_t best = first;
    for (size_t i = first + 1; i < levels.size(); ++i)
        if (cost(i) < cost(best)) best = i;
    return levels[best];
}

}  // namespace

size_t TexelCuts::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<float>()(k.x0);
    for (const float f : {k.y0, k.x1, k.y1}) h = h * 1000003u ^ std::hash<float>()(f);
    return h * 2 + (k.skipClear ? 1 : 0) + (k.opaqueApart ? 2 : 0);
}

float TexelQuad::side(Point t) const {
    return (t.x - source.x0) / (source.x1 - source.x0) - (t.y - source.y0) / (source.y1 - source.y0);
}

Point TexelQuad::lower(Point t) const {
    const float fx = (t.x - source.x0) / (source.x1 - source.x0), fy = (t.y - source.y0) / (source.y1 - source.y0);
    return {pixels[0].x + (pixels[1].x - pixels[0].x) * fy + (pixels[2].x - pixels[1].x) * fx,
            pixels[0].y + (pixels[1].y - pixels[0].y) * fy + (pixels[2].y - pixels[1].y) * fx};
}

Point TexelQuad::upper(Point t) const {
    const float fx = (t.x - source.x0) / (source.x1 - source.x0), fy = (t.y - source.y0) / (source.y1 - source.y0);
    return {pixels[0].x + (pixels[3].x - pixels[0].x) * fx + (pixels[2].x - pixels[3].x) * fy,
            pixels[0].y + (pixels[3].y - pixels[0].y) * fx + (pixels[2].y - pixels[3].y) * fy};
}

Point TexelQuad::diagonal(float k) const {
    return {pixels[0].x + (pixels[2].x - pixels[0].x) * k, pixels[0].y + (pixels[2].y - pixels[0].y) * k};
}

void appendTexelQuadMesh(const Texture& texture, const TexelQuad& quad, SDL_Color color, const TexelMeshOptions& options,
                         Mesh& blended, Mesh* opaque) {
    const TexelRect& source = quad.source;
    if (source.x1 <= source.x0 || source.y1 <= source.y0 || texture.pixelWidth <= 0 || texture.pixelHeight <= 0) return;
    const std::vector<CoverageLevel>& levels = texture.coverage.levels;
    const bool opaqueApart = options.opaqueApart && opaque;
    // The affine map of the lower triangle stands for the quad's scale in choosing cells.
    const Point o = quad.lower({source.x0, source.y0}), ex = quad.lower({source.x1, source.y0}),
                ey = quad.lower({source.x0, source.y1});
    const float w = source.x1 - source.x0, h = source.y1 - source.y0;
    const Affine scale{(ex.x - o.x) / w, (ex.y - o.y) / w, (ey.x - o.x) / h, (ey.y - o.y) / h, 0, 0};
    thread_local Cutting cutting;
    // The diagonal cuts about one piece in every row in two.
    constexpr float kQuadTriangleShare = 1.5f;
    const CoverageLevel* level = nullptr;
    if (!levels.empty()) {
        std::vector<TexelCuts::Level>& perLevel =
            texture.cuts.byRectangle[{source.x0, source.y0, source.x1, source.y1, options.skipClear, opaqueApart}].levels;
        level = &cheapestLevel(levels, perLevel, cutting, source, scale, options, opaqueApart, kQuadTriangleShare);
    }
    cutting.reset(level, source, scale, options, opaqueApart, &quad);
    const auto c = cutting.costs();
    if (c.whole == 0) return;
    const float pixelsPerTexel2 = std::abs(scale.determinant());
    if (!level || c.whole * pixelsPerTexel2 + 2 * kTrianglePixels <
                      c.pieces * pixelsPerTexel2 + c.triangles * kQuadTriangleShare * kTrianglePixels)
        cutting.appendWhole(texture, color, blended);
    else
        cutting.appendPieces(texture, color, blended, opaque);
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
    const CoverageLevel& best = cheapestLevel(levels, entry.levels, cutting, source, texelToPixels, options, opaqueApart, 1);
    const float pixelsPerTexel2 = std::abs(texelToPixels.determinant());
    cutting.reset(&best, source, texelToPixels, options, opaqueApart);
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
