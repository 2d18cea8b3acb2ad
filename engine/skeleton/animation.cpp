/*
 * Turns keyed timelines into bone and slot values at a given time. For each timeline
 * Animation::apply finds the key with keyAt, gets the value between keys from sample and
 * Curve::apply, and adds its weighted distance from the base snapshot to the present pose. As that
 * distance is measured from the snapshot, several animations can be added up over one base.
 * resetToSetup puts back the setup values of what the timelines target and leaves the rest alone.
 */
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

float wrapDegrees(float d) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 340
    // becomes -20 and -190 becomes 170.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Index of the last key at or before t, or -1 before the first key.
int keyAt(const std::vector<Key>& keys, float t) {
    int lo = 0, hi = static_cast<int>(keys.size()) - 1;
    // Needs at least one key, and keys sorted by time; apply skips empty timelines before it
    // calls.
    if (t < keys[0].time) return -1;
    while (lo < hi) {
        // Rounding mid up is what ends the loop: with lo 1 and hi 2, rounding down would give mid
        // 1, and lo = mid would change nothing.
        const int mid = (lo + hi + 1) / 2;
        if (keys[mid].time <= t) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// The timeline's value c at t, interpolated between keys along the curve.
float sample(const std::vector<Key>& keys, int i, float t, int c) {
    const Key& k = keys[i];
    if (i + 1 >= static_cast<int>(keys.size())) return k.value[c];
    const Key& n = keys[i + 1];
    const float span = n.time - k.time;
    // Two keys at the same time would divide by zero, so the later value is taken. From 10 at 0.5
    // to 30 at 1, a linear curve at 0.75 gives p 0.5 and the value 20.
    const float p = span > 0 ? k.curve.apply((t - k.time) / span) : 1;
    return k.value[c] + (n.value[c] - k.value[c]) * p;
}

}  // namespace

float Curve::apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    if (kind == Kind::stepped) return t < 1 ? 0 : 1;
    if (kind == Kind::linear) return t;
    // Cubic bezier from (0,0) to (1,1): find the parameter whose x is t, then give its y.
    auto bez = [](float p1, float p2, float s) {
        const float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    float lo = 0, hi = 1, s = t;
    // Bisection needs x to rise with s, as it does for cx1 and cx2 between 0 and 1. Twenty
    // halvings narrow s to about a millionth.
    for (int i = 0; i < 20; ++i) {
        const float x = bez(cx1, cx2, s);
        if (std::fabs(x - t) < 1e-5f) break;
        if (x < t) lo = s;
        else hi = s;
        s = (lo + hi) * 0.5f;
    }
    return bez(cy1, cy2, s);
}

void Animation::resetToSetup(Skeleton& skeleton) const {
    for (const Timeline& tl : timelines) {
        switch (tl.kind) {
            case TimelineKind::rotate: {
                Bone& b = skeleton.bones()[tl.target];
                b.rotation = b.data->rotation;
                break;
            }
            case TimelineKind::translate: {
                Bone& b = skeleton.bones()[tl.target];
                b.x = b.data->x, b.y = b.data->y;
                break;
            }
            case TimelineKind::scale: {
                Bone& b = skeleton.bones()[tl.target];
                b.scaleX = b.data->scaleX, b.scaleY = b.data->scaleY;
                break;
            }
            case TimelineKind::shear: {
                Bone& b = skeleton.bones()[tl.target];
                b.shearX = b.data->shearX, b.shearY = b.data->shearY;
                break;
            }
            case TimelineKind::color: {
                Slot& s = skeleton.slots()[tl.target];
                s.color = s.data->color;
                break;
            }
            case TimelineKind::attachment: {
                Slot& s = skeleton.slots()[tl.target];
                s.attachment = s.data->attachment.empty() ? nullptr : skeleton.getAttachment(tl.target, s.data->attachment);
                break;
            }
            case TimelineKind::drawOrder: {
                std::vector<int>& order = skeleton.drawOrder();
                for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
                break;
            }
        }
    }
}

void Animation::apply(Skeleton& skeleton, const PoseSnapshot& base, float time, bool loop, float weight,
                      bool discrete) const {
    // A loop at time 2.5 with duration 1 samples 0.5; without loop the pose at the end is held. A
    // zero duration takes the second branch, as fmod by 0 gives no number.
    if (loop && duration > 0) time = std::fmod(time, duration);
    else time = std::min(time, duration);
    for (const Timeline& tl : timelines) {
        if (tl.keys.empty() || (tl.discrete() && !discrete)) continue;
        const int i = keyAt(tl.keys, time);
        if (i < 0) continue;
        switch (tl.kind) {
            case TimelineKind::rotate: {
                Bone& b = skeleton.bones()[tl.target];
                const float target = b.data->rotation + sample(tl.keys, i, time, 0);
                const float from = base.bones[tl.target].rotation;
                // Turns the short way: from 170 to -170 is -340, wrapped to 20. Starting at a base
                // of 10, targets 50 at weight 0.25 and 30 at 0.75 add 10 and 15, which gives 35,
                // their weighted mean.
                b.rotation += wrapDegrees(target - from) * weight;
                break;
            }
            case TimelineKind::translate:
            case TimelineKind::scale:
            case TimelineKind::shear: {
                Bone& b = skeleton.bones()[tl.target];
                const BoneLocal& from = base.bones[tl.target];
                const float u = sample(tl.keys, i, time, 0), v = sample(tl.keys, i, time, 1);
                // Each pair moves from the pose below towards the setup value combined with the key.
                auto blend = [weight](float& x, float& y, float fromX, float fromY, float toX, float toY) {
                    x += (toX - fromX) * weight;
                    y += (toY - fromY) * weight;
                };
                // Scale keys multiply the setup value, the others add to it: setup 2 with key 1.5
                // aims at 3 for scale and 3.5 for translate.
                if (tl.kind == TimelineKind::translate)
                    blend(b.x, b.y, from.x, from.y, b.data->x + u, b.data->y + v);
                else if (tl.kind == TimelineKind::scale)
                    blend(b.scaleX, b.scaleY, from.scaleX, from.scaleY, b.data->scaleX * u, b.data->scaleY * v);
                else
                    blend(b.shearX, b.shearY, from.shearX, from.shearY, b.data->shearX + u, b.data->shearY + v);
                break;
            }
            case TimelineKind::color: {
                Slot& s = skeleton.slots()[tl.target];
                const Color& from = base.slotColors[tl.target];
                // Colour keys hold the target channels themselves, not offsets from the setup
                // colour.
                s.color.r += (sample(tl.keys, i, time, 0) - from.r) * weight;
                s.color.g += (sample(tl.keys, i, time, 1) - from.g) * weight;
                s.color.b += (sample(tl.keys, i, time, 2) - from.b) * weight;
                s.color.a += (sample(tl.keys, i, time, 3) - from.a) * weight;
                break;
            }
            case TimelineKind::attachment: {
                const std::string& key = tl.keys[i].attachment;
                skeleton.slots()[tl.target].attachment = key.empty() ? nullptr : skeleton.getAttachment(tl.target, key);
                break;
            }
            case TimelineKind::drawOrder: {
                const std::vector<int>& order = tl.keys[i].drawOrder;
                std::vector<int>& now = skeleton.drawOrder();
                // An empty list stands for the setup order; any other needs an entry for each
                // place in now. The order switches whole, whatever the weight.
                for (size_t s = 0; s < now.size(); ++s) now[s] = order.empty() ? static_cast<int>(s) : order[s];
                break;
            }
        }
    }
}

}  // namespace pk
