// What a runtime owns: a world and a particle system of each run's own, stepped by the runtime
// from the moment they are first used, and the game's state, torn down after the scenes and
// before the modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/scratch_runtime.h"

namespace pk {

// Sets up bodies and particles in a scratch runtime and then calls only advance, so that any fall
// or emission must come from the runtime's own frames. The last test lets the runtime go out of
// scope and reads the order of its teardown from a log that the scene and the game state write to.
TEST(RuntimeModules, EachRunHasAWorldOfItsOwnSteppedByItsFrames) {
    // The runtime is destroyed at the end of each pass, so the second pass would find the first
    // one's box if the world were shared.
    for (int run = 0; run < 2; ++run) {
        testing_support::ScratchRuntime f("modules-physics");
        Physics& physics = f.rt->physics();
        EXPECT_EQ(physics.bodyCount(), 0) << "run " << run << " starts with an empty world";
        auto box = make<RectShape>(&f.rt->stage(), 10.0f, 10.0f);
        box->setPosition(100, 100);
        physics.setGravity(0, 24);
        physics.start();
        ASSERT_TRUE(physics.addBody(box, BodyType::dynamicBody, {{.density = 1}}));
        f.rt->advance(250);
        EXPECT_GT(box->y, 110) << "the runtime's frames step the world";
    }
}

TEST(RuntimeModules, ParticlesStepWithTheFrames) {
    testing_support::ScratchRuntime f("modules-particles");
    f.writePicture("dot.png", 8, 8, {255, 255, 255, 255});
    Particles& particles = f.rt->particles();
    ParticleType dot;
    dot.images = {ParticleImage::file(f.rt->textures(), "dot.png")};
    // Ten times the time advanced below, so no particle reaches its end and the live count equals
    // the number emitted.
    dot.lifetime = 10000;
    particles.createType("T", dot);
    particles.createEmitter("E", &f.rt->stage(), EmitterSettings{0, false, 500});
    ASSERT_TRUE(particles.attach("E", "T", 100, 100));
    particles.start("E");
    particles.startAutoUpdate();
    f.rt->advance(1000);
    EXPECT_NEAR(particles.emitter("E")->liveParticles(), 10, 1);
}

TEST(RuntimeModules, TheGameStateGoesAfterTheScenesAndBeforeTheModules) {
    // Declared outside the block below because the scene and the state still append to it while
    // the runtime is being destroyed.
    std::vector<std::string> order;
    struct Logged : Scene {
        std::vector<std::string>& order;
        explicit Logged(std::vector<std::string>& o) : order(o) {}
        void destroy() override { order.push_back("scene"); }
    };
    struct State : RunState {
        std::vector<std::string>& order;
        Physics& physics;
        State(std::vector<std::string>& o, Physics& p) : order(o), physics(p) {}
        // Counting through the reference needs the physics module alive with its body still in
        // place, which is how the logged text shows that the state went first.
        ~State() override { order.push_back("state with " + std::to_string(physics.bodyCount()) + " body"); }
    };
    {
        testing_support::ScratchRuntime f("modules-state");
        f.rt->scenes().registerScene("s", [&] { return std::make_unique<Logged>(order); });
        f.rt->scenes().gotoScene("s");
        f.rt->physics().addBody(make<RectShape>(&f.rt->stage(), 10.0f, 10.0f), BodyType::staticBody, {{}});
        f.rt->setGameState(std::make_unique<State>(order, f.rt->physics()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "state with 1 body"}));
}

}  // namespace pk
