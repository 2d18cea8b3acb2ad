// One frame of 40 skeletal characters of 30 bones and 30 slots each: animation state advanced,
// two animations cross-fading, poses applied, world transforms and image placement (the draw
// list) recomputed. Goal: under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/display/shapes.h"
#include "engine/skeleton/animation_state.h"

namespace {

constexpr int kCharacters = 40;
constexpr int kBones = 30;

// A spine of bones with a branch every few bones, one region per bone, and two animations that
// key every bone's turn and place along bezier curves.
std::string rigJson() {
    std::string bones = R"({"name": "b0"})", slots, skin, keysA, keysB;
    for (int i = 1; i < kBones; ++i) {
        const int parent = i % 3 == 0 ? i - 3 : i - 1;
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(parent) +
                 R"(", "x": 12, "rotation": )" + std::to_string(i * 7 % 40 - 20) + R"(, "length": 12})";
    }
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "r"})";
        skin += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"r": {"x": 6, "width": 14, "height": 8}})";
        const std::string curve = R"(, "curve": [0.25, 0, 0.75, 1])";
        keysA += std::string(i ? ", " : "") + R"("b)" + n + R"(": {"rotate": [{"time": 0, "angle": 0)" + curve +
                 R"(}, {"time": 0.5, "angle": 25)" + curve + R"(}, {"time": 1, "angle": 0}], "translate": [{"time": 0)" +
                 curve + R"(}, {"time": 1, "x": 3, "y": 2}]})";
        keysB += std::string(i ? ", " : "") + R"("b)" + n + R"(": {"rotate": [{"time": 0, "angle": -10)" + curve +
                 R"(}, {"time": 0.7, "angle": 15}], "scale": [{"time": 0}, {"time": 0.7, "x": 1.1, "y": 0.9}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "animations": {"a": {"bones": {)" + keysA + R"(}}, "b": {"bones": {)" + keysB + "}}}}";
}

void BM_FortyCharactersOneFrame(benchmark::State& bench) {
    const auto dir = std::filesystem::temp_directory_path() / ("pk-skeleton-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    pk::RuntimeOptions options;
    options.folders.resources = options.folders.documents = dir.string();
    options.echoConsole = false;
    pk::Runtime rt(options);

    std::string error;
    const auto data = pk::SkeletonData::parse(rigJson(), 0.5f, &error);
    if (!data) {
        bench.SkipWithError(error.c_str());
        return;
    }
    struct Character {
        std::unique_ptr<pk::Skeleton> skeleton;
        std::unique_ptr<pk::AnimationState> state;
    };
    auto mixes = std::make_shared<pk::AnimationStateData>(data);
    mixes->defaultMix = 0.5f;
    std::vector<Character> characters;
    for (int i = 0; i < kCharacters; ++i) {
        Character c{std::make_unique<pk::Skeleton>(data), std::make_unique<pk::AnimationState>(mixes, rt.console())};
        c.skeleton->setHooks({[](const pk::Attachment& a) {
                                  return std::static_pointer_cast<pk::DisplayObject>(
                                      std::make_shared<pk::RectShape>(a.width, a.height));
                              },
                              {}});
        rt.stage().insert(c.skeleton->group());
        c.state->setAnimation(0, "a", true);
        c.state->update(i * 0.013f);  // out of step with each other
        characters.push_back(std::move(c));
    }

    long frame = 0;
    for (auto _ : bench) {
        // A new cross-fade every 30 frames: half a second of mixing out of every second.
        const bool change = ++frame % 30 == 0;
        for (Character& c : characters) {
            if (change) c.state->setAnimation(0, (frame / 30) % 2 ? "b" : "a", true);
            c.state->update(1 / 60.0f);
            c.state->apply(*c.skeleton);
            c.skeleton->updateWorldTransform();
        }
        benchmark::DoNotOptimize(characters.front().skeleton->group()->child(0)->x);
    }
    characters.clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FortyCharactersOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
