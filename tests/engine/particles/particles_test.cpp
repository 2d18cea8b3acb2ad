// Emitters on a headless screen, stepped frame by frame as a run steps them, with a small particle
// picture made in the test.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/timers.h"
#include "engine/core/clock.h"
#include "engine/particles/designer.h"
#include "engine/particles/particles.h"
#include "tests/engine/display/display_screen.h"

namespace pk {

namespace {

// Checks emitters by counting live particles, draw calls and console lines after a known stretch
// of time. A test registers a particle type by name, creates an emitter, attaches the type to it
// with a rate and duration, and starts it. Time then passes in one of two ways: advance() moves
// the clock and runs the frame callbacks, which reach the emitters only once automatic updating is
// on or the emitter is an adopted one, while update() steps the particles directly by a given
// number of milliseconds.
struct Fixture : testing_support::DisplayScreen {
    Fixture() : DisplayScreen("particles") {
        for (const char* name : {"dot.png", "other.png"}) writePicture(name, 8, 8, {255, 255, 255, 255});
    }
    Particles& particles() { return particles_; }
    // Whole frames until `ms` have passed, each running the frame callbacks at its time.
    void advance(double ms) {
        // The small subtraction keeps a rounding error from adding a frame: a quotient of
        // 3.0000000001 still gives 3 frames, while 3.2 gives 4.
        const long frames = static_cast<long>(std::ceil(ms / Clock::kFrameMs - 1e-6));
        for (long i = 0; i < frames; ++i) {
            // The clock moves first, so the callbacks see the time of the new frame.
            clock.advance(Clock::kFrameMs);
            frameCallbacks.update(clock.now());
        }
    }

    // A plain type whose particles neither age out nor get culled during the short runs here, so a
    // live count equals the number born. Tests change single fields of it.
    ParticleType dot() {
        ParticleType t;
        t.images = {ParticleImage::file(textures(), "dot.png")};
        t.lifetime = 10000;
        t.keepOutsideScreen = true;
        return t;
    }
    int drawCalls() {
        draw();
        return renderer().drawCalls();
    }

