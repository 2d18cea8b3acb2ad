#pragma once
// Collision outlines of the ten bedroom toys: for each toy ("toy1" to "toy10") a list of convex
// pieces, in pixels of the double-size art, centred on the toy's picture, y pointing down.
#include <map>
#include <string>
#include <vector>

#include "engine/physics/physics.h"

namespace game::toyphysics {

struct Fixture {
    std::string id;  // empty in every toy
    float density = 1, friction = 0.3f, bounce = 0;
    pk::CollisionFilter filter;  // category 1, mask 65535, group 0: every toy collides with everything
    std::vector<float> shape;    // one convex polygon as x, y pairs; empty for a circle
    float radius = 0;            // a circle about the centre
};

struct Outlines {
    std::map<std::string, std::vector<Fixture>> data;

    // Every fixture of the body, as the pieces of one body; empty for an unknown name.
    const std::vector<Fixture>& get(const std::string& name) const;
    // The identifier of fixture number `fixture` (from 1); empty when there is none.
    std::string getFixtureId(const std::string& name, int fixture) const;
};

// The outlines with every coordinate and radius multiplied by scale.
Outlines physicsData(float scale = 1);

// The fixtures as the engine's body pieces.
std::vector<pk::BodyPiece> bodyPieces(const std::vector<Fixture>& fixtures);

}  // namespace game::toyphysics
