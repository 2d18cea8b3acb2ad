/*
 * Turns display objects into Box2D bodies and keeps both sides in step. Each update drops bodies
 * whose objects are gone, pushes moves made by the game into the world, steps it if running, then
 * writes the placements back. Body and Joint are handles onto raw Box2D pointers; whichever path
 * destroys the raw object also nulls the handle, so a handle kept by the game goes inert instead
 * of dangling. Content units and degrees are converted to metres and radians at this boundary.
 */
#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/console.h"
#include "engine/display/display_object.h"

namespace pk {

namespace {

// Serves positions, offsets and velocities alike, since all scale by the same factor: 60 content
// units become 2 m, and 300 units per second become 10 m/s.
b2Vec2 toWorld(float x, float y) { return {x / kUnitsPerMetre, y / kUnitsPerMetre}; }
Point toContent(const b2Vec2& v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }

b2BodyType boxType(BodyType type) {
    switch (type) {
        case BodyType::staticBody: return b2_staticBody;
        case BodyType::kinematicBody: return b2_kinematicBody;
        case BodyType::dynamicBody: break;
    }
    return b2_dynamicBody;
}

// Twice the signed area; near zero means the corners lie on a line.
float doubleArea(const std::vector<b2Vec2>& p) {
    float sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const b2Vec2& q = p[i];
        const b2Vec2& r = p[(i + 1) % p.size()];
        sum += q.x * r.y - r.x * q.y;
    }
    return sum;
}

// The fixtures' frame is the object's scaled local frame about its anchor point.
Point centreOffset(const DisplayObject& o) {
    // A centred anchor (0.5) gives 0. With anchorX 0, width 100 and xScale 2 the centre lies 100
    // units right of the anchor; a negative scale flips the side.
    return {(0.5f - o.anchorX) * o.width() * o.xScale, (0.5f - o.anchorY) * o.height() * o.yScale};
}

}  // namespace

// Box2D drops the joints of a destroyed body silently; this keeps our handles honest.
class Physics::Goodbye : public b2DestructionListener {
public:
    explicit Goodbye(Physics& physics) : physics_(physics) {}
    // Runs inside DestroyBody, before Box2D frees the joint, so the pointer still matches its key
    // in the joint map.
    void SayGoodbye(b2Joint* joint) override { physics_.forgetJoint(joint); }
    void SayGoodbye(b2Fixture*) override {}

private:
    Physics& physics_;
};

// The raw pointer is nulled on removal, but the object can expire or be marked removed before the
// next collection. Both are checked, so a body goes dead at once although its Box2D body lingers
// until collectRemoved.
bool Body::valid() const {
    const auto object = object_.lock();
    return body_ && object && !object->removed();
}

float Body::mass() const { return valid() ? body_->GetMass() : 0; }

void Body::applyLinearImpulse(float ix, float iy) {
    // The final true wakes a sleeping body, which would otherwise ignore the impulse. The impulse
    // itself is not scaled; in the overload below only the point is converted.
    if (valid()) body_->ApplyLinearImpulseToCenter({ix, iy}, true);
}

void Body::applyLinearImpulse(float ix, float iy, float atX, float atY) {
    if (valid()) body_->ApplyLinearImpulse({ix, iy}, toWorld(atX, atY), true);
}

Point Body::linearVelocity() const { return valid() ? toContent(body_->GetLinearVelocity()) : Point{}; }

void Body::setLinearVelocity(float vx, float vy) {
    if (valid()) body_->SetLinearVelocity(toWorld(vx, vy));
}

float Body::angularVelocity() const { return valid() ? radToDeg(body_->GetAngularVelocity()) : 0; }

void Body::setAngularVelocity(float degPerSecond) {
    if (valid()) body_->SetAngularVelocity(degToRad(degPerSecond));
}

bool Body::enabled() const { return valid() && body_->IsEnabled(); }

void Body::setEnabled(bool on) {
    if (valid()) body_->SetEnabled(on);
}

void Body::setAwake(bool awake) {
    if (valid()) body_->SetAwake(awake);
}

