#pragma once
// Timed transitions of a display object's properties (or of a plain progress value), with
// delay, repetition, eases, pause, resume and cancel. Targets are held weakly: a removed
// object's transition ends silently.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/ease.h"

namespace pk {

class DisplayObject;

struct TweenProps {
    std::optional<float> x, y, xScale, yScale, rotation, alpha, width, height;
    // Image corner offsets x1, y1 … x4, y4.
    std::array<std::optional<float>, 8> corners;
};

struct TweenOptions {
    double time = 500;
    double delay = 0;
    Ease ease = Ease::linear;
    int iterations = 1;   // 0 or less: endless
    bool delta = false;   // values are added to the start values
    std::string tag;
    std::function<void()> onStart;
    std::function<void()> onComplete;       // after the last iteration, never after a cancel
    std::function<void()> onRepeat;
    std::function<void(float)> onProgress;  // the eased progress each frame (value transitions)
};

struct Tween;
using TweenHandle = std::shared_ptr<Tween>;

class Transitions {
public:
    TweenHandle to(const std::shared_ptr<DisplayObject>& target, const TweenProps& props, TweenOptions options);
    // Starts at the given values and moves to the object's current ones.
    TweenHandle from(const std::shared_ptr<DisplayObject>& target, const TweenProps& props, TweenOptions options);
    // A transition of a plain progress value from 0 to 1, reported through onProgress.
    TweenHandle value(TweenOptions options);

    void cancel(const TweenHandle& tween);
    void pause(const TweenHandle& tween);
    void resume(const TweenHandle& tween);
    void cancelAll();
    void cancelTag(const std::string& tag);
    // Cancels every transition of one object.
    void cancelTarget(const DisplayObject* target);

    static bool running(const TweenHandle& tween);
    // Whether a transition of the object is running or waiting for its delay.
    bool animating(const DisplayObject* target) const;

    void update(double nowMs);
    void setNow(double nowMs) { now_ = nowMs; }
    size_t live() const { return tweens_.size(); }

private:
    TweenHandle start(const std::shared_ptr<DisplayObject>& target, const TweenProps& props, TweenOptions options,
                      bool fromValues);
    void callAt(double moment, const std::function<void()>& fn);
    std::vector<TweenHandle> tweens_;
    double now_ = 0;
};

}  // namespace pk
