/*
 * Turns linear progress into eased progress and looks up eases by their text names. ease settles
 * both ends of the range first, so the formulas behind it see values strictly between 0 and 1.
 * Nothing here keeps state between calls except the name table, which is built once and then just
 * read.
 */
#include "engine/anim/ease.h"

#include <cmath>
#include <unordered_map>

namespace pk {

namespace {

constexpr float kPiF = 3.14159265358979323846f;

// Four parabolas joined end to end, with each later one shifted so that its lowest point lies in
// the middle of its stretch. For t = 0.5 the second applies: t becomes about -0.0455, and 7.5625 *
// t * t + 0.75 gives about 0.766.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
float inQuad(float t) { return t * t; }

}  // namespace

float ease(Ease e, float t) {
    // Exact ends matter because some curves miss them: inExpo would give about 0.001 at 0, and
    // outExpo about 0.999 at 1. A finished transition would then stop just short of its target.
    if (t <= 0) return 0;
    if (t >= 1) return e == Ease::continuousLoop ? 0 : 1;
    switch (e) {
        case Ease::linear: return t;
        case Ease::inQuad: return inQuad(t);
        case Ease::outQuad: return outQuad(t);
        case Ease::inOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        // Two half-size curves joined at 0.5, fast at both ends and slow in the middle. At t =
        // 0.25 the result is 0.5 * outQuad(0.5) = 0.375.
        case Ease::outInQuad: return t < 0.5f ? 0.5f * outQuad(2 * t) : 0.5f + 0.5f * inQuad(2 * t - 1);
        case Ease::inQuart: return t * t * t * t;
        case Ease::outQuart: { const float u = 1 - t; return 1 - u * u * u * u; }
        case Ease::inOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = 1 - t;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::inSine: return 1 - std::cos(t * kPiF / 2);
        case Ease::outSine: return std::sin(t * kPiF / 2);
        case Ease::inOutSine: return -(std::cos(kPiF * t) - 1) / 2;
        case Ease::inExpo: return std::pow(2.0f, 10 * (t - 1));
        case Ease::outExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::inOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::outBounce: return bounceOut(t);
        case Ease::continuousLoop: return t < 0.5f ? 2 * t : 2 - 2 * t;
    }
    // Reached when e holds a value outside the enumeration; such an ease acts as linear.
    return t;
}

Ease easeFromName(const std::string& name) {
    static const std::unordered_map<std::string, Ease> kNames = {
        {"linear", Ease::linear},       {"inQuad", Ease::inQuad},         {"outQuad", Ease::outQuad},
        {"inOutQuad", Ease::inOutQuad}, {"outInQuad", Ease::outInQuad},   {"inQuart", Ease::inQuart},
        {"outQuart", Ease::outQuart},   {"inOutQuart", Ease::inOutQuart}, {"inSine", Ease::inSine},
        {"outSine", Ease::outSine},     {"inOutSine", Ease::inOutSine},   {"inExpo", Ease::inExpo},
        {"outExpo", Ease::outExpo},     {"inOutExpo", Ease::inOutExpo},   {"outBounce", Ease::outBounce},
        {"continuousLoop", Ease::continuousLoop},
    };
    // The match is exact, including upper and lower case.
    auto it = kNames.find(name);
    return it == kNames.end() ? Ease::linear : it->second;
}

}  // namespace pk
