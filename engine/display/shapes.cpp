/*
 * Builds rectangles, circles and polygons as outlines of points, then fills and strokes them as
 * untextured triangles. Shape::draw() asks the concrete shape for outline() at each call, so a
 * changed anchor takes effect at the next draw. Convex outlines are filled as a fan around the
 * centre of their box and others go through triangulate(), with colorAt() giving the paint at each
 * vertex. The stroke is a closed band centred on the outline and is drawn after the fill, so its
 * inner half covers the fill's edge. Outlines are in the local frame with the anchor at the
 * origin.
 */
#include "engine/display/shapes.h"

#include <algorithm>

#include <cmath>

namespace pk {

namespace {

SDL_Vertex vertex(const Affine& m, Point p, const Color& c, float alpha) {
    const Point q = m.apply(p);
    return SDL_Vertex{{q.x, q.y}, vertexColor(c, alpha), {0, 0}};
}

// Twice the signed area of triangle o, a, b. The sign tells on which side of the line from o
// through a the point b lies, and 0 means the three are in line.
float cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float signedArea(const std::vector<Point>& poly) {
    float area = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const Point a = poly[i], b = poly[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// The point is inside when it is on the same side of all three edges, whichever way the triangle
// winds. A point exactly on an edge counts as inside.
bool insideTriangle(Point p, Point a, Point b, Point c) {
    const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Counts how many edges a ray from p towards greater x crosses; an odd number means inside. The
// first test also guarantees that a.y and b.y differ, so the division is never by zero.
bool pointInPolygon(const std::vector<Point>& poly, Point p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Both ends are included, so n segments add n + 1 points. From 0 to 90 in 4 segments gives 0,
// 22.5, 45, 67.5 and 90 degrees.
void addArc(std::vector<Point>& out, Point centre, float radius, float fromDeg, float toDeg, int segments) {
    for (int i = 0; i <= segments; ++i) {
        const float a = degToRad(fromDeg + (toDeg - fromDeg) * i / segments);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

}  // namespace

// Cuts off one ear at a time: a corner whose triangle holds no other remaining vertex. A simple
// polygon of n vertices gives n - 2 triangles, as indices into the input; fewer than three
// vertices give none.
std::vector<int> triangulate(const std::vector<Point>& polygon) {
    std::vector<int> result;
    const int n = static_cast<int>(polygon.size());
    if (n < 3) return result;
    std::vector<int> idx(n);
    const bool ccw = signedArea(polygon) > 0;
    // The corner test below expects positive area, so an outline wound the other way is walked
    // backwards.
    for (int i = 0; i < n; ++i) idx[i] = ccw ? i : n - 1 - i;
    int guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            const Point a = polygon[ia], b = polygon[ib], c = polygon[ic];
            // A corner that bends inwards or runs straight is no ear.
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (int j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                if (insideTriangle(polygon[j], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            result.insert(result.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate input: draw what was clipped so far
    }
    if (idx.size() == 3) result.insert(result.end(), {idx[0], idx[1], idx[2]});
    return result;
}

Color Shape::colorAt(Point p, const Bounds& box) const {
    switch (fill.kind) {
        case Paint::Kind::solid: return fill.from;
        case Paint::Kind::linear: {
            const float a = degToRad(fill.angle);
            // Angle 0 gives (0, 1), so the colour runs from the top edge to the bottom; 90 gives
            // (-1, 0), from right to left. The box corners projected on this direction set the
            // range: with y from -10 to 10 and angle 0, a point at y = 5 gets t = 15 / 20 = 0.75.
            const Point d{-std::sin(a), std::cos(a)};
            float lo = 1e30f, hi = -1e30f;
            for (Point c : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin}, Point{box.xMin, box.yMax},
                            Point{box.xMax, box.yMax}}) {
                const float v = c.x * d.x + c.y * d.y;
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
            const float t = hi > lo ? ((p.x * d.x + p.y * d.y) - lo) / (hi - lo) : 0;
            return Color::lerp(fill.from, fill.to, std::clamp(t, 0.0f, 1.0f));
        }
        case Paint::Kind::radial: {
            const float cx = (box.xMin + box.xMax) * 0.5f, cy = (box.yMin + box.yMax) * 0.5f;
            // Half the longer side is the full radius. In a 100 by 40 box that is 50, so the
            // middle of the top edge, 20 away, gets t = 0.4; corners lie beyond the radius and are
            // clamped to 1.
            const float r = std::max(box.width(), box.height()) * 0.5f;
            const float t = r > 0 ? std::hypot(p.x - cx, p.y - cy) / r : 0;
            return Color::lerp(fill.from, fill.to, std::clamp(t, 0.0f, 1.0f));
        }
    }
    return fill.from;
}

void Shape::draw(const DrawContext& ctx) const {
    const std::vector<Point> poly = outline();
    if (poly.size() < 3) return;
    Bounds box;
    for (Point p : poly) box.add(p);
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;

    if (fill.from.a > 0 || fill.to.a > 0) {
        if (convex()) {
            // A fan of rings from the centre; rings only matter for radial fills.
            const Point centre{(box.xMin + box.xMax) * 0.5f, (box.yMin + box.yMax) * 0.5f};
            // Colours are blended linearly between vertices, which suits solid and linear fills
            // with one ring. Distance from the centre is not linear across a triangle, so radial
            // fills need vertices in between.
            const int rings = fill.kind == Paint::Kind::radial ? 8 : 1;
            const int n = static_cast<int>(poly.size());
            // Vertex 0 is the centre, and point i of ring r is at 1 + (r - 1) * n + i. With n = 4,
            // ring 1 takes 1 to 4 and ring 2 takes 5 to 8; the index loops below rely on this
            // layout.
            verts.push_back(vertex(ctx.world, centre, colorAt(centre, box), ctx.alpha));
            for (int r = 1; r <= rings; ++r) {
                const float t = static_cast<float>(r) / rings;
                for (Point p : poly) {
                    const Point q{centre.x + (p.x - centre.x) * t, centre.y + (p.y - centre.y) * t};
                    verts.push_back(vertex(ctx.world, q, colorAt(q, box), ctx.alpha));
                }
            }
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                indices.insert(indices.end(), {0, 1 + i, 1 + j});
                for (int r = 1; r < rings; ++r) {
                    const int a = 1 + (r - 1) * n + i, b = 1 + (r - 1) * n + j;
                    const int c = 1 + r * n + i, d = 1 + r * n + j;
                    // Two triangles fill the gap between point pair a, b on ring r and pair c, d
                    // on the next ring out.
                    indices.insert(indices.end(), {a, c, b, b, c, d});
                }
            }
        } else {
            for (Point p : poly) verts.push_back(vertex(ctx.world, p, colorAt(p, box), ctx.alpha));
            indices = triangulate(poly);
        }
        ctx.renderer.drawGeometry(nullptr, verts, indices, blend);
    }

    if (strokeWidth > 0 && strokeColor.a > 0) {
        verts.clear();
        indices.clear();
        const int n = static_cast<int>(poly.size());
        const float half = strokeWidth * 0.5f;
        for (int i = 0; i < n; ++i) {
            const Point prev = poly[(i + n - 1) % n], cur = poly[i], next = poly[(i + 1) % n];
            auto normal = [](Point a, Point b) {
                const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
                return len > 0 ? Point{-dy / len, dx / len} : Point{0, 0};
            };
            const Point n1 = normal(prev, cur), n2 = normal(cur, next);
            Point m{n1.x + n2.x, n1.y + n2.y};
            const float mlen = std::hypot(m.x, m.y);
            float scale = half;
            if (mlen > 1e-6f) {
                m = {m.x / mlen, m.y / mlen};
                const float cosHalf = m.x * n2.x + m.y * n2.y;
                // Moving further along the averaged normal keeps both edges at the full half
                // width. At a right angle cosHalf is about 0.71, so a stroke of 4 moves the corner
                // 2 / 0.71 = 2.83. The floor of 0.25 limits the reach to four times the half width
                // at sharp corners.
                scale = half / std::max(cosHalf, 0.25f);
            } else {
                // The two normals cancel where the outline doubles back, leaving no average
                // direction to use.
                m = n2;
            }
            verts.push_back(vertex(ctx.world, {cur.x + m.x * scale, cur.y + m.y * scale}, strokeColor, ctx.alpha));
            verts.push_back(vertex(ctx.world, {cur.x - m.x * scale, cur.y - m.y * scale}, strokeColor, ctx.alpha));
        }
        for (int i = 0; i < n; ++i) {
            // Outline point i owns vertices 2i and 2i + 1, one on each side. The modulo joins the
            // last point to the first and closes the band.
            const int a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % n), d = 2 * ((i + 1) % n) + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
        ctx.renderer.drawGeometry(nullptr, verts, indices, blend);
    }
}

std::vector<Point> RectShape::outline() const {
    const float x0 = -anchorX * w_, y0 = -anchorY * h_, x1 = x0 + w_, y1 = y0 + h_;
    // The radius is capped so that opposite arcs cannot overlap: 30 on a 100 by 40 rectangle
    // becomes 20.
    const float r = std::min({radius_, w_ * 0.5f, h_ * 0.5f});
    if (r <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<Point> out;
    const int seg = std::clamp(static_cast<int>(r / 2), 4, 16);
    addArc(out, {x1 - r, y0 + r}, r, -90, 0, seg);
    addArc(out, {x1 - r, y1 - r}, r, 0, 90, seg);
    addArc(out, {x0 + r, y1 - r}, r, 90, 180, seg);
    addArc(out, {x0 + r, y0 + r}, r, 180, 270, seg);
    // A pill (radius half the height or width) has arcs that meet: their shared point twice
    // would make a zero-length edge, which the border draws as a spike.
    out.erase(std::unique(out.begin(), out.end(), [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-4f; }),
              out.end());
    // std::unique compares neighbours only, so the last point has to be checked against the first
    // separately.
    if (out.size() > 1 && std::hypot(out.front().x - out.back().x, out.front().y - out.back().y) < 1e-4f) out.pop_back();
    return out;
}

std::vector<Point> CircleShape::outline() const {
    std::vector<Point> out;
    // Anchor 0.5 puts the centre at the origin, and anchor 0 puts it at (radius, radius).
    // hitTest() repeats this formula and must stay in step with it.
    const Point c{(0.5f - anchorX) * 2 * radius_, (0.5f - anchorY) * 2 * radius_};
    // About one segment per unit of radius: 10 gives 24, 50 gives 50 and 300 gives 96.
    const int seg = std::clamp(static_cast<int>(radius_), 24, 96);
    for (int i = 0; i < seg; ++i) {
        const float a = 2 * kPi * i / seg;
        out.push_back({c.x + radius_ * std::cos(a), c.y + radius_ * std::sin(a)});
    }
    return out;
}

bool CircleShape::hitTest(Point local) const {
    const Point c{(0.5f - anchorX) * 2 * radius_, (0.5f - anchorY) * 2 * radius_};
    return std::hypot(local.x - c.x, local.y - c.y) <= radius_;
}

PolygonShape::PolygonShape(std::vector<Point> vertices) : vertices_(std::move(vertices)) {
    for (Point p : vertices_) box_.add(p);
    // Vertices are given about the polygon's own centre: re-centre on the bounding box.
    const float cx = (box_.xMin + box_.xMax) * 0.5f, cy = (box_.yMin + box_.yMax) * 0.5f;
    for (Point& p : vertices_) p = {p.x - cx, p.y - cy};
    // The box is rebuilt from the moved points, since outline() takes its size for the anchor
    // offset.
    box_ = {};
    for (Point p : vertices_) box_.add(p);
    convex_ = true;
    const size_t n = vertices_.size();
    float sign = 0;
    for (size_t i = 0; i < n && convex_; ++i) {
        const float c = cross(vertices_[i], vertices_[(i + 1) % n], vertices_[(i + 2) % n]);
        // Corners that are nearly straight have no reliable sign, so they do not count for or
        // against convexity. The first clear corner sets the sign that the others must share.
        if (std::fabs(c) < 1e-6f) continue;
        if (sign == 0) sign = c;
        else if ((c > 0) != (sign > 0)) convex_ = false;
    }
}

std::vector<Point> PolygonShape::outline() const {
    std::vector<Point> out;
    const float dx = (0.5f - anchorX) * box_.width(), dy = (0.5f - anchorY) * box_.height();
    for (Point p : vertices_) out.push_back({p.x + dx, p.y + dy});
    return out;
}

// Testing the real outline leaves touches in a notch of the polygon to what lies below, unlike a
// test of the box.
bool PolygonShape::hitTest(Point local) const { return pointInPolygon(outline(), local); }

// x and y place the anchor point, not necessarily a corner: at anchor 0.5 they are the centre of
// the rectangle. The same holds for the makers below.
std::shared_ptr<RectShape> newRect(Group* parent, float x, float y, float w, float h) {
    auto r = make<RectShape>(parent, w, h);
    r->setPosition(x, y);
    return r;
}

std::shared_ptr<RectShape> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius) {
    auto r = make<RectShape>(parent, w, h, radius);
    r->setPosition(x, y);
    return r;
}

std::shared_ptr<CircleShape> newCircle(Group* parent, float x, float y, float radius) {
    auto c = make<CircleShape>(parent, radius);
    c->setPosition(x, y);
    return c;
}

std::shared_ptr<PolygonShape> newPolygon(Group* parent, float x, float y, std::vector<Point> vertices) {
    auto p = make<PolygonShape>(parent, std::move(vertices));
    p->setPosition(x, y);
    return p;
}

}  // namespace pk
