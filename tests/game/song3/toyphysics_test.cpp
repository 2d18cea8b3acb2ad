// The toys' outline data: the given first pieces, scaling, lookups, and pieces Box2D takes whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/song3/toyphysics.h"

namespace {

using game::toyphysics::physicsData;

// Checks the outline table physicsData returns, as stored and scaled by 0.55. The first test pins
// toy1's and toy2's leading values, then walks both tables side by side, so each scaled number is
// judged against its stored partner. The second visits every outline in the unscaled table and
// follows its corners round to see that they keep turning one way.
TEST(ToyPhysics, FirstPiecesMaterialsAndScaling) {
    const auto unscaled = physicsData();
    const auto& toy1 = unscaled.get("toy1");
    ASSERT_EQ(toy1.size(), 8u);
    const std::vector<float> hexagon = {-8.5f, -129.5f, -7.5f, -129.5f, 110, -25, -43.5f, -85.5f, -45, -104, -37.5f, -121.5f};
    EXPECT_EQ(toy1[0].shape, hexagon);
    for (const auto& f : toy1) {
        EXPECT_EQ(f.density, 2);
        EXPECT_FLOAT_EQ(f.friction, 0.2f);
        EXPECT_FLOAT_EQ(f.bounce, 0.7f);
    }
    const auto& toy2 = unscaled.get("toy2");
    ASSERT_FALSE(toy2.empty());
    EXPECT_EQ(toy2[0].density, 2);
    EXPECT_FLOAT_EQ(toy2[0].friction, 0.3f);
    EXPECT_FLOAT_EQ(toy2[0].bounce, 0.3f);

    const auto scaled = physicsData(0.55f);
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "toy" + std::to_string(i);
        const auto& a = unscaled.get(name);
        const auto& b = scaled.get(name);
        ASSERT_EQ(a.size(), b.size()) << name;
        ASSERT_FALSE(a.empty()) << name;
        // The size assertion above keeps k inside both lists; the one on shape does the same for
        // v.
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_FLOAT_EQ(b[k].radius, a[k].radius * 0.55f);
            ASSERT_EQ(a[k].shape.size(), b[k].shape.size());
            for (size_t v = 0; v < a[k].shape.size(); ++v) EXPECT_FLOAT_EQ(b[k].shape[v], a[k].shape[v] * 0.55f);
            EXPECT_EQ(b[k].filter.category, 1);
            EXPECT_EQ(b[k].filter.mask, 65535);
            EXPECT_EQ(b[k].filter.group, 0);
            // getFixtureId counts pieces from 1, unlike the vector, hence k + 1.
            EXPECT_EQ(scaled.getFixtureId(name, static_cast<int>(k) + 1), "");
        }
    }
    EXPECT_TRUE(scaled.get("toy11").empty());
    // toy1 has 8 pieces, so 9 is one past its last. Unknown names and indexes give empty results.
    EXPECT_EQ(scaled.getFixtureId("toy1", 9), "");
}

// Box2D takes convex pieces of 3 to 8 corners; anything else would be dropped from the body.
TEST(ToyPhysics, EveryPieceIsConvexWithThreeToEightCorners) {
    const auto outlines = physicsData();
    for (const auto& [name, fixtures] : outlines.data) {
        for (size_t k = 0; k < fixtures.size(); ++k) {
            SCOPED_TRACE(name + " piece " + std::to_string(k + 1));
            const std::vector<float>& p = fixtures[k].shape;
            // A piece without corners is round and has only its radius to check.
            if (p.empty()) {
                EXPECT_GT(fixtures[k].radius, 0);
                continue;
            }
            const size_t n = p.size() / 2;
            ASSERT_EQ(p.size() % 2, 0u);
            ASSERT_GE(n, 3u);
            ASSERT_LE(n, 8u);
            int sign = 0;
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n, l = (i + 2) % n;
                // The cross product of two successive edges; its sign is the turn at corner j. The
                // hexagon starts with edges (1, 0) and (117.5, 104.5), giving 1 * 104.5 - 0 *
                // 117.5 = 104.5, a positive turn.
                const float cross = (p[2 * j] - p[2 * i]) * (p[2 * l + 1] - p[2 * j + 1]) -
                                    (p[2 * j + 1] - p[2 * i + 1]) * (p[2 * l] - p[2 * j]);
                // Three corners in line make no turn, so they must not set or contradict the sign.
                if (cross == 0) continue;
                const int s = cross > 0 ? 1 : -1;
                EXPECT_TRUE(sign == 0 || s == sign) << "concave at corner " << j + 1;
                sign = s;
            }
        }
    }
}

}  // namespace
