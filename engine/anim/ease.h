#pragma once
// Easing functions: each maps elapsed time t, duration d, start b and change c to a value.
#include <string>

namespace pk {

enum class Ease {
    linear,
    inQuad, outQuad, inOutQuad, outInQuad,
    inQuart, outQuart, inOutQuart,
    inSine, outSine, inOutSine,
    inExpo, outExpo, inOutExpo,
    outBounce,
    continuousLoop,  // to the target and back within the duration
};

// Progress from 0 to 1 (continuousLoop returns to 0 at the end).
float ease(Ease e, float t);
// Name as written in tables ("outQuad", "inOutSine", …); linear for unknown names.
Ease easeFromName(const std::string& name);

}  // namespace pk
