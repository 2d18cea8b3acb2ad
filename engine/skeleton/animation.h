#pragma once
// Animations: keyed timelines of bone rotation, translation, scale and shear, slot attachment and
// colour, and draw order, with linear, stepped and bezier curves between keys.
#include <string>
#include <vector>

#include "engine/skeleton/skeleton.h"

namespace pk {

struct Curve {
    enum class Kind { linear, stepped, bezier };
    Kind kind = Kind::linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    // Eased progress for a linear progress t in [0, 1].
    float apply(float t) const;
};

struct Key {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    Curve curve;  // towards the next key
    std::string attachment;  // attachment keys: the key of the attachment to show, empty for none
    std::vector<int> drawOrder;  // draw-order keys: slot indices back to front, empty for setup
};

enum class TimelineKind { rotate, translate, scale, shear, color, attachment, drawOrder };

struct Timeline {
    TimelineKind kind = TimelineKind::rotate;
    int target = 0;  // bone or slot index
    std::vector<Key> keys;

    bool discrete() const { return kind == TimelineKind::attachment || kind == TimelineKind::drawOrder; }
};

class Animation {
public:
    std::string name;
    float duration = 0;  // seconds
    std::vector<Timeline> timelines;

    // Puts every property this animation keys back to the setup pose.
    void resetToSetup(Skeleton& skeleton) const;
    // Moves keyed properties from `base` towards the animation's values at `time` by `weight`
    // (added to what earlier calls on the same base did, so weights of a cross-fade sum to one).
    // Discrete timelines (attachments, draw order) apply only when `discrete` is true.
    void apply(Skeleton& skeleton, const PoseSnapshot& base, float time, bool loop, float weight,
               bool discrete) const;
};

}  // namespace pk
