#pragma once
// What the pieces of the bus world are made with: images of the two sheets, hidden touch
// regions, places on the town's rim, the module's effects, timers and particles, and the small
// builders of transition values that every animation uses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace pk {
class Particles;
}

namespace game::song1 {

// Names a piece and makes the bus world's tap router its touch listener.
using Tappable = std::function<void(pk::DisplayObject& piece, const std::string& name)>;

const std::shared_ptr<pk::ImageSheet>& worldSheet();

// A frame of the bus or world sheet, named after the frame, at x, y of the parent.
std::shared_ptr<pk::Image> busImage(pk::Group* parent, const std::string& frame, float x, float y);
std::shared_ptr<pk::Image> worldImage(pk::Group* parent, const std::string& frame, float x, float y);
std::shared_ptr<pk::Group> namedGroup(pk::Group* parent, const std::string& name, float x, float y);

// Hidden shapes that still take touches.
std::shared_ptr<pk::CircleShape> touchCircle(pk::Group* parent, const std::string& name, float x, float y, float r);
std::shared_ptr<pk::RectShape> touchRect(pk::Group* parent, const std::string& name, float x, float y, float w,
                                         float h, float rotation);

// The point at `distance` from the town centre in `direction` (degrees clockwise from up),
// moved by (dx, dy) in the upright frame of a prop standing there.
pk::Point polar(float direction, float distance, float dx = 0, float dy = 0);
// A world frame standing upright on the town disc at that place.
std::shared_ptr<pk::Image> rimImage(pk::Group* disc, const std::string& frame, float direction, float distance,
                                    float dx = 0, float dy = 0);
// A tappable hidden circle on the town disc.
void rimCircle(pk::Group* disc, const Tappable& tappable, const std::string& name, float direction, float distance,
               float r);

pk::TweenHandle to(const std::shared_ptr<pk::DisplayObject>& object, const pk::TweenProps& props,
                   const pk::TweenOptions& options);
// An effect of the bank on a free channel; the channel, or 0 when nothing played.
int playEffect(const std::string& name);
// A one-shot or repeating timer kept in the module's scene timer list, so leaving cancels it.
pk::TimerHandle after(double ms, std::function<void()> fn, int iterations = 1);
// That list: every timer of the bus world except the verse cues.
std::vector<pk::TimerHandle>& sceneTimers();

pk::Particles& particles();
// A looping emitter of the named particle type, placed in `parent`.
void placeEmitter(const std::string& name, pk::Group* parent, pk::Point at, float direction, const std::string& type,
                  float rate, double duration);

inline pk::TweenOptions timed(double ms, pk::Ease ease = pk::Ease::linear, double delay = 0) {
    pk::TweenOptions o;
    o.time = ms;
    o.ease = ease;
    o.delay = delay;
    return o;
}

inline pk::TweenOptions then(pk::TweenOptions o, std::function<void()> fn) {
    o.onComplete = std::move(fn);
    return o;
}

// Values added to those at the move's start.
inline pk::TweenOptions relative(pk::TweenOptions o) {
    o.delta = true;
    return o;
}

inline pk::TweenProps by(float dx, float dy, float turn = 0) {
    pk::TweenProps p;
    p.x = dx;
    p.y = dy;
    if (turn != 0) p.rotation = turn;
    return p;
}

inline pk::TweenProps moved(pk::Point to) {
    pk::TweenProps p;
    p.x = to.x;
    p.y = to.y;
    return p;
}

inline pk::TweenProps turnTo(float degrees) {
    pk::TweenProps p;
    p.rotation = degrees;
    return p;
}

inline pk::TweenProps scaleX(float s) {
    pk::TweenProps p;
    p.xScale = s;
    return p;
}

inline pk::TweenProps scaled(float s) {
    pk::TweenProps p;
    p.xScale = p.yScale = s;
    return p;
}

}  // namespace game::song1
