/*
 * Runs ten toys as physics bodies that can be dragged and tapped inside four static walls. build
 * makes the toys and walls and has to come first; addListeners then sends each touch through the
 * drag code and the tap test, and removeListeners undoes both, even in the middle of a drag.
 * layoutWalls replaces the walls when the screen edges change and brings back toys left outside.
 * The touch handlers hold references into toys_, so that list must not be resized while they are
 * attached.
 */
#include "game/song3/toys.h"

#include <cmath>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "game/globals.h"
#include "game/libs/particleDesigner.h"
#include "game/libs/soundClass.h"

namespace game::song3 {

namespace {

// Enlarges the picture only; the outlines go to the body just as the caller passes them to build.
constexpr float kToyScale = 1.1f;
constexpr float kToyY = 580;
constexpr float kWallThickness = 50;
constexpr float kFloorLift = 40;  // the floor's top edge above the screen's bottom edge
// A touch that ends this close to where it began, this soon, is a tap; a toy held still for
// longer and let go is only put down.
constexpr float kTapSlop = 10;
// In milliseconds, like the event times it is compared with.
constexpr double kTapMaxMs = 500;

pk::Physics& physics() { return rt().physics(); }

}  // namespace

void Toys::build(pk::Group& layer, const std::shared_ptr<pk::ImageSheet>& sheet, const toyphysics::Outlines& outlines) {
    layer_ = &layer;
    // Sized once, before references to the elements are taken; growing it later would move the
    // toys and leave those references dangling.
    toys_.resize(kCount);
    for (int i = 1; i <= kCount; ++i) {
        Toy& toy = toys_[static_cast<size_t>(i - 1)];
        const std::string name = "toy" + std::to_string(i);
        toy.image = pk::newImage(&layer, sheet, name);
        toy.image->name = name;
        // A row with a step of 100: toy 1 stands at x = 65 and toy 10 at x = 965.
        toy.image->setPosition(100.0f * static_cast<float>(i) - 35, kToyY);
        toy.image->setScale(kToyScale);

        toy.particle = particleDesigner::newEmitter("song3/particles/toytap.json");
        toy.particle->name = name + "Tap";
        layer.insert(0, toy.particle);
        // Silent until toyTap starts it.
        toy.particle->stop();

        const std::vector<toyphysics::Fixture>& fixtures = outlines.get(name);
        // A missing outline is logged and the build goes on with an empty list of pieces.
        if (fixtures.empty()) rt().console().log("toyphysics: no outline for " + name);
        toy.body = physics().addBody(toy.image, pk::BodyType::dynamicBody, toyphysics::bodyPieces(fixtures));
    }
    makeWalls(layer);
}

void Toys::layoutWalls() {
    for (const auto& wall : walls_) {
        // The body goes before its rectangle; walls_ still owns the rectangle until the clear
        // below.
        physics().removeBody(*wall);
        wall->removeSelf();
    }
    walls_.clear();
    // Before build there is no wall layer, so nothing is made, and the loop over the toys has
    // nothing to visit.
    if (wallLayer_) makeWalls(*wallLayer_);
    // A toy the new walls or floor would cut into is moved inside them, at rest; deep in a wall
    // the physics would push it out on the far side, off the screen.
    const Globals& g = globals();
    // Must match the top edge of the ground in makeWalls: its centre is at bottomY - 40 + 25 and
    // half its height is 25, which gives bottomY - 40.
    const float floorTop = g.bottomY - kFloorLift;
    for (Toy& toy : toys_) {
        const pk::Bounds b = toy.image->contentBounds();
        float dx = 0, dy = 0;
        if (b.yMax > floorTop) dy = floorTop - b.yMax;
        // With the left edge at -20 and a toy reaching to -50, dx is 30. A toy over both edges is
        // lined up with the left one.
        if (b.xMin < g.leftX) dx = g.leftX - b.xMin;
        else if (b.xMax > g.rightX) dx = g.rightX - b.xMax;
        // Toys already inside keep their place and their speed.
        if (dx == 0 && dy == 0) continue;
        toy.image->x += dx;  // the toys' layer is not scaled
        toy.image->y += dy;
        toy.body->setLinearVelocity(0, 0);
        toy.body->setAngularVelocity(0);
    }
}

void Toys::makeWalls(pk::Group& layer) {
    wallLayer_ = &layer;
    const Globals& g = globals();
    const float width = g.rightX - g.leftX, height = g.bottomY - g.topY;
    const float midX = (g.leftX + g.rightX) * 0.5f;
    struct Wall {
        const char* name;
        float x, y, w, h;
    };
    // Each wall lies outside its edge with its inner face on it, except the ground, which is
    // raised by kFloorLift. The extra 100 on the ground and top adds 50 at either end, the
    // thickness of a side wall, so the corners are closed.
    const Wall walls[] = {
        {"ground", midX, g.bottomY - kFloorLift + kWallThickness * 0.5f, width + 100, kWallThickness},
        {"top", midX, g.topY - kWallThickness * 0.5f, width + 100, kWallThickness},
        {"left", g.leftX - kWallThickness * 0.5f, g.halfH, kWallThickness, height + 100},
        {"right", g.rightX + kWallThickness * 0.5f, g.halfH, kWallThickness, height + 100},
    };
    for (const Wall& w : walls) {
        auto rect = pk::newRect(&layer, w.x, w.y, w.w, w.h);
        rect->name = w.name;
        rect->visible = false;
        physics().addBody(rect, pk::BodyType::staticBody, {{.friction = 0.3f, .bounce = 0.2f}});
        // Kept so that layoutWalls can take these walls away again.
        walls_.push_back(rect);
    }
}

void Toys::addListeners() {
    for (Toy& toy : toys_) {
        toy.image->onTouch = [this, &toy](const pk::TouchEvent& e) {
            // Runs before the tap test so that the joint of a lifted finger is gone when the kick
            // is applied.
            toyTouch(toy, e);
            if (endsATap(toy, e)) toyTap(toy, e);
            return true;  // both claim every event
        };
    }
}

// Has to see every event, not just the last, to know the start time. A touch held 300 ms that ends
// 6 across and 8 down from its start is exactly 10 away and still a tap; held 600 ms it is not.
bool Toys::endsATap(Toy& toy, const pk::TouchEvent& e) {
    if (e.phase == pk::TouchPhase::began) toy.pressedAt[e.id] = e.time;
    if (e.phase != pk::TouchPhase::ended && e.phase != pk::TouchPhase::cancelled) return false;
    const auto pressed = toy.pressedAt.find(e.id);
    // A touch that began somewhere else and ends here has no start time and is no tap.
    if (pressed == toy.pressedAt.end()) return false;
    const double heldMs = e.time - pressed->second;
    // Forgotten for a cancelled touch too, so entries do not pile up.
    toy.pressedAt.erase(pressed);
    return e.phase == pk::TouchPhase::ended && heldMs <= kTapMaxMs &&
           std::hypot(e.x - e.xStart, e.y - e.yStart) <= kTapSlop;
}

void Toys::removeListeners() {
    for (Toy& toy : toys_) {
        toy.image->onTouch = nullptr;
        toy.pressedAt.clear();
        // A held toy would get no ending event once its handler is gone, so the drag is closed
        // here.
        if (toy.isFocus) {
            rt().input().releaseFocus(toy.image.get());
            physics().removeJoint(toy.touchJoint);
            toy.touchJoint.reset();
            toy.isFocus = false;
        }
    }
}

void Toys::toyTouch(Toy& toy, const pk::TouchEvent& e) {
    // The joint works in the layer's coordinates, while events come in screen content coordinates.
    const pk::Point at = layer_->contentToLocal({e.x, e.y});
    switch (e.phase) {
        case pk::TouchPhase::began:
            // One finger at a time holds a toy; a second one gets no joint but can still count as
            // a tap.
            if (toy.isFocus || !toy.body) return;
            rt().input().setFocus(toy.image, e.id);
            toy.isFocus = true;
            toy.touchId = e.id;
            toy.touchJoint = physics().newTouchJoint(*toy.body, at.x, at.y);
            break;
        case pk::TouchPhase::moved:
            if (toy.isFocus && toy.touchId == e.id && toy.touchJoint) toy.touchJoint->setTarget(at.x, at.y);
            break;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled:
            // Another finger lifting from the toy must not end the drag of the one that holds it.
            if (!toy.isFocus || toy.touchId != e.id) break;
            rt().input().setFocus(nullptr, e.id);
            toy.isFocus = false;
            physics().removeJoint(toy.touchJoint);
            toy.touchJoint.reset();
            break;
    }
}

void Toys::toyTap(Toy& toy, const pk::TouchEvent& e) {
    soundClass::play("swish" + std::to_string(random(4)));
    const pk::Point at = layer_->contentToLocal({e.x, e.y});
    toy.particle->setPosition(at.x, at.y);
    toy.particle->start();
    if (toy.body) {
        const float mass = toy.body->mass();
        // Drawn in a fixed order (arguments have none, and compilers differ): up, then across.
        const float up = static_cast<float>(random(50, 100));
        // Multiplying by the mass gives light and heavy toys the same change of speed: with mass 2
        // and up = 80 the impulse is -160, a change of 80. It is negative because y points down.
        toy.body->applyLinearImpulse(static_cast<float>(random(-40, 40)) * mass, -up * mass, toy.image->x, toy.image->y);
    }
}

}  // namespace game::song3
