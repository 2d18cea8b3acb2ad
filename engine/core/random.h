#pragma once
// The app-wide random numbers: seeded once, so a headless run with --seed is repeatable. The
// engine is the standard Mersenne twister; turning its draws into numbers is done here rather
// than by the C++ library's distributions, which differ between libraries, so that one seed gives
// the same numbers on every platform (the very ones the native build's library gives).
#include <cmath>
#include <cstdint>
#include <random>

namespace pk {

class Random {
public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void seed(uint32_t s) { engine_.seed(s); }
    // A fraction in [0, 1): two draws make the 53 bits of a double.
    double fraction() {
        const double low = static_cast<double>(draw()), high = static_cast<double>(draw());
        const double r = (low + high * 4294967296.0) / 18446744073709551616.0;
        return r >= 1.0 ? std::nextafter(1.0, 0.0) : r;
    }
    // A whole number from 1 to n, both included.
    int upTo(int n) { return between(1, n); }
    // A whole number from m to n, both included: a draw scaled by multiplication, the few
    // draws that would favour some numbers thrown away.
    int between(int m, int n) {
        if (n < m) return m;
        const uint32_t range = static_cast<uint32_t>(n) - static_cast<uint32_t>(m) + 1u;
        if (range == 0) return static_cast<int>(static_cast<uint32_t>(m) + draw());  // every int
        uint64_t product = uint64_t(draw()) * range;
        uint32_t low = static_cast<uint32_t>(product);
        if (low < range) {
            const uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                product = uint64_t(draw()) * range;
                low = static_cast<uint32_t>(product);
            }
        }
        return static_cast<int>(static_cast<uint32_t>(m) + static_cast<uint32_t>(product >> 32));
    }

private:
    uint32_t draw() { return static_cast<uint32_t>(engine_()); }
    std::mt19937 engine_;
};

}  // namespace pk