float Joint::angle() const {
    // The type check guards the static_cast: a touch joint has no angle and reports 0. The angle
    // counts from the bodies' relative rotation at creation, so a new pivot starts at 0.
    if (!joint_ || joint_->GetType() != e_revoluteJoint) return 0;
    return radToDeg(static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle());
}

void Joint::setLimits(const PivotLimits& limits) {
    if (!joint_ || joint_->GetType() != e_revoluteJoint) return;
    auto* pivot = static_cast<b2RevoluteJoint*>(joint_);
    // Box2D requires lower <= upper, so swapped limits are put in order: 45 and -45 become the
    // range -45 to 45.
    pivot->SetLimits(degToRad(std::min(limits.lowerDeg, limits.upperDeg)),
                     degToRad(std::max(limits.lowerDeg, limits.upperDeg)));
    pivot->EnableLimit(limits.enabled);
}

void Joint::setTarget(float x, float y) {
    if (joint_ && joint_->GetType() == e_mouseJoint) static_cast<b2MouseJoint*>(joint_)->SetTarget(toWorld(x, y));
}

void Joint::setMaxForce(float newtons) {
    if (joint_ && joint_->GetType() == e_mouseJoint) static_cast<b2MouseJoint*>(joint_)->SetMaxForce(newtons);
}

void Joint::setFrequency(float hz) {
    // Stiffness and damping both depend on the frequency, so the new value is stored and
    // setDamping recomputes the pair with the ratio kept so far.
    frequency_ = hz;
    setDamping(damping_);
}

void Joint::setDamping(float ratio) {
    damping_ = ratio;
    if (!joint_ || joint_->GetType() != e_mouseJoint) return;
    // Box2D 2.4 wants stiffness and damping; frequency and ratio are the easier knobs.
    auto* touch = static_cast<b2MouseJoint*>(joint_);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, frequency_, damping_, touch->GetBodyA(), touch->GetBodyB());
    touch->SetStiffness(stiffness);
    touch->SetDamping(damping);
}

Physics::Physics(Console& console)
    : console_(console), world_(std::make_unique<b2World>(b2Vec2{0, 9.8f})), goodbye_(std::make_unique<Goodbye>(*this)) {
    world_->SetDestructionListener(goodbye_.get());
    b2BodyDef groundDef;
    // A default body definition is static. This body has no fixtures, so nothing collides with it;
    // it serves as the fixed first body that touch joints need.
    ground_ = world_->CreateBody(&groundDef);
}

Physics::~Physics() {
    // Handles are shared and may outlive the world, so they are cut loose before it is freed.
    for (auto& [id, body] : bodies_) body->body_ = nullptr;
    for (auto& [raw, joint] : joints_) joint->joint_ = nullptr;
    // goodbye_ is declared after world_ and therefore destroyed first; the world must not keep a
    // pointer to it.
    world_->SetDestructionListener(nullptr);
}

void Physics::start() { running_ = true; }
void Physics::pause() { running_ = false; }

void Physics::setGravity(float gx, float gy) { world_->SetGravity({gx, gy}); }

Point Physics::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

