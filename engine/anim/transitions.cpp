/*
 * Moves numeric properties of display objects, or a bare progress value, from a start to an end
 * over time. Starting a transition just records it; the start values are read in update, on the
 * first step after the delay. From then on each step eases the elapsed share of the duration and
 * writes the fields the transition uses. Cancelling sets a flag, and update drops flagged entries
 * at its end. Callbacks run inside update and may start or cancel transitions, which is why the
 * cancelled flag is tested again after them.
 */
#include "engine/anim/transitions.h"

#include <algorithm>

#include "engine/display/display_object.h"
#include "engine/display/image.h"

namespace pk {

namespace {

constexpr int kFields = 16;  // x y xScale yScale rotation alpha width height + 8 corners

// Gives the address of a field that can be written directly. Width and height (6 and 7) return
// null because they go through setSize, and so do the corners when the object is not an Image.
float* fieldOf(DisplayObject& o, int i) {
    switch (i) {
        case 0: return &o.x;
        case 1: return &o.y;
        case 2: return &o.xScale;
        case 3: return &o.yScale;
        case 4: return &o.rotation;
        case 5: return &o.alpha;
        default: break;
    }
    if (i >= 8)
        if (auto* img = dynamic_cast<Image*>(&o)) return &img->corners[i - 8];
    return nullptr;
}

// Uses the same numbering as fieldOf, so the two must change together. Numbers from 8 to 15 are
// corners.
std::optional<float> propOf(const TweenProps& p, int i) {
    switch (i) {
        case 0: return p.x;
        case 1: return p.y;
        case 2: return p.xScale;
        case 3: return p.yScale;
        case 4: return p.rotation;
        case 5: return p.alpha;
        case 6: return p.width;
        case 7: return p.height;
        default: return p.corners[i - 8];
    }
}

}  // namespace

// A finished transition also has cancelled set, so the flag means that it is over, for whatever
// reason. active marks the fields that begin and change hold values for; the others are never
// written.
struct Tween {
    std::weak_ptr<DisplayObject> target;
    bool hasTarget = false;
    TweenProps props;
    TweenOptions options;
    bool fromValues = false;
    double startTime = 0;  // when the first iteration begins (after the delay)
    bool started = false;
    bool cancelled = false;
    bool paused = false;
    double pausedAt = 0;
    int iteration = 0;
    std::array<float, kFields> begin{}, change{};
    std::array<bool, kFields> active{};
};

TweenHandle Transitions::start(const std::shared_ptr<DisplayObject>& target, const TweenProps& props,
                               TweenOptions options, bool fromValues) {
    auto t = std::make_shared<Tween>();
    t->target = target;
    t->hasTarget = target != nullptr;
    t->props = props;
    t->options = std::move(options);
    t->fromValues = fromValues;
    // A negative delay counts as none.
    t->startTime = now_ + std::max(0.0, t->options.delay);
    tweens_.push_back(t);
    return t;
}

TweenHandle Transitions::to(const std::shared_ptr<DisplayObject>& target, const TweenProps& props, TweenOptions options) {
    if (!target) return nullptr;
    return start(target, props, std::move(options), false);
}

TweenHandle Transitions::from(const std::shared_ptr<DisplayObject>& target, const TweenProps& props,
                              TweenOptions options) {
    if (!target) return nullptr;
    auto t = start(target, props, std::move(options), true);
    return t;
}

TweenHandle Transitions::value(TweenOptions options) { return start(nullptr, {}, std::move(options), false); }

void Transitions::cancel(const TweenHandle& tween) {
    if (!tween) return;
    // The entry stays in the list until the next update removes it, so cancelling from a callback
    // does not disturb the loop there.
    tween->cancelled = true;
}

void Transitions::pause(const TweenHandle& tween) {
    if (!tween || tween->paused || tween->cancelled) return;
    tween->paused = true;
    tween->pausedAt = now_;
}

void Transitions::resume(const TweenHandle& tween) {
    if (!tween || !tween->paused) return;
    tween->paused = false;
    // Moving the start by the length of the pause keeps the elapsed time unchanged: paused at 200
    // ms of 500, it continues at 200 ms. A pause during the delay lengthens the wait in the same
    // way.
    tween->startTime += now_ - tween->pausedAt;
}

void Transitions::cancelAll() {
    for (auto& t : tweens_) t->cancelled = true;
    tweens_.clear();
}

void Transitions::cancelTag(const std::string& tag) {
    for (auto& t : tweens_)
        if (t->options.tag == tag) t->cancelled = true;
}

void Transitions::cancelTarget(const DisplayObject* target) {
    for (auto& t : tweens_)
        if (t->hasTarget && t->target.lock().get() == target) t->cancelled = true;
}

// True for paused transitions and for those still waiting for their delay.
bool Transitions::running(const TweenHandle& tween) { return tween && !tween->cancelled; }

bool Transitions::animating(const DisplayObject* target) const {
    for (const auto& t : tweens_)
        if (!t->cancelled && t->hasTarget && t->target.lock().get() == target) return true;
    return false;
}

void Transitions::callAt(double moment, const std::function<void()>& fn) {
    // What a step starts when it ends counts from that moment, not from the frame that saw it end;
    // otherwise a chain loses up to a frame at every step.
    const double frameTime = now_;
    now_ = moment;
    fn();
    now_ = frameTime;
}

void Transitions::update(double nowMs) {
    now_ = nowMs;
    // Transitions made by callbacks during this loop are stepped from the next frame on.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // The handle is copied because a callback can add to tweens_, and the vector may then move
        // its elements. The copy also keeps the transition alive for the rest of this step.
        const TweenHandle t = tweens_[i];
        if (t->cancelled || t->paused || nowMs < t->startTime) continue;
        std::shared_ptr<DisplayObject> obj;
        if (t->hasTarget) {
            obj = t->target.lock();
            // An object that was destroyed or removed ends its transition here, without
            // onComplete.
            if (!obj || obj->removed()) {
                t->cancelled = true;
                continue;
            }
        }
        // Start values are taken now and not when the transition was made, so one that waited for
        // a delay starts from where the object is at that time.
        if (!t->started) {
            t->started = true;
            if (obj) {
                for (int f = 0; f < kFields; ++f) {
                    const auto goal = propOf(t->props, f);
                    if (!goal) continue;
                    float current = 0;
                    if (f == 6) current = obj->width();
                    else if (f == 7) current = obj->height();
                    else if (float* p = fieldOf(*obj, f)) current = *p;
                    else continue;
                    t->active[f] = true;
                    const float target = t->options.delta ? current + *goal : *goal;
                    // With x at 100 and a goal of 40, to() stores begin 100 and change -60, while
                    // from() stores begin 40 and change 60 and so ends at the present 100. With
                    // delta set, the goal is first added to the current value, giving 140.
                    if (t->fromValues) {
                        t->begin[f] = target;
                        t->change[f] = current - target;
                    } else {
                        t->begin[f] = current;
                        t->change[f] = target - current;
                    }
                }
            }
            if (t->options.onStart) t->options.onStart();
            if (t->cancelled) continue;
        }
        const double duration = std::max(0.0, t->options.time);
        const double elapsed = nowMs - t->startTime;
        bool finishedIteration = duration <= 0 || elapsed >= duration;
        // A duration of zero goes straight to the end value, which also avoids dividing by zero.
        const float progress = duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed / duration));
        const float eased = ease(t->options.ease, progress);
        if (obj) {
            // Width and height are gathered first and applied in one setSize call. A side that is
            // not animated keeps its present size.
            float w = obj->width(), h = obj->height();
            bool resized = false;
            for (int f = 0; f < kFields; ++f) {
                if (!t->active[f]) continue;
                const float v = t->begin[f] + t->change[f] * eased;
                if (f == 6) w = v, resized = true;
                else if (f == 7) h = v, resized = true;
                else if (float* p = fieldOf(*obj, f)) *p = v;
            }
            if (resized) obj->setSize(w, h);
        }
        if (t->options.onProgress) t->options.onProgress(eased);
        // onProgress may have cancelled the transition; then neither a repeat nor a completion is
        // reported.
        if (t->cancelled || !finishedIteration) continue;
        ++t->iteration;
        const double endedAt = t->startTime + duration;
        const bool endless = t->options.iterations <= 0;
        if (endless || t->iteration < t->options.iterations) {
            // A zero-length endless transition repeats once per frame.
            t->startTime = duration > 0 ? endedAt : nowMs + 0.001;
            if (t->options.onRepeat) callAt(endedAt, t->options.onRepeat);
            continue;
        }
        // Set before onComplete, so the callback already sees this transition as no longer running
        // and can start another on the same object.
        t->cancelled = true;
        if (t->options.onComplete) callAt(endedAt, t->options.onComplete);
    }
    std::erase_if(tweens_, [](const TweenHandle& t) { return t->cancelled; });
}

}  // namespace pk
