// The mixed output as the speakers get it, captured from the loopback mix: what a state dump
// cannot show (fades as heard, silence, loudness as played) and the runner's --audio-out file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "game/song1/busSceneObj.h"
#include "game/songs.h"
#include "loudness.h"
#include "tests/support/test_app.h"

namespace {

using testing_support::TestApp;

constexpr int kRate = pk::AudioDevice::kRate;

// Every slice the app mixes from the moment it is made, in interleaved stereo.
struct Capture {
    std::vector<int16_t> samples;

    explicit Capture(pk::Audio& audio) {
        EXPECT_TRUE(audio.setOutputSink([this](const int16_t* stereo, int frames) {
            samples.insert(samples.end(), stereo, stereo + size_t(frames) * 2);
        }));
    }
    double nowMs() const { return double(samples.size() / 2) * 1000.0 / kRate; }
    size_t frameAt(double ms) const { return size_t(std::llround(ms * kRate / 1000.0)); }
    double meanSquare(double fromMs, double toMs) const {
        const size_t a = frameAt(fromMs) * 2, b = std::min(frameAt(toMs) * 2, samples.size());
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        return b > a ? sum / double(b - a) / (32768.0 * 32768.0) : 0;
    }
    double levelDb(double fromMs, double toMs) const {
        return 10 * std::log10(std::max(meanSquare(fromMs, toMs), 1e-20));
    }
    // The first moment after fromMs where any sample is above the dither of an idle mix.
    double firstSoundMs(double fromMs) const {
        for (size_t i = frameAt(fromMs) * 2; i < samples.size(); ++i)
            if (std::abs(samples[i]) > 4) return double(i / 2) * 1000.0 / kRate;
        return -1;
    }
};

// An idle mix is dither only, about -96 dB.
constexpr double kSilenceDb = -80;

TEST(MixCapture, TheMenuMusicFadesInOverFourSecondsThenPlaysAtFullLevel) {
    TestApp app;
    Capture mix(app.rt().audio());
    app.bootToMenu();
    app.advance(70000);
    const double start = mix.firstSoundMs(0);
    ASSERT_GE(start, 0) << "the menu music never started";
    EXPECT_LT(mix.levelDb(0, start), kSilenceDb) << "something sounded before the menu music";

    // The gain heard on the first lap, block by block, against the same music one lap (64 s) later.
    constexpr double kLapMs = 64000, kBlockMs = 250;
    std::vector<double> gains;
    for (double t = 0; t < 5000; t += kBlockMs) {
        const double later = mix.meanSquare(start + t + kLapMs, start + t + kLapMs + kBlockMs);
        ASSERT_GT(later, 0);
        gains.push_back(std::sqrt(mix.meanSquare(start + t, start + t + kBlockMs) / later));
    }
    for (size_t k = 1; k < 16; ++k) EXPECT_GT(gains[k], gains[k - 1]) << "block " << k << " does not rise";
    // A straight ramp from silence to full over 4000 ms rises by a quarter a second.
    double st = 0, sg = 0, stt = 0, stg = 0;
    int n = 0;
    for (size_t k = 2; k < 14; ++k, ++n) {
        const double t = (double(k) + 0.5) * kBlockMs / 1000;
        st += t, sg += gains[k], stt += t * t, stg += t * gains[k];
    }
    const double slope = (n * stg - st * sg) / (n * stt - st * st);
    EXPECT_NEAR(slope, 0.25, 0.03);
    for (size_t k = 17; k < gains.size(); ++k) EXPECT_NEAR(gains[k], 1.0, 0.03) << "block " << k;
}

// Song 1's first verse, 9.3 s in; with `stop`, the stop button's action runs there (without
// the button's own click, which would cover the start of the fade). The runs are the same up to
// that point, so the one without the stop is the level to compare the fade with.
struct BusVerse {
    explicit BusVerse(bool stop) {
        app.bootToMenu();
        app.rt().scenes().gotoScene("song1Scene");
        app.advance(9300);
        EXPECT_TRUE(app.channel(1).playing);
        mix = std::make_unique<Capture>(app.rt().audio());
        app.advance(200);
        auto world = std::dynamic_pointer_cast<game::BusWorld>(app.find("busWorld"));
        EXPECT_TRUE(world);
        stopMs = mix->nowMs();
        if (stop && world) {
            pk::TouchEvent release;
            release.phase = pk::TouchPhase::ended;
            world->onStopButton(release);
        }
        app.advance(2000);
    }
    TestApp app;
    std::unique_ptr<Capture> mix;
    double stopMs = 0;
};

TEST(MixCapture, TheBusSongsStopFadesTheVerseOutInHalfASecondThenAllIsSilent) {
    const BusVerse stopped(true), playing(false);
    ASSERT_EQ(stopped.stopMs, playing.stopMs);
    const double t0 = stopped.stopMs;
    EXPECT_GT(playing.mix->levelDb(t0, t0 + 500), -40) << "the verse is not heard where it is stopped";
    // The gain heard, 50 ms at a time, follows a straight fall from 1 to 0 over 500 ms.
    for (double t = 0; t < 500; t += 50) {
        const double gain =
            std::sqrt(stopped.mix->meanSquare(t0 + t, t0 + t + 50) / playing.mix->meanSquare(t0 + t, t0 + t + 50));
        EXPECT_NEAR(gain, 1 - (t + 25) / 500, 0.06) << t << " ms into the fade";
    }
    EXPECT_LT(stopped.mix->levelDb(t0 + 520, t0 + 2000), kSilenceDb) << "something sounds after the stop";
}

assetgen::Audio asAudio(const Capture& mix, double fromMs, double toMs) {
    assetgen::Audio a;
    a.channels = 2;
    const size_t from = mix.frameAt(fromMs) * 2, to = std::min(mix.frameAt(toMs) * 2, mix.samples.size());
    for (size_t i = from; i < to; ++i) a.samples.push_back(float(mix.samples[i]) / 32768.0f);
    return a;
}

TEST(MixCapture, EverySongPlaysAtTheMenusLoudnessSoNothingJumps) {
    double menu = 0;
    {
        TestApp app;
        Capture mix(app.rt().audio());
        app.advance(70000);
        // One whole lap of the 64 s loop, past the fade-in.
        menu = assetgen::integratedLoudness(asAudio(mix, 5000, 69000));
    }
    EXPECT_NEAR(menu, -16, 1.0);
    for (const game::Song& song : game::kSongs) {
        SCOPED_TRACE(song.scene);
        TestApp app;
        app.bootToMenu();
        Capture mix(app.rt().audio());
        app.rt().scenes().gotoScene(song.scene);
        app.advance(60000);
        const double played = assetgen::integratedLoudness(asAudio(mix, 0, 60000));
        EXPECT_NEAR(played, -16, 1.0);
        EXPECT_NEAR(played, menu, 1.0) << "the step from the menu into the song";
    }
}

struct WavFile {
    bool ok = false;
    int channels = 0, rate = 0, bits = 0;
    size_t frames = 0;
};

WavFile readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavFile w;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") || bytes.compare(36, 4, "data"))
        return w;
    auto u16 = [&](size_t at) { return int(uint8_t(bytes[at])) | int(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return size_t(u16(at)) | size_t(u16(at + 2)) << 16; };
    w.channels = u16(22);
    w.rate = int(u32(24));
    w.bits = u16(34);
    const size_t data = u32(40);
    w.ok = u16(20) == 1 && u32(4) == 36 + data && data == bytes.size() - 44 && w.channels > 0;
    if (w.ok) w.frames = data / size_t(w.channels * w.bits / 8);
    return w;
}

int runPlinkaroo(const std::string& arguments) {
    return std::system((std::string(PK_PLINKAROO) + " " + arguments + " >/dev/null 2>&1").c_str());
}

TEST(MixCapture, TheRunnerWritesTheWholeRunAsAWavFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("plinkaroo-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << "wait 3000\n";
    const std::string common = "--headless --documents " + dir.string() + " --script " + (dir / "script.txt").string();

    ASSERT_EQ(runPlinkaroo(common + " --audio-out " + (dir / "run.wav").string()), 0);
    const WavFile wav = readWav(dir / "run.wav");
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_NEAR(double(wav.frames), 3 * 44100.0, 1.0) << "the file holds the run's virtual time, no more, no less";

    EXPECT_NE(runPlinkaroo(common + " --audio-out " + (dir / "no-such-folder" / "run.wav").string()), 0);
    EXPECT_NE(runPlinkaroo("--audio-out " + (dir / "window.wav").string()), 0) << "a window run has no mix to capture";
    EXPECT_FALSE(std::filesystem::exists(dir / "window.wav"));
    std::filesystem::remove_all(dir);
}

}  // namespace
