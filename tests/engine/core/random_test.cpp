// One seed gives the same numbers on every platform: the browser build's C++ library has other
// distributions than the native one's, so these are the native numbers, written down.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/random.h"

namespace pk {

TEST(Random, ASeedGivesTheNumbersOfTheNativeLibrary) {
    Random r(42);
    std::vector<int> dice;
    for (int i = 0; i < 8; ++i) dice.push_back(r.between(1, 6));
    EXPECT_EQ(dice, (std::vector<int>{3, 5, 6, 2, 5, 5, 4, 4}));
    EXPECT_DOUBLE_EQ(r.fraction(), 0.44583275754843343);
    EXPECT_DOUBLE_EQ(r.fraction(), 0.099974920543840745);
    EXPECT_DOUBLE_EQ(r.fraction(), 0.45924888785418205);
    std::vector<int> wide;
    for (int i = 0; i < 4; ++i) wide.push_back(r.between(-1000, 1000));
    EXPECT_EQ(wide, (std::vector<int>{733, -333, 202, -715}));
}

TEST(Random, RangesHoldTheirEnds) {
    Random r(7);
    for (const auto& [m, n] : {std::pair{1, 1}, {0, 1}, {-3, 3}, {5, 2}, {-2147483647 - 1, 2147483647}}) {
        for (int i = 0; i < 200; ++i) {
            const int v = r.between(m, n);
            if (n < m) {
                EXPECT_EQ(v, m);
            } else {
                EXPECT_GE(v, m);
                EXPECT_LE(v, n);
            }
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const double f = r.fraction();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
}

}  // namespace pk