std::shared_ptr<Body> Physics::addBody(const std::shared_ptr<DisplayObject>& object, BodyType type,
                                       const std::vector<BodyPiece>& pieces) {
    if (!object || object->removed()) return nullptr;
    // The old body goes first, together with its joints. If no piece below is usable, the object
    // ends up with no body at all.
    removeBody(*object);

    b2BodyDef def;
    def.type = boxType(type);
    def.position = toWorld(object->x, object->y);
    def.angle = degToRad(object->rotation);
    b2Body* raw = world_->CreateBody(&def);

    // Size, scale and anchor are read once, here. followMovedObjects compares only position and
    // rotation, so a later change of scale does not reshape the fixtures.
    const Point centre = centreOffset(*object);
    const b2Vec2 c = toWorld(centre.x, centre.y);
    int made = 0;
    for (const BodyPiece& piece : pieces) {
        b2PolygonShape polygon;
        b2CircleShape circle;
        b2Shape* shape = &polygon;
        // A radius takes precedence over a polygon given in the same piece. Neither is multiplied
        // by the object's scale; only the rectangle is.
        if (piece.radius > 0) {
            circle.m_radius = piece.radius / kUnitsPerMetre;
            circle.m_p = c;
            shape = &circle;
        } else if (!piece.polygon.empty()) {
            std::vector<b2Vec2> points;
            for (size_t i = 0; i + 1 < piece.polygon.size(); i += 2)
                points.push_back(c + toWorld(piece.polygon[i], piece.polygon[i + 1]));
            // doubleArea yields twice the area, hence the factor 2: pieces covering less than one
            // linear slop squared are refused before they reach Box2D.
            const float minArea = 2 * b2_linearSlop * b2_linearSlop;
            if (piece.polygon.size() % 2 != 0 || points.size() < 3 || points.size() > b2_maxPolygonVertices ||
                std::abs(doubleArea(points)) < minArea) {
                console_.log("physics: skipped a polygon piece of " + object->name +
                                       " (needs 3 to 8 corners around an area)");
                continue;
            }
            polygon.Set(points.data(), static_cast<int32>(points.size()));
        } else {
            // A mirrored object has a negative scale, but half extents must be positive. A width
            // of 60 at xScale -1 gives hw = 30, or 1 m; the mirroring survives only in the centre
            // offset.
            const float hw = object->width() * std::abs(object->xScale) / 2, hh = object->height() * std::abs(object->yScale) / 2;
            if (hw <= 0 || hh <= 0) {
                console_.log("physics: " + object->name + " has no size for a rectangle body");
                continue;
            }
            polygon.SetAsBox(hw / kUnitsPerMetre, hh / kUnitsPerMetre, c, 0);
        }
        b2FixtureDef fixture;
        fixture.shape = shape;
        fixture.density = piece.density;
        fixture.friction = piece.friction;
        fixture.restitution = piece.bounce;
        fixture.isSensor = piece.isSensor;
        fixture.filter.categoryBits = piece.filter.category;
        fixture.filter.maskBits = piece.filter.mask;
        fixture.filter.groupIndex = piece.filter.group;
        // CreateFixture clones the shape, so the polygon and circle local to this pass may go out
        // of scope.
        raw->CreateFixture(&fixture);
        ++made;
    }
    if (made == 0) {
        // Nothing refers to the raw body yet and it has no joints, so it can be destroyed without
        // any handle to clear.
        world_->DestroyBody(raw);
        return nullptr;
    }

    auto body = std::make_shared<Body>();
    body->body_ = raw;
    body->object_ = object;
    body->type_ = type;
    // Starting from the object's own placement keeps the next followMovedObjects from treating the
    // new body as moved.
    body->syncedX = object->x;
    body->syncedY = object->y;
    body->syncedRotation = object->rotation;
    bodies_[object->id()] = body;
    return body;
}

void Physics::destroyBody(b2Body* body) {
    world_->DestroyBody(body);  // its joints go through Goodbye first
}

void Physics::removeBody(const DisplayObject& object) {
    const auto it = bodies_.find(object.id());
    if (it == bodies_.end()) return;
    // Destroying the body calls back into forgetJoint for each attached joint, which changes
    // joints_ but not bodies_, so the iterator stays usable.
    destroyBody(it->second->body_);
    it->second->body_ = nullptr;
    bodies_.erase(it);
}

std::shared_ptr<Body> Physics::body(const DisplayObject& object) const {
    const auto it = bodies_.find(object.id());
    if (it == bodies_.end() || !it->second->valid()) return nullptr;
    return it->second;
}

int Physics::bodyCount() const {
    return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](const auto& e) { return e.second->valid(); }));
}

// Afterwards each body left in the map has a live object. followMovedObjects and update rely on
// this when they lock the object without testing the result.
void Physics::collectRemoved() {
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        if (it->second->valid()) {
            ++it;
            continue;
        }
        destroyBody(it->second->body_);
        it->second->body_ = nullptr;
        it = bodies_.erase(it);
    }
}

std::shared_ptr<Joint> Physics::track(b2Joint* raw) {
    auto joint = std::make_shared<Joint>();
    joint->joint_ = raw;
    // The map shares ownership, so the joint stays tracked even if the caller drops the returned
    // handle.
    joints_[raw] = joint;
    return joint;
}

