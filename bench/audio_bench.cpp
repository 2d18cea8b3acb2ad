// Loading a song scene's audio on the game thread: a bank of 112 one-second effects (the
// largest bank of the app) and 12 streams. Goal: under 150 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/engine/audio/tone_mp3.h"

namespace {

constexpr int kEffects = 112;
constexpr int kStreams = 12;
constexpr double kStreamSeconds = 150;

// The fixtures live in a temporary folder. That folder is the first member, so it exists before
// the constructor body asks it for paths and is destroyed after the two path lists.
struct Files {
    pk::testing::TempFolder folder{"pk-audio-bench"};
    std::vector<std::string> effects;
    std::vector<std::string> streams;

    Files() {
        for (int i = 0; i < kEffects; ++i) {
            effects.push_back(folder.file("effect" + std::to_string(i) + ".mp3"));
            // The last argument grows with i, from 220 to 775, so the 112 effects are encoded from
            // different tones and are not copies of one file.
            pk::testing::writeBytes(effects.back(), pk::testing::encodeToneMp3(1.0, 1, 220 + 5 * i));
        }
        // Encoding 150 seconds is slow, so it is done once and the same bytes go to twelve paths.
        // The streams are still separate files, each opened by itself.
        const auto song = pk::testing::encodeToneMp3(kStreamSeconds, 2);
        for (int i = 0; i < kStreams; ++i) {
            streams.push_back(folder.file("stream" + std::to_string(i) + ".mp3"));
            pk::testing::writeBytes(streams.back(), song);
        }
    }
};

// Made at the first call and kept until the program ends. The benchmarks call this before their
// timing loops, so encoding and writing the files is not measured.
const Files& files() {
    static const Files made;
    return made;
}

// Loads the given effects whole and opens the given streams, then frees them untimed.
void load(benchmark::State& state, const std::vector<std::string>& effects,
          const std::vector<std::string>& streams) {
    pk::Audio audio(pk::AudioOptions{true, nullptr});
    std::vector<pk::SoundId> ids;
    for (auto _ : state) {
        for (const std::string& path : effects)
            ids.push_back(audio.loadSound(path));
        for (const std::string& path : streams)
            ids.push_back(audio.loadStream(path));
        // Disposal is kept out of the measured time, and it must happen in each round or the
        // sounds of earlier iterations would pile up in memory.
        state.PauseTiming();
        for (const pk::SoundId id : ids) {
            if (id == pk::SoundId::none)
                state.SkipWithError("a fixture failed to load");
            audio.dispose(id);
        }
        ids.clear();
        state.ResumeTiming();
    }
}

void loadBankAndStreams(benchmark::State& state) {
    load(state, files().effects, files().streams);
}

void loadBank(benchmark::State& state) {
    load(state, files().effects, {});
}

void openStreams(benchmark::State& state) {
    load(state, {}, files().streams);
}

void playTwelveStreamsOneSecond(benchmark::State& state) {
    const Files& made = files();
    pk::Audio audio(pk::AudioOptions{true, nullptr});
    std::vector<pk::SoundId> streams;
    for (const std::string& path : made.streams)
        streams.push_back(audio.loadStream(path));
    for (auto _ : state) {
        for (const pk::SoundId id : streams)
            audio.play(id);
        // Sixty steps of 1000/60 ms make one second of audio time.
        for (int frame = 0; frame < 60; ++frame)
            audio.update(1000.0 / 60.0);
        // A stopped stream remembers the frame it had reached, so the next iteration plays on from
        // there instead of from the beginning of the file.
        audio.stop();
    }
}

}  // namespace

// The bank as a song scene loads it: all effects decoded side by side.
void loadBankSideBySide(benchmark::State& state) {
    const std::vector<std::string>& effects = files().effects;
    pk::Audio audio(pk::AudioOptions{true, nullptr});
    for (auto _ : state) {
        // This returns after the decoding threads have been joined and the buffers filled, so the
        // measured time covers the whole bank.
        const std::vector<pk::SoundId> ids = audio.loadSounds(effects);
        state.PauseTiming();
        for (const pk::SoundId id : ids) audio.dispose(id);
        state.ResumeTiming();
    }
}

// Wall-clock time is what the game thread waits for. CPU time of the calling thread would leave
// out decoding done on other threads.
BENCHMARK(loadBankSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadBankAndStreams)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadBank)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(openStreams)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(playTwelveStreamsOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
