// Tiny worlds, one behaviour each: falling and landing, pivots and their limits, touch drags,
// bodies that go with their objects, and pieces Box2D cannot take.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/console.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"

namespace pk {

namespace {

// A world stepped once a frame, as a run steps it, over a stage of its own.
struct World {
    Console console;
    std::shared_ptr<Group> stage = std::make_shared<Group>();
    Physics world{console};
    Physics* physics = &world;

    World() {
        console.setEcho(false);
        physics->setGravity(0, 24);
        physics->start();
    }

    // Whole frames until `ms` have passed.
    void advance(double ms) {
        const long frames = static_cast<long>(std::ceil(ms / Clock::kFrameMs - 1e-6));
        for (long i = 0; i < frames; ++i) physics->update(Clock::kFrameMs);
    }

    std::shared_ptr<RectShape> rect(float x, float y, float w, float h) {
        auto r = make<RectShape>(stage.get(), w, h);
        r->setPosition(x, y);
        return r;
    }
};

}  // namespace

TEST(Physics, BoxFallsAndRestsOnStaticFloor) {
    World w;
    auto floor = w.rect(480, 600, 960, 40);  // top edge at 580
    auto box = w.rect(480, 100, 40, 40);
    w.physics->addBody(floor, BodyType::staticBody, {{}});
    auto body = w.physics->addBody(box, BodyType::dynamicBody, {{.density = 1, .friction = 0.5f}});
    ASSERT_TRUE(body);

    w.advance(250);
    EXPECT_GT(box->y, 120) << "the box falls under gravity";
    EXPECT_LT(box->y, 560);
    w.advance(3000);
    EXPECT_NEAR(box->y, 560, 1.5) << "the box rests on the floor's top edge";
    EXPECT_NEAR(box->x, 480, 0.5);
    EXPECT_NEAR(floor->y, 600, 1e-3) << "a static body never moves";
    EXPECT_NEAR(body->mass(), (40 / kUnitsPerMetre) * (40 / kUnitsPerMetre), 1e-4);
}

TEST(Physics, PausedWorldHoldsStillAndMovedObjectsTakeTheirBodiesAlong) {
    World w;
    auto box = w.rect(100, 100, 20, 20);
    auto body = w.physics->addBody(box, BodyType::dynamicBody, {{}});
    w.physics->pause();
    w.advance(500);
    EXPECT_FLOAT_EQ(box->y, 100);

    box->setPosition(300, 50);  // the game places it; the body follows
    w.physics->start();
    w.advance(17);
    EXPECT_NEAR(box->x, 300, 0.01);
    EXPECT_GT(box->y, 50);
    EXPECT_LT(box->y, 52);
}

TEST(Physics, SensorsAndFiltersPassThrough) {
    struct Case {
        const char* what;
        BodyPiece piece;
    };
    const Case cases[] = {
        {"sensor", {.isSensor = true}},
        {"mask without the floor's category", {.filter = {.category = 2, .mask = 2}}},
    };
    for (const Case& c : cases) {
        World w;
        auto floor = w.rect(480, 600, 960, 40);
        auto box = w.rect(480, 500, 40, 40);
        w.physics->addBody(floor, BodyType::staticBody, {{}});
        w.physics->addBody(box, BodyType::dynamicBody, {c.piece});
        w.advance(1000);
        EXPECT_GT(box->y, 700) << c.what;
    }
}

TEST(Physics, PivotLimitHoldsAndFreePivotSwings) {
    for (const bool limited : {true, false}) {
        World w;
        auto pin = make<CircleShape>(w.stage.get(), 5.0f);
        auto bar = w.rect(600, 400, 200, 20);
        auto pinBody = w.physics->addBody(pin, BodyType::staticBody, {{.radius = 5}});
        auto barBody = w.physics->addBody(bar, BodyType::dynamicBody, {{.isSensor = true}});
        // Placed by hand just before joining: the joint must see the new place.
        bar->setPosition(300, 100);
        pin->setPosition(200, 100);
        auto joint = w.physics->newPivotJoint(*pinBody, *barBody, 200, 100, {limited, -30, 30});
        ASSERT_TRUE(joint && joint->valid());  // the bar hangs out sideways from the pin

        w.advance(2000);
        // Clockwise on screen (y down) is a positive angle: the bar falls that way.
        if (limited) {
            EXPECT_LE(bar->rotation, 31);
            EXPECT_GE(bar->rotation, 25);
        } else {
            EXPECT_GT(std::abs(bar->rotation), 45);
        }
        // Whatever it does, the bar's left end stays on the pin.
        const float rad = degToRad(bar->rotation);
        EXPECT_NEAR(bar->x - 100 * std::cos(rad), 200, 1.5);
        EXPECT_NEAR(bar->y - 100 * std::sin(rad), 100, 1.5);
    }
}

TEST(Physics, TouchJointDragsBodyToTarget) {
    World w;
    w.physics->setGravity(0, 0);
    auto box = w.rect(100, 100, 40, 40);
    auto body = w.physics->addBody(box, BodyType::dynamicBody, {{}});
    auto touch = w.physics->newTouchJoint(*body, 110, 100);
    ASSERT_TRUE(touch);
    touch->setTarget(410, 300);
    w.advance(2000);
    // The point grabbed 10 units right of the centre ends under the finger.
    const float rad = degToRad(box->rotation);
    EXPECT_NEAR(box->x + 10 * std::cos(rad), 410, 2);
    EXPECT_NEAR(box->y + 10 * std::sin(rad), 300, 2);

    w.physics->removeJoint(touch);
    EXPECT_FALSE(touch->valid());
    EXPECT_EQ(w.physics->jointCount(), 0);
    touch->setTarget(0, 0);  // harmless once removed
    EXPECT_FALSE(w.physics->newTouchJoint(*w.physics->addBody(w.rect(0, 0, 10, 10), BodyType::staticBody, {{}}), 0, 0))
        << "a static body cannot be dragged";
}

TEST(Physics, ImpulseAndSpeeds) {
    World w;
    w.physics->setGravity(0, 0);
    auto box = w.rect(100, 100, 30, 30);  // 1 m square: 1 kg at density 1
    auto body = w.physics->addBody(box, BodyType::dynamicBody, {{.density = 1}});
    ASSERT_NEAR(body->mass(), 1, 1e-4);
    body->applyLinearImpulse(2, 0);
    EXPECT_NEAR(body->linearVelocity().x, 2 * kUnitsPerMetre, 1e-3);
    w.advance(1000);
    EXPECT_NEAR(box->x, 100 + 2 * kUnitsPerMetre, 2);

    body->setLinearVelocity(0, 0);
    body->setAngularVelocity(90);
    EXPECT_NEAR(body->angularVelocity(), 90, 1e-3);
    body->setEnabled(false);
    const float x = box->x, r = box->rotation;
    w.advance(500);
    EXPECT_FALSE(body->enabled());
    EXPECT_FLOAT_EQ(box->x, x);
    EXPECT_NEAR(box->rotation, r, 1e-3);
}

TEST(Physics, RemovedObjectTakesBodyAndJointsWithIt) {
    World w;
    auto pin = w.rect(100, 100, 10, 10);
    auto box = w.rect(100, 150, 20, 20);
    auto pinBody = w.physics->addBody(pin, BodyType::staticBody, {{}});
    auto body = w.physics->addBody(box, BodyType::dynamicBody, {{}});
    auto pivot = w.physics->newPivotJoint(*pinBody, *body, 100, 100);
    auto touch = w.physics->newTouchJoint(*body, 100, 150);
    ASSERT_EQ(w.physics->bodyCount(), 2);

    box->removeSelf();
    EXPECT_FALSE(body->valid()) << "a removed object's body answers nothing at once";
    EXPECT_EQ(w.physics->body(*box), nullptr);
    w.advance(17);
    EXPECT_EQ(w.physics->bodyCount(), 1);
    EXPECT_FALSE(pivot->valid());
    EXPECT_FALSE(touch->valid());
    EXPECT_EQ(w.physics->jointCount(), 0);
    body->applyLinearImpulse(1, 1);
    w.physics->removeJoint(pivot);

    // An object dropped without removeSelf goes the same way.
    auto loose = std::make_shared<RectShape>(10.0f, 10.0f);
    w.physics->addBody(loose, BodyType::dynamicBody, {{}});
    loose.reset();
    w.advance(17);
    EXPECT_EQ(w.physics->bodyCount(), 1);
}

TEST(Physics, PolygonPiecesMakeOneBodyAndBadPiecesAreSkipped) {
    World w;
    auto floor = w.rect(480, 600, 960, 40);
    w.physics->addBody(floor, BodyType::staticBody, {{}});
    auto toy = w.rect(480, 400, 1, 1);
    const std::vector<BodyPiece> pieces = {
        {.polygon = {-20, 0, 0, -20, 20, 0}},         // a roof
        {.polygon = {-20, 0, 20, 0, 20, 30, -20, 30}},  // a wall: the bottom is 30 below the centre
        {.polygon = {0, 0, 10, 10, 20, 20}},            // corners on a line
        {.polygon = {0, 0, 1, 0, 1}},                   // odd count
        {.polygon = {0, 0, 1, 0, 2, 1, 2, 2, 1, 3, 0, 3, -1, 2, -1, 1, -0.5f, 0.5f}},  // nine corners
    };
    auto body = w.physics->addBody(toy, BodyType::dynamicBody, pieces);
    ASSERT_TRUE(body);
    EXPECT_EQ(w.console.lines().size(), 3u);
    EXPECT_TRUE(w.console.contains("physics: skipped a polygon piece"));
    w.advance(3000);
    EXPECT_NEAR(toy->y, 550, 1.5) << "the lowest piece rests on the floor";

    EXPECT_EQ(w.physics->addBody(w.rect(0, 0, 5, 5), BodyType::dynamicBody, {{.polygon = {1, 1}}}), nullptr);
}

}  // namespace pk