    Clock clock;
    FrameCallbacks frameCallbacks;

private:
    // Declared after frameCallbacks, which it is built on, so it is also destroyed before them.
    Particles particles_{frameCallbacks, textures(), renderer(), console()};
};

}  // namespace

TEST(Particles, RateDurationBurstAndLooping) {
    struct Case {
        const char* what;
        float rate;
        double duration, delay;
        bool looping;
        double runMs;
        int expected;
    };
    // Expected counts are rate times duration in seconds: 100 x 0.1 = 10. With duration 0 the rate
    // is itself the size of the burst, and -1 never ends, so 30 x 2 s = 60. The looping case bears
    // 2 particles per 200 ms cycle, and five cycles fit in 1000 ms.
    const Case cases[] = {
        {"100 a second for 100 ms", 100, 100, 0, false, 1000, 10},
        {"20 a second for 50 ms", 20, 50, 0, false, 1000, 1},
        {"no duration is one burst", 20, 0, 0, false, 1000, 20},
        {"nothing before the delay", 20, 0, 500, false, 400, 0},
        {"the delay then the burst", 20, 0, 500, false, 600, 20},
        {"looping repeats the cycle", 10, 200, 0, true, 1000, 10},
        {"endless", 30, -1, 0, false, 2000, 60},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.particles().createType("T", f.dot());
        // The cap of 500 is far above the largest expected count, 60, so it cannot hide a wrong
        // rate.
        f.particles().createEmitter("E", &f.stage(), EmitterSettings{0, c.looping, 500});
        ASSERT_TRUE(f.particles().attach("E", "T", c.rate, c.duration, c.delay));
        f.particles().start("E");
        // Without this the frames would pass and the emitter would never be updated.
        f.particles().startAutoUpdate();
        f.advance(c.runMs);
        // One particle of slack, because a birth may fall just to either side of the last frame.
        EXPECT_NEAR(f.particles().emitter("E")->liveParticles(), c.expected, 1) << c.what;
    }
}

TEST(Particles, StopDeleteCleanUpAndUnknownNames) {
    Fixture f;
    auto& p = f.particles();
    p.createType("T", f.dot());
    auto e = p.createEmitter("E", &f.stage(), EmitterSettings{0, false, 500});
    p.attach("E", "T", 60, -1);
    p.start("E");
    // 60 a second for 500 ms gives the 30 expected below.
    p.update(500);
    const int before = e->liveParticles();
    EXPECT_EQ(before, 30);
    p.stop("E");
    p.update(500);
    EXPECT_EQ(e->liveParticles(), before);  // living particles play out, no new ones

    // An unknown name must only leave a line in the console.
    p.start("nope");
    EXPECT_FALSE(p.attach("E", "nope", 1, 1));
    EXPECT_TRUE(f.console().contains("unknown emitter \"nope\""));
    EXPECT_TRUE(f.console().contains("unknown particle type \"nope\""));

    p.deleteEmitter("E");
    // The emitter also leaves the stage; the pointer held here keeps the object alive for the
    // check.
    EXPECT_TRUE(e->removed());
    EXPECT_EQ(p.emitter("E"), nullptr);

    // This emitter is given no name, so cleanUp() has to find it by other means than the name
    // lookup used for "F".
    auto adopted = newDesignerEmitter(f.particles(), nlohmann::json{{"maxParticles", 10}}, f.resourceRoot());
    f.stage().insert(adopted);
    p.createEmitter("F", &f.stage(), {});
    p.startAutoUpdate();
    p.cleanUp();
    EXPECT_TRUE(adopted->removed());
    EXPECT_EQ(p.emitter("F"), nullptr);
    EXPECT_FALSE(p.autoUpdating());
    EXPECT_EQ(p.type("T"), nullptr);
}

TEST(Particles, EveryEmitterIsBoundedAndReusesItsPool) {
    Fixture f;
    f.particles().createType("T", f.dot());
    auto e = f.particles().createEmitter("E", &f.stage(), EmitterSettings{0, false, 50});
    // Duration 0 asks for 1000 particles at once, twenty times the cap of 50.
    f.particles().attach("E", "T", 1000, 0);
    f.particles().start("E");
    f.particles().update(16);
    EXPECT_EQ(e->liveParticles(), 50);
    EXPECT_EQ(e->capacity(), 50);
}

TEST(Particles, MotionFadesAndScreenCulling) {
    Fixture f;
    auto& p = f.particles();
    ParticleType falling = f.dot();
    falling.weight = 0.4f;
    ParticleType fading = f.dot();
    // Opacity falls by 1 a second after the first 500 ms, so a particle is gone about 1500 ms
    // after its birth.
    fading.fadeOutRate = -1;
    fading.fadeOutDelay = 500;
    ParticleType leaving = f.dot();
    leaving.speed = 1000;
    leaving.keepOutsideScreen = false;
    ParticleType kept = leaving;
    kept.keepOutsideScreen = true;
    ParticleType slowed = leaving;
    slowed.slowdown = 50;
    slowed.keepOutsideScreen = false;
    int i = 0;
    // The names are the positions in this list: "0" falling, "1" fading, "2" leaving, "3" kept,
    // "4" slowed.
    for (const ParticleType* t : {&falling, &fading, &leaving, &kept, &slowed}) {
        const std::string n = std::to_string(i++);
        p.createType(n, *t);
        p.createEmitter(n, &f.stage(), {})->setPosition(480, 320);
        // Rate 1 with duration 0 bears a single particle, so each live count below is 1 or 0.
        p.attach(n, n, 1, 0);
        p.start(n);
    }
    // A short first step bears the particles, so that the long steps after it only age them.
    p.update(16);
    auto live = [&](const char* n) { return p.emitter(n)->liveParticles(); };
    p.update(1400);  // faders lose 0.9 of their opacity
    EXPECT_EQ(live("1"), 1);
    // Brings the total to 1616 ms, past the end of the fade.
    p.update(200);
    EXPECT_EQ(live("1"), 0);
    EXPECT_EQ(live("2"), 0);  // 1000 units a second upwards: off the screen
    EXPECT_EQ(live("3"), 1);
    EXPECT_EQ(live("4"), 1);  // slowed down before reaching the edge
    EXPECT_EQ(live("0"), 1);
}

TEST(Particles, DrawsOneBatchPerTexture) {
    Fixture f;
    auto& p = f.particles();
    ParticleType two = f.dot();
    two.images.push_back(ParticleImage::file(f.textures(), "other.png"));
    two.birth = BirthShape::circle;
    two.birthRadius = 100;
    p.createType("one", f.dot());
    p.createType("two", two);
    for (const char* n : {"one", "two"}) {
        p.createEmitter(n, &f.stage(), {})->setPosition(480, 320);
        p.attach(n, n, 200, 0);
        p.start(n);
    }
    p.update(16);
    // One call for the first emitter and one for each of the second's two pictures, however many
    // particles they hold.
    EXPECT_EQ(f.drawCalls(), 3);
}

TEST(Particles, DesignerTextureNamesStayInsideTheResources) {
    Fixture f;
    // A picture outside the resources that a crafted name could reach, a FIFO and a folder inside.
    f.writePicture("song/images/star.png", 8, 8, {255, 255, 255, 255});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    // A valid picture, so only its place can be the reason for refusing it.
    IMG_SavePNG(s, (f.dir / "outside.png").c_str());
    SDL_FreeSurface(s);
    std::filesystem::create_directories(f.resources() / "song/particles");
    // Opening a FIFO for reading normally waits for a writer, so a loader that simply opened this
    // one could hang.
    ASSERT_EQ(mkfifo((f.resources() / "song/particles/fifo.png").c_str(), 0600), 0);
    struct Case {
        std::string name;
        const char* refusal;  // "" when the picture is taken
    };
    // Names are resolved from song/particles. "../images/star.png" climbs one folder and stays
    // inside, while three climbs leave the resources. The third name goes back into song before
    // climbing out, so counting only the leading dots would not catch it.
    const std::vector<Case> cases = {
        {"../images/star.png", ""},
        {"../../../outside.png", "outside the resources"},
        {"../../song/../../outside.png", "outside the resources"},
        {(f.dir / "outside.png").string(), "an absolute name"},
        {"fifo.png", "not a regular file"},
        {"..", "not a regular file"},
        {"none.png", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignerEmitter d =
            parseDesignerEmitter(f.textures(), {{"textureFileName", c.name}}, f.resourceRoot(), "song/particles");
        // A refused picture leaves the image list empty, but the description is still parsed.
        EXPECT_EQ(d.type.images.size(), *c.refusal ? 0u : 1u);
        EXPECT_EQ(d.refused, *c.refusal ? "particle texture refused: " + c.name + " (" + c.refusal + ")" : "");
    }
    // A resources folder named relative to the working directory finds the same picture.
    const std::string relativeRoot = std::filesystem::relative(f.resourceRoot()).string();
    const DesignerEmitter taken =
        parseDesignerEmitter(f.textures(), {{"textureFileName", "../images/star.png"}}, relativeRoot, "song/particles");
    // Stops the test here on failure, because the next check indexes the first image.
    ASSERT_EQ(taken.type.images.size(), 1u);
    EXPECT_NE(taken.type.images[0].texture, nullptr);
    EXPECT_FALSE(f.console().contains("image not loaded"));
    // The refusal is written once, when the emitter is made.
    newDesignerEmitter(f.particles(), {{"textureFileName", "../../../outside.png"}}, f.resourceRoot(), "song/particles");
    EXPECT_TRUE(f.console().contains("particle texture refused: ../../../outside.png (outside the resources)"));
}

TEST(Particles, DesignerDescriptionsAreReadInTheirOwnTerms) {
    Fixture f;
    const nlohmann::json description = {
        {"emitterType", 0},    {"maxParticles", 40},     {"particleLifespan", 2},
        {"duration", -1},      {"angle", 90},            {"speed", 100},
        {"gravityy", -200},    {"startColorRed", 1},     {"startColorGreen", 0.5},
        {"startColorBlue", 0}, {"startColorAlpha", 1},   {"finishColorAlpha", 0},
        {"startParticleSize", 16}, {"finishParticleSize", 4}, {"blendFuncSource", 770},
        {"blendFuncDestination", 1}, {"textureFileName", "dot.png"}};
    const DesignerEmitter d = parseDesignerEmitter(f.textures(), description, f.resourceRoot());
    EXPECT_FLOAT_EQ(d.rate, 20);  // maxParticles / lifespan
    EXPECT_EQ(d.settings.maxParticles, 40);
    EXPECT_FLOAT_EQ(d.settings.direction, 0);  // 90 degrees in the designer is straight up
    EXPECT_FLOAT_EQ(d.type.gravityY, 200);     // the designer's y points up
    EXPECT_EQ(d.type.blend, BlendMode::add);
    ASSERT_EQ(d.type.images.size(), 1u);
    // With a width of 1 the type's scale is the size in pixels, as the 32 further down shows.
    EXPECT_FLOAT_EQ(d.type.images[0].width, 1);  // sizes are pixels

    // Adopted emitters run by themselves every frame.
    auto e = newDesignerEmitter(f.particles(), description, f.resourceRoot());
    f.stage().insert(e);
    e->setPosition(480, 320);
    // Nothing here called start() or startAutoUpdate(); 20 a second should still give 20
    // particles.
    f.advance(1000);
    EXPECT_NEAR(e->liveParticles(), 20, 1);
    f.advance(3000);
    // By now 4 s have passed and about 80 were due, but each lives 2 s, so 20 x 2 = 40 remain.
    EXPECT_NEAR(e->liveParticles(), 40, 2);  // steady state: rate x lifetime

    // What a hand-written file leaves out is white, opaque and 32 pixels, not invisible.
    const DesignerEmitter sparse = parseDesignerEmitter(f.textures(), nlohmann::json{{"maxParticles", 5}}, f.resourceRoot());
    EXPECT_FLOAT_EQ(sparse.type.alpha, 1);
    EXPECT_FLOAT_EQ(sparse.type.finishColor.a, 1);
    EXPECT_FLOAT_EQ(sparse.type.scale, 32);
    EXPECT_FLOAT_EQ(sparse.type.finishScale, 32);

    // Has no particle type attached, so running it must bear nothing.
    auto empty = newEmptyEmitter(f.particles());
    f.stage().insert(empty);
    f.advance(100);
    EXPECT_EQ(empty->liveParticles(), 0);
}

}  // namespace pk
