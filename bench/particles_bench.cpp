// One frame of a busy effect: 10 000 live particles updated and their draw list built.
// Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"

namespace {

constexpr int kParticles = 10000;

// Holds one emitter filled with particles and the runtime it draws through. The process id in the
// folder name keeps two runs at the same time from sharing or deleting each other's files.
struct World {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pk-particles-bench-" + std::to_string(getpid()));
    std::unique_ptr<pk::Runtime> rt;
    std::shared_ptr<pk::Emitter> emitter;

    World() {
        std::filesystem::create_directories(dir);
        // The particle image is loaded by name from the resources folder, so a plain white 16 by
        // 16 PNG has to be on disk before the runtime is asked for it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, (dir / "dot.png").c_str());
        SDL_FreeSurface(s);
        pk::RuntimeOptions o;
        o.folders.resources = dir.string();
        o.folders.documents = dir.string();
        o.echoConsole = false;
        rt = std::make_unique<pk::Runtime>(o);

        // Everything a particle can do per frame, while staying on screen for the whole run.
        pk::ParticleType t;
        t.images = {pk::ParticleImage::file(rt->textures(), "dot.png")};
        // So long a lifetime that particles do not run out during the measurement. The load stays
        // the same from the first frame to the last.
        t.lifetime = 1e9;
        t.speed = 40;
        t.speedVariation = 20;
        t.directionSpread = 360;
        t.slowdown = 0.5f;
        t.radialAccel = 0.2f;
        t.tangentialAccel = 0.2f;
        t.fadeInRate = 2;
        t.fadeOutRate = -1e-6f;
        t.growthRate = 0.01f;
        t.maxScale = 2;
        t.spin = 30;
        t.birth = pk::BirthShape::circle;
        t.birthRadius = 120;
        t.blend = pk::BlendMode::add;
        auto type = std::make_shared<pk::ParticleType>(t);
        emitter = pk::make<pk::Emitter>(&rt->stage(), pk::EmitterSettings{0, false, kParticles});
        emitter->setPosition(480, 320);
        emitter->attach(type, kParticles, 0);
        emitter->start();
        // The first update happens here, untimed, so the measured frames start with an emitter
        // that is already running.
        emitter->update(pk::Runtime::kFrameMs, &rt->renderer().letterbox());
    }
    // The order matters: the emitter goes before the runtime whose stage and textures it uses, and
    // the folder goes last. Left to the members' own destructors, both would outlive the folder,
    // because those run after this body.
    ~World() {
        emitter.reset();
        rt.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_ParticlesFrame(benchmark::State& state) {
    World world;
    // Kept outside the loop so that the vector's storage can be used again from frame to frame,
    // not allocated anew for each one.
    std::vector<pk::Emitter::Batch> batches;
    const pk::Affine toPixels = world.rt->renderer().contentToPixels();
    for (auto _ : state) {
        // A fixed step makes the simulated frame independent of how fast the benchmark itself
        // runs.
        world.emitter->update(pk::Runtime::kFrameMs, &world.rt->renderer().letterbox());
        world.emitter->buildBatches(toPixels, 1, world.rt->renderer(), batches);
        benchmark::DoNotOptimize(batches.data());
    }
    // Reported so that a fast result can be checked against the load: a count well under 10 000
    // would mean that less work was measured.
    state.counters["live"] = world.emitter->liveParticles();
    // Three indices make a triangle. The count covers the first batch, and the test for an empty
    // list keeps batches[0] from being read when nothing was built.
    state.counters["triangles"] = batches.empty() ? 0 : static_cast<double>(batches[0].mesh.indices.size() / 3);
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