void Physics::forgetJoint(b2Joint* raw) {
    const auto it = joints_.find(raw);
    if (it == joints_.end()) return;
    it->second->joint_ = nullptr;
    joints_.erase(it);
}

std::shared_ptr<Joint> Physics::newPivotJoint(const Body& a, const Body& b, float anchorX, float anchorY,
                                              const PivotLimits& limits) {
    // A joint needs two distinct bodies, so pivoting a body on itself is refused.
    if (!a.valid() || !b.valid() || a.body_ == b.body_) return nullptr;
    followMovedObjects();  // the anchor is fixed in each body's frame as it stands now
    b2RevoluteJointDef def;
    def.Initialize(a.body_, b.body_, toWorld(anchorX, anchorY));
    def.enableLimit = limits.enabled;
    def.lowerAngle = degToRad(std::min(limits.lowerDeg, limits.upperDeg));
    def.upperAngle = degToRad(std::max(limits.lowerDeg, limits.upperDeg));
    return track(world_->CreateJoint(&def));
}

std::shared_ptr<Joint> Physics::newTouchJoint(const Body& body, float x, float y, const TouchJointOptions& options) {
    if (!body.valid() || body.type() != BodyType::dynamicBody) return nullptr;
    // The joint stores the grabbed point in the body's own frame, so the body must first stand
    // where its object is now.
    followMovedObjects();
    b2MouseJointDef def;
    def.bodyA = ground_;
    def.bodyB = body.body_;
    def.target = toWorld(x, y);
    // Only a negative value selects the default: a 2 kg body gets 2000 N, while an explicit 0
    // stays 0.
    def.maxForce = options.maxForce >= 0 ? options.maxForce : 1000 * body.body_->GetMass();
    b2LinearStiffness(def.stiffness, def.damping, options.frequency, options.damping, ground_, body.body_);
    // Creating a joint does not wake a body, and a sleeping one would not follow the target.
    body.body_->SetAwake(true);
    auto joint = track(world_->CreateJoint(&def));
    // Kept so that a later setFrequency or setDamping can change one value and reuse the other.
    joint->frequency_ = options.frequency;
    joint->damping_ = options.damping;
    return joint;
}

void Physics::removeJoint(const std::shared_ptr<Joint>& joint) {
    if (!joint || !joint->joint_) return;
    b2Joint* raw = joint->joint_;
    // Box2D calls the destruction listener only for joints lost with a body, not for DestroyJoint,
    // so the handle is cleared by hand, while the pointer is still a valid key.
    forgetJoint(raw);
    world_->DestroyJoint(raw);
}

int Physics::jointCount() const { return static_cast<int>(joints_.size()); }

void Physics::followMovedObjects() {
    collectRemoved();
    for (auto& [id, body] : bodies_) {
        const auto object = body->object_.lock();
        // Exact comparison works because update assigns the same floats to both sides; any
        // difference means the game wrote to the object.
        if (object->x == body->syncedX && object->y == body->syncedY && object->rotation == body->syncedRotation) continue;
        // SetTransform moves the body without changing its velocity, so a moving body carries on
        // from the new place.
        body->body_->SetTransform(toWorld(object->x, object->y), degToRad(object->rotation));
        body->syncedX = object->x;
        body->syncedY = object->y;
        body->syncedRotation = object->rotation;
    }
}

void Physics::update(double dtMs) {
    followMovedObjects();
    if (running_) {
        // A long stall (a window dragged, a breakpoint) must not throw the bodies across the room.
        const float dt = static_cast<float>(std::min(dtMs, 1000.0 / 30.0)) / 1000.0f;
        // The arguments are 8 velocity and 3 position iterations. With the step capped at 1/30 s,
        // a 100 ms frame advances the world by only about 33 ms.
        world_->Step(dt, 8, 3);
    }
    // Runs while paused too, so objects and synced values always leave here equal to the body's
    // placement.
    for (auto& [id, body] : bodies_) {
        const auto object = body->object_.lock();
        const Point p = toContent(body->body_->GetPosition());
        object->x = body->syncedX = p.x;
        object->y = body->syncedY = p.y;
        object->rotation = body->syncedRotation = radToDeg(body->body_->GetAngle());
    }
}

}  // namespace pk
