/*
 * Keeps a fixed table of collision pieces for ten toys and gives callers a scaled copy of it.
 * physicsData copies the table into an Outlines and scales that copy, get finds one toy's pieces
 * in it by name, and bodyPieces turns them into the form the physics engine takes. The table is
 * constant and shared, so scaling happens on copies alone. What get returns refers into the
 * Outlines, which must therefore outlive it.
 */
#include "game/song3/toyphysics.h"

namespace game::toyphysics {

namespace {

// Leaves radius at 0, which with a filled shape marks the piece as a polygon. The points are taken
// by value and moved in, so the list is not copied a second time here.
Fixture polygon(float density, float friction, float bounce, std::vector<float> shape) {
    return {.density = density, .friction = friction, .bounce = bounce, .shape = std::move(shape)};
}

// Leaves shape empty, so the radius alone describes the piece.
Fixture circle(float density, float friction, float bounce, float radius) {
    return {.density = density, .friction = friction, .bounce = bounce, .radius = radius};
}

// Traced over each toy's picture at double size.
const std::map<std::string, std::vector<Fixture>>& outlines() {
    // Built on the first call and kept for the rest of the run. A hollow outline has to be split,
    // since each piece must be convex: the star of toy10 is a pentagon plus five triangles that
    // share its sides.
    static const std::map<std::string, std::vector<Fixture>> table = {
        {"toy1", {
            polygon(2, 0.2, 0.7, {-8.5, -129.5, -7.5, -129.5, 110, -25, -43.5, -85.5, -45, -104, -37.5, -121.5}),
            polygon(2, 0.2, 0.7, {-4, -90, 110, -25, -4, -24}),
            polygon(2, 0.2, 0.7, {-14, -100, -14, -24, -80, -24}),
            polygon(2, 0.2, 0.7, {-13, -130, -3, -130, -3, -16, -13, -16}),
            polygon(2, 0.2, 0.7, {-120, -16, -40, -16, -40, 58, -96, 40}),
            polygon(2, 0.2, 0.7, {-40, -16, 40, -16, 40, 62, -40, 62}),
            polygon(2, 0.2, 0.7, {40, -16, 120, -16, 96, 40, 40, 58}),
            polygon(2, 0.2, 0.7, {-20, 62, 20, 62, 20, 72, -20, 72}),
        }},
        {"toy2", {
            polygon(2, 0.3, 0.3, {40.7, -23.2, 16.8, 0.7, -16.8, 0.7, -40.7, -23.2, -40.7, -56.8, -16.8, -80.7, 16.8, -80.7, 40.7, -56.8}),
            polygon(2, 0.3, 0.3, {-19.4, -69.1, -29.1, -59.4, -42.9, -59.4, -52.6, -69.1, -52.6, -82.9, -42.9, -92.6, -29.1, -92.6, -19.4, -82.9}),
            polygon(2, 0.3, 0.3, {52.6, -69.1, 42.9, -59.4, 29.1, -59.4, 19.4, -69.1, 19.4, -82.9, 29.1, -92.6, 42.9, -92.6, 52.6, -82.9}),
            polygon(2, 0.3, 0.3, {46.2, 54.4, 19.1, 80.3, -19.1, 80.3, -46.2, 54.4, -46.2, 17.6, -19.1, -8.3, 19.1, -8.3, 46.2, 17.6}),
            polygon(2, 0.3, 0.3, {-15.5, 82.1, -26.3, 90.8, -41.7, 90.8, -52.5, 82.1, -52.5, 69.9, -41.7, 61.2, -26.3, 61.2, -15.5, 69.9}),
            polygon(2, 0.3, 0.3, {52.5, 82.1, 41.7, 90.8, 26.3, 90.8, 15.5, 82.1, 15.5, 69.9, 26.3, 61.2, 41.7, 61.2, 52.5, 69.9}),
        }},
        {"toy3", {
            circle(1, 0.4, 0.8, 53),
        }},
        {"toy4", {
            polygon(3, 0.5, 0.2, {-54.1, -54.1, 54.1, -54.1, 54.1, 54.1, -54.1, 54.1}),
        }},
        {"toy5", {
            polygon(1.5, 0.3, 0.5, {72.7, 44.8, 34.8, 68.7, -18.8, 68.7, -56.7, 44.8, -56.7, 11.2, -18.8, -12.7, 34.8, -12.7, 72.7, 11.2}),
            polygon(1.5, 0.3, 0.5, {9.3, -18.2, -10.2, 1.3, -37.8, 1.3, -57.3, -18.2, -57.3, -45.8, -37.8, -65.3, -10.2, -65.3, 9.3, -45.8}),
            polygon(1.5, 0.3, 0.5, {-52, -42, -82, -34, -80, -22, -52, -18}),
            polygon(1.5, 0.3, 0.5, {60, 8, 80, -16, 74, 28}),
        }},
        {"toy6", {
            polygon(2, 0.4, 0.3, {-76.5, -10.2, 76.5, -10.2, 76.5, 28.9, -76.5, 28.9}),
            polygon(2, 0.4, 0.3, {-40.8, -51, 34, -51, 47.6, -10.2, -54.4, -10.2}),
            polygon(2, 0.4, 0.3, {-26.9, 41.2, -37, 51.3, -51.4, 51.3, -61.5, 41.2, -61.5, 26.8, -51.4, 16.7, -37, 16.7, -26.9, 26.8}),
            polygon(2, 0.4, 0.3, {61.5, 41.2, 51.4, 51.3, 37, 51.3, 26.9, 41.2, 26.9, 26.8, 37, 16.7, 51.4, 16.7, 61.5, 26.8}),
        }},
        {"toy7", {
            polygon(2, 0.5, 0.4, {-49, -31.7, -34.6, -43.2, 0, -47.5, 34.6, -43.2, 49, -31.7}),
            polygon(2, 0.5, 0.4, {-49, -31.7, 49, -31.7, 49, 37.4, 28.8, 46.1, 0, 49, -28.8, 46.1, -49, 37.4}),
        }},
        {"toy8", {
            polygon(1.5, 0.3, 0.4, {0, -92, 28, -56, 32, -40, -32, -40, -28, -56}),
            polygon(1.5, 0.3, 0.4, {-32, -40, 32, -40, 32, 60, -32, 60}),
            polygon(1.5, 0.3, 0.4, {-32, 28, -52, 60, -52, 84, -32, 60}),
            polygon(1.5, 0.3, 0.4, {32, 28, 52, 60, 52, 84, 32, 60}),
            polygon(1.5, 0.3, 0.4, {-18, 60, 18, 60, 12, 80, -12, 80}),
        }},
        {"toy9", {
            polygon(2, 0.4, 0.3, {-40, -80, 40, -80, 40, -24, -40, -24}),
            polygon(2, 0.4, 0.3, {-6, -98, 6, -98, 6, -80, -6, -80}),
            polygon(2, 0.4, 0.3, {-52, -20, 52, -20, 52, 56, -52, 56}),
            polygon(2, 0.4, 0.3, {-40, 56, -16, 56, -16, 88, -40, 88}),
            polygon(2, 0.4, 0.3, {16, 56, 40, 56, 40, 88, 16, 88}),
            polygon(2, 0.4, 0.3, {-68, -16, -52, -16, -52, 36, -68, 36}),
            polygon(2, 0.4, 0.3, {52, -16, 68, -16, 68, 36, 52, 36}),
        }},
        {"toy10", {
            polygon(1, 0.5, 0.5, {20, -21.5, 32.3, 16.5, 0, 40, -32.3, 16.5, -20, -21.5}),
            polygon(1, 0.5, 0.5, {-20, -21.5, 0, -70, 20, -21.5}),
            polygon(1, 0.5, 0.5, {20, -21.5, 72.3, -17.5, 32.3, 16.5}),
            polygon(1, 0.5, 0.5, {32.3, 16.5, 44.7, 67.5, 0, 40}),
            polygon(1, 0.5, 0.5, {0, 40, -44.7, 67.5, -32.3, 16.5}),
            polygon(1, 0.5, 0.5, {-32.3, 16.5, -72.3, -17.5, -20, -21.5}),
        }},
    };
    return table;
}

}  // namespace

// An unknown name gives an empty list instead of an error, so a caller has to test for empty if it
// matters.
const std::vector<Fixture>& Outlines::get(const std::string& name) const {
    // Static because a reference to it is returned; a local list would be gone by the time the
    // caller read it.
    static const std::vector<Fixture> none;
    // find leaves the map as it is, where the index operator would add an entry for an unknown
    // name and could not be used in a const method.
    const auto it = data.find(name);
    return it == data.end() ? none : it->second;
}

// With the 8 pieces of toy1, numbers 1 to 8 are found, while 0 and 9 give an empty string.
std::string Outlines::getFixtureId(const std::string& name, int fixture) const {
    const std::vector<Fixture>& fixtures = get(name);
    // Must come before the subtraction below: number 0 would become -1 and then a huge index.
    if (fixture < 1 || fixture > static_cast<int>(fixtures.size())) return {};
    return fixtures[static_cast<size_t>(fixture - 1)].id;
}

// A scale of 0.5 turns the radius 53 of toy3 into 26.5 and the corner 54.1 of toy4 into 27.05.
// Density, friction and bounce stay as they are.
Outlines physicsData(float scale) {
    // Copies the whole table, so a second call starts from the double-size numbers again and
    // scales never multiply up.
    Outlines out{outlines()};
    for (auto& [name, fixtures] : out.data) {
        for (Fixture& f : fixtures) {
            for (float& v : f.shape) v *= scale;
            f.radius *= scale;
        }
    }
    return out;
}

// Gives one piece per fixture, in the same order. The identifier is left behind.
std::vector<pk::BodyPiece> bodyPieces(const std::vector<Fixture>& fixtures) {
    std::vector<pk::BodyPiece> pieces;
    pieces.reserve(fixtures.size());
    for (const Fixture& f : fixtures) {
        // Polygon and radius are both passed on without choosing; in the table one of them is
        // always empty or zero.
        pieces.push_back({.density = f.density, .friction = f.friction, .bounce = f.bounce, .filter = f.filter,
                          .polygon = f.shape, .radius = f.radius});
    }
    return pieces;
}

}  // namespace game::toyphysics
