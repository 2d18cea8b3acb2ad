#pragma once
// The app-wide random numbers: seeded once, so a headless run with --seed is repeatable.
#include <cstdint>
#include <random>

namespace pk {

class Random {
public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void seed(uint32_t s) { engine_.seed(s); }
    // A fraction in [0, 1).
    double fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    // A whole number from 1 to n, both included.
    int upTo(int n) { return between(1, n); }
    // A whole number from m to n, both included.
    int between(int m, int n) {
        if (n < m) return m;
        return std::uniform_int_distribution<int>(m, n)(engine_);
    }

private:
    std::mt19937 engine_;
};

}  // namespace pk
