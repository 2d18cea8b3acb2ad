#pragma once
// Rigid-body physics on Box2D: one world per runtime, bodies attached to display objects,
// pivot and touch joints. Positions and sizes are content units in the coordinates of the
// object's parent, y down, rotations in degrees clockwise; the world itself runs in metres.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

class b2Body;
class b2Joint;
class b2World;

namespace pk {

class DisplayObject;
class Console;

// The one place that fixes how content units map onto the physics world.
constexpr float kUnitsPerMetre = 30.0f;

enum class BodyType { staticBody, dynamicBody, kinematicBody };

struct CollisionFilter {
    uint16_t category = 0x0001;
    uint16_t mask = 0xFFFF;
    int16_t group = 0;
};

// One fixture of a body. Without a polygon or radius it is the object's own rectangle
// (its size times its scale). Polygon: flat x, y list of one convex piece (3 to 8 corners)
// around the object's centre. Radius: a circle about the centre.
struct BodyPiece {
    float density = 1;
    float friction = 0.3f;
    float bounce = 0;
    bool isSensor = false;
    CollisionFilter filter;
    std::vector<float> polygon;
    float radius = 0;
};

class Physics;

// A body of one display object. Every call on a body whose object or world is gone does nothing.
class Body {
public:
    bool valid() const;
    BodyType type() const { return type_; }
    float mass() const;  // kg
    // Impulse in kg·m/s at a content point (the centre of mass when omitted).
    void applyLinearImpulse(float ix, float iy);
    void applyLinearImpulse(float ix, float iy, float atX, float atY);
    // Speeds in content units per second and degrees per second.
    Point linearVelocity() const;
    void setLinearVelocity(float vx, float vy);
    float angularVelocity() const;
    void setAngularVelocity(float degPerSecond);
    bool enabled() const;
    void setEnabled(bool on);
    void setAwake(bool awake);

private:
    friend class Physics;
    b2Body* body_ = nullptr;
    std::weak_ptr<DisplayObject> object_;
    BodyType type_ = BodyType::dynamicBody;
    // Placement last written to the object, so a move by the game can be told apart.
    float syncedX = 0, syncedY = 0, syncedRotation = 0;
};

struct PivotLimits {
    bool enabled = false;
    float lowerDeg = 0, upperDeg = 0;
};

struct TouchJointOptions {
    float maxForce = -1;  // N; negative: 1000 times the body's mass
    float frequency = 5;  // Hz
    float damping = 0.7f;
};

// A joint between bodies. Calls on a removed joint, or one whose body went, do nothing.
class Joint {
public:
    bool valid() const { return joint_ != nullptr; }
    // Pivot joints.
    float angle() const;  // degrees the second body turned relative to the first
    void setLimits(const PivotLimits& limits);
    // Touch joints: the content point the body is pulled to.
    void setTarget(float x, float y);
    void setMaxForce(float newtons);
    void setFrequency(float hz);
    void setDamping(float ratio);

private:
    friend class Physics;
    b2Joint* joint_ = nullptr;
    float frequency_ = 5, damping_ = 0.7f;
};

class Physics {
public:
    // Steps only when update() is called (the runtime does, once a frame, after the frame
    // callbacks); what it cannot build is reported on `console`.
    explicit Physics(Console& console);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void start();
    void pause();
    bool running() const { return running_; }
    // m/s², y down.
    void setGravity(float gx, float gy);
    Point gravity() const;

    // Gives the object a body; replaces one it had. Pieces that Box2D cannot take are logged and
    // skipped; a body with no usable piece is not made (nullptr).
    std::shared_ptr<Body> addBody(const std::shared_ptr<DisplayObject>& object, BodyType type,
                                  const std::vector<BodyPiece>& pieces);
    void removeBody(const DisplayObject& object);
    std::shared_ptr<Body> body(const DisplayObject& object) const;
    int bodyCount() const;

    // A pivot where both bodies turn about one content point.
    std::shared_ptr<Joint> newPivotJoint(const Body& a, const Body& b, float anchorX, float anchorY,
                                         const PivotLimits& limits = {});
    // Pulls the body's point under (x, y) towards a target that starts there.
    std::shared_ptr<Joint> newTouchJoint(const Body& body, float x, float y, const TouchJointOptions& options = {});
    void removeJoint(const std::shared_ptr<Joint>& joint);
    int jointCount() const;

    // One step of dtMs, then every body's placement written into its object.
    void update(double dtMs);

private:
    class Goodbye;
    void collectRemoved();
    // A body follows its object when the game has moved the object since the last sync.
    void followMovedObjects();
    void destroyBody(b2Body* body);
    void forgetJoint(b2Joint* joint);
    std::shared_ptr<Joint> track(b2Joint* joint);

    Console& console_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Goodbye> goodbye_;
    b2Body* ground_ = nullptr;
    std::unordered_map<int, std::shared_ptr<Body>> bodies_;  // by display object id
    std::unordered_map<b2Joint*, std::shared_ptr<Joint>> joints_;
    bool running_ = false;
};

}  // namespace pk
