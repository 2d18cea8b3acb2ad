#pragma once
// Helpers shared by the files of the bus world module.
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace game::busSceneObj::detail {

// A frame of the bus or world sheet, named after the frame, at x, y of the parent.
std::shared_ptr<pk::Image> busImage(pk::Group* parent, const std::string& frame, float x, float y);
std::shared_ptr<pk::Image> worldImage(pk::Group* parent, const std::string& frame, float x, float y);

// Hidden shapes that still take touches.
std::shared_ptr<pk::CircleShape> touchCircle(pk::Group* parent, const std::string& name, float x, float y, float r);
std::shared_ptr<pk::RectShape> touchRect(pk::Group* parent, const std::string& name, float x, float y, float w,
                                         float h, float rotation);

// The point at `distance` from the town centre in `direction` (degrees clockwise from up),
// moved by (dx, dy) in the upright frame of a prop standing there.
pk::Point polar(float direction, float distance, float dx = 0, float dy = 0);

pk::TweenHandle to(const std::shared_ptr<pk::DisplayObject>& object, const pk::TweenProps& props,
                   const pk::TweenOptions& options);
// An effect of the bank on a free channel; the channel, or 0 when nothing played.
int playEffect(const std::string& name);

}  // namespace game::busSceneObj::detail
