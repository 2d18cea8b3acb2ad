/*
 * Holds plain values that are combined by value, with no shared state. Points pass through an
 * Affine to change coordinate space, and a Bounds grows around the points added to it. Transforms
 * compose by multiplication with the outermost on the left, so a chain of parents is built by
 * multiplying each parent in from the left.
 */
#pragma once
// Small value types shared by every subsystem: points, rectangles, colours and 2D affine transforms.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pk {

constexpr float kPi = 3.14159265358979323846f;
constexpr float degToRad(float d) { return d * kPi / 180.0f; }
constexpr float radToDeg(float r) { return r * 180.0f / kPi; }

struct Point {
    float x = 0, y = 0;
};

struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // While this is set the four edges mean nothing; the first point added replaces them, so the
    // origin is not drawn into the box by accident.
    bool empty = true;

    void add(Point p) {
        if (empty) {
            xMin = xMax = p.x;
            yMin = yMax = p.y;
            empty = false;
            return;
        }
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    void add(const Bounds& b) {
        if (b.empty) return;
        // Two opposite corners are enough, as both boxes are aligned to the axes.
        add(Point{b.xMin, b.yMin});
        add(Point{b.xMax, b.yMax});
    }
    // All four edges count as inside, so a box made from a single point contains that point.
    bool contains(Point p) const { return !empty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    float width() const { return empty ? 0 : xMax - xMin; }
    float height() const { return empty ? 0 : yMax - yMin; }
    bool operator==(const Bounds&) const = default;
};

// Colour with channels from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static Color rgb255(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // t is not clamped: values outside 0 to 1 carry on past p or q.
    static Color lerp(const Color& p, const Color& q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const Affine&) const = default;

    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotateDeg(float deg) {
        const float r = degToRad(deg);
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translation, then rotation (degrees, clockwise on screen since y points down), then scale.
    static Affine trs(float x, float y, float deg, float sx, float sy) {
        const float r = degToRad(deg);
        const float cs = std::cos(r), sn = std::sin(r);
        // The product translate * rotate * scale written out. With deg = 90 and sx = 2, a is about
        // 0 and b is 2, so the local point (1, 0) lands 2 below (x, y).
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }

    // (this * o) applies o first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float determinant() const { return a * d - b * c; }
    Affine inverse() const {
        const float det = determinant();
        // A transform that flattens an axis, such as a scale of 0, cannot be undone; the all-zero
        // result sends every point to (0, 0) and avoids the division by zero.
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float id = 1.0f / det;
        // For a scale of 2 with tx = 10, det is 4, the new a is 2 / 4 = 0.5 and the new tx is -20
        // / 4 = -5, so 20 maps back to 5.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

}  // namespace pk
