#pragma once
// Vector shapes: rectangles, rounded rectangles, circles and polygons with solid or gradient
// fills and a border.
#include <vector>

#include "engine/display/display_object.h"

namespace pk {

struct Paint {
    enum class Kind { solid, linear, radial };
    Kind kind = Kind::solid;
    Color from{1, 1, 1, 1};
    Color to{1, 1, 1, 1};
    // Linear: the direction the gradient runs, in degrees clockwise from "down" (0 = top to bottom).
    float angle = 0;

    static Paint solid(const Color& c) { return {Kind::solid, c, c, 0}; }
    static Paint linear(const Color& top, const Color& bottom, float angle = 0) { return {Kind::linear, top, bottom, angle}; }
    static Paint radial(const Color& inner, const Color& outer) { return {Kind::radial, inner, outer, 0}; }
};

class Shape : public DisplayObject {
public:
    Paint fill;
    Color strokeColor{0, 0, 0, 1};
    float strokeWidth = 0;

    void setFillColor(const Color& c) override { fill = Paint::solid(c); }
    void setStrokeColor(const Color& c) { strokeColor = c; }

protected:
    // The outline in the local frame, anchor applied, counter-clockwise or clockwise.
    virtual std::vector<Point> outline() const = 0;
    virtual bool convex() const { return true; }
    void draw(const DrawContext& ctx) const override;
    Color colorAt(Point local, const Bounds& box) const;
};

class RectShape : public Shape {
public:
    RectShape(float w, float h, float cornerRadius = 0) : w_(w), h_(h), radius_(cornerRadius) {}
    const char* type() const override { return radius_ > 0 ? "roundedRect" : "rect"; }
    float width() const override { return w_; }
    float height() const override { return h_; }
    void setSize(float w, float h) override { w_ = w, h_ = h; }
    float cornerRadius() const { return radius_; }

protected:
    std::vector<Point> outline() const override;

private:
    float w_, h_, radius_;
};

class CircleShape : public Shape {
public:
    explicit CircleShape(float radius) : radius_(radius) {}
    const char* type() const override { return "circle"; }
    float width() const override { return radius_ * 2; }
    float height() const override { return radius_ * 2; }
    void setSize(float w, float h) override { radius_ = std::min(w, h) * 0.5f; }
    float radius() const { return radius_; }
    bool hitTest(Point local) const override;

protected:
    std::vector<Point> outline() const override;

private:
    float radius_;
};

// A polygon given by its vertices around its own centre (concave allowed).
class PolygonShape : public Shape {
public:
    explicit PolygonShape(std::vector<Point> vertices);
    const char* type() const override { return "polygon"; }
    float width() const override { return box_.width(); }
    float height() const override { return box_.height(); }
    bool hitTest(Point local) const override;

protected:
    std::vector<Point> outline() const override;
    bool convex() const override { return convex_; }

private:
    std::vector<Point> vertices_;
    Bounds box_;
    bool convex_;
};

std::shared_ptr<RectShape> newRect(Group* parent, float x, float y, float w, float h);
std::shared_ptr<RectShape> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius);
std::shared_ptr<CircleShape> newCircle(Group* parent, float x, float y, float radius);
std::shared_ptr<PolygonShape> newPolygon(Group* parent, float x, float y, std::vector<Point> vertices);

// Triangulates a simple polygon (ear clipping); returns index triples.
std::vector<int> triangulate(const std::vector<Point>& polygon);

}  // namespace pk
