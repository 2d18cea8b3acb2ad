// Random play, the way a toddler plays: seeded taps, drags, several fingers at once and back
// presses, in one scene after another entered through the real menu. Whatever happens, the app
// must not crash, must not pile up objects, timers, transitions, frame callbacks, particles or
// memory from one visit to the next, and must hand every channel back when a song is left.
//
// PK_SOAK_MINUTES: virtual minutes of play per scene (default 2); PK_SOAK_SEED: the seed (1).
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/particles/particles.h"
#include "game/sceneList.h"
#include "game/songs.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;
using testing_support::TestAppOptions;

namespace {

constexpr int kMenuMusicChannel = 11;
// Two back presses closer than 750 ms on the menu close the app; keep every pair apart.
constexpr double kBackSpacingMs = 800;
constexpr double kSceneChangeLimitMs = 6000;
// Time at the menu before a sample: the scene-start and button sounds have played out.
constexpr double kMenuSettleMs = 2500;
// Each worker thread (the decoders) would get a malloc arena of its own whose freed memory glibc
// keeps; with one arena the resident size follows what the app really holds.
const int kOneMallocArena = mallopt(M_ARENA_MAX, 1);

constexpr size_t kVisitsToJudgeMemory = 40;

#ifdef __SANITIZE_ADDRESS__
// Freed memory waits in the sanitizer's quarantine, so the resident size says nothing there.
constexpr bool kResidentSizeMeansSomething = false;
#else
constexpr bool kResidentSizeMeansSomething = true;
#endif

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

struct Sample {
    long objects = 0, timers = 0, transitions = 0, callbacks = 0, particles = 0;
    long residentKb = 0;
};

void countTree(const pk::DisplayObject& object, Sample& s) {
    ++s.objects;
    if (const auto* emitter = dynamic_cast<const pk::Emitter*>(&object)) s.particles += emitter->liveParticles();
    if (const auto* group = dynamic_cast<const pk::Group*>(&object))
        for (const auto& child : group->children()) countTree(*child, s);
}

long residentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Sample sample(pk::Runtime& rt) {
    Sample s;
    countTree(rt.stage(), s);
    s.timers = static_cast<long>(rt.timers().live());
    s.transitions = static_cast<long>(rt.transitions().live());
    s.callbacks = static_cast<long>(rt.frameCallbacks().live());
    s.residentKb = residentKb();
    return s;
}

// The last quarter of the run may not rise above the second quarter (the first one warms
// caches up) by more than the slack: `absolute` plus `relative` times the second quarter's peak.
void expectNoUpwardTrend(const std::vector<Sample>& samples, long Sample::*field, const char* what, long absolute,
                         double relative = 0) {
    const size_t n = samples.size();
    if (n < 4) return;
    long second = 0, last = 0;
    for (size_t i = n / 4; i < n / 2; ++i) second = std::max(second, samples[i].*field);
    for (size_t i = 3 * n / 4; i < n; ++i) last = std::max(last, samples[i].*field);
    const long allowed = second + absolute + static_cast<long>(relative * static_cast<double>(second));
    EXPECT_LE(last, allowed) << what << " grew from " << second << " to " << last << " over " << n << " visits";
}

void expectAtMost(const std::vector<Sample>& samples, long Sample::*field, const char* what, long cap) {
    long peak = 0;
    for (const Sample& s : samples) peak = std::max(peak, s.*field);
    EXPECT_LE(peak, cap) << what;
}

class Soak {
public:
    Soak(const std::string& scene, uint32_t seed) : scene_(scene), sign_(signOf(scene)), random_(seed) { boot(); }

    pk::Runtime& rt() { return app_->rt(); }
    bool registered() { return rt().scenes().knows(scene_); }

    // Plays the scene for `minutes` of virtual time in visits of random length.
    void run(double minutes) {
        const double budget = minutes * 60000;
        while (playedMs_ < budget) {
            playMenu();
            if (!enter()) return;
            const double start = rt().now();
            const double visit = std::min(uniform(10000, 45000), budget - playedMs_ + 1000);
            while (rt().now() - start < visit && inScene()) randomInput();
            playedMs_ += rt().now() - start;
            leave();
            if (::testing::Test::HasFatalFailure()) return;
            checkAtMenu();
            ++visits_;
        }
    }

    void report() {
        const Sample& last = menuSamples_.empty() ? Sample{} : menuSamples_.back();
        std::printf("soak %s: %.1f virtual minutes, %d visits, %ld inputs, %d restarts; at the menu %ld objects, "
                    "%ld timers, %ld transitions, %ld callbacks, %ld particles, %ld MB resident\n",
                    scene_.c_str(), playedMs_ / 60000, visits_, inputs_, restarts_, last.objects, last.timers,
                    last.transitions, last.callbacks, last.particles, last.residentKb / 1024);
    }

    void expectBounded() {
        expectNoUpwardTrend(menuSamples_, &Sample::objects, "display objects at the menu", 0);
        expectNoUpwardTrend(menuSamples_, &Sample::timers, "live timers at the menu", 2);
        expectNoUpwardTrend(menuSamples_, &Sample::transitions, "transitions at the menu", 2);
        expectNoUpwardTrend(menuSamples_, &Sample::callbacks, "frame callbacks at the menu", 0);
        expectNoUpwardTrend(menuSamples_, &Sample::particles, "particles at the menu", 0);
        // Fragmentation moves the resident size in steps of about 10 MB, and pictures and sounds
        // decoded ahead on worker threads arrive when they will: only a long run tells a leak,
        // which climbs on, from warming up.
        if (kResidentSizeMeansSomething && menuSamples_.size() >= kVisitsToJudgeMemory)
            expectNoUpwardTrend(menuSamples_, &Sample::residentKb, "resident kB", 16 * 1024);
        // What a scene holds depends on the moment it is left, so its samples get a wide margin
        // against a slow climb and a hard ceiling against a runaway.
        expectNoUpwardTrend(sceneSamples_, &Sample::objects, "display objects in the scene", 50, 0.5);
        expectNoUpwardTrend(sceneSamples_, &Sample::timers, "live timers in the scene", 20, 0.5);
        expectNoUpwardTrend(sceneSamples_, &Sample::transitions, "transitions in the scene", 40, 0.5);
        expectNoUpwardTrend(sceneSamples_, &Sample::callbacks, "frame callbacks in the scene", 30, 0.5);
        expectNoUpwardTrend(sceneSamples_, &Sample::particles, "particles in the scene", 2000, 0.5);
        expectAtMost(sceneSamples_, &Sample::objects, "display objects in the scene", 5000);
        expectAtMost(sceneSamples_, &Sample::timers, "live timers in the scene", 500);
        expectAtMost(sceneSamples_, &Sample::transitions, "transitions in the scene", 1000);
        expectAtMost(sceneSamples_, &Sample::callbacks, "frame callbacks in the scene", 100);
        expectAtMost(sceneSamples_, &Sample::particles, "particles in the scene", 50000);
        EXPECT_GT(visits_, 0) << scene_ << " was never visited";
    }

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    float randomX() { return static_cast<float>(uniform(0, 960)); }
    float randomY() { return static_cast<float>(uniform(0, 640)); }
    bool overlayScene() const { return scene_ == game::nameOf(game::SceneId::parentsOverlay); }

    // The place of the scene's sign on the menu, from 1; 0 when no sign opens it.
    static int signOf(const std::string& scene) {
        for (size_t k = 0; k < game::kSongs.size(); ++k)
            if (scene == game::kSongs[k].scene) return static_cast<int>(k) + 1;
        return 0;
    }

    void boot() {
        app_ = std::make_unique<TestApp>(TestAppOptions{.seed = static_cast<uint32_t>(random_())});
        app_->bootToMenu();
        lastBack_ = -kBackSpacingMs;
    }

    // A platform close (two back presses after all) is a normal end: start the app again.
    bool restartIfClosed() {
        if (!rt().closeRequested()) return false;
        ++restarts_;
        boot();
        return true;
    }

    void advance(double ms) { app_->advance(ms); }

    bool settled(const std::string& name) { return app_->scene() == name && !rt().scenes().transitioning(); }
    bool atMenu() { return settled(game::nameOf(game::SceneId::menu)); }

    bool inScene() {
        if (restartIfClosed()) return false;
        return overlayScene() ? rt().scenes().overlayName() == scene_ : settled(scene_);
    }

    bool waitFor(const std::function<bool()>& done) {
        for (double waited = 0; waited < kSceneChangeLimitMs; waited += pk::Runtime::kFrameMs) {
            if (done()) return true;
            rt().step();
        }
        return done();
    }

    void back() {
        const double wait = lastBack_ + kBackSpacingMs - rt().now();
        if (wait > 0) advance(wait);
        app_->pressBack();
        lastBack_ = rt().now();
        ++inputs_;
    }

    pk::Point centreOf(const std::string& name) {
        const auto object = app_->find(name);
        if (!object) return {-1, -1};
        const pk::Bounds b = object->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    // A little play with the menu itself: signs dragged about (held too long to count as a
    // tap), short presses of the Parents button, single back presses.
    void playMenu() {
        advance(1300);  // the signs take touches 600 ms (1200 the first time) after the menu shows
        for (int i = pick(4); i > 0; --i) {
            switch (pick(3)) {
                case 0: {
                    const int signs = static_cast<int>(game::kSongs.size());
                    const auto sign = app_->find("sign" + std::to_string(1 + pick(signs)));
                    const float x = sign->x, y = sign->y;
                    drag(x, y, x + static_cast<float>(uniform(-150, 150)), y + static_cast<float>(uniform(-100, 100)),
                         uniform(300, 900));
                    break;
                }
                case 1: {
                    const pk::Point p = centreOf("parentsButton");
                    app_->tap(p.x, p.y, uniform(50, 1000));
                    ++inputs_;
                    break;
                }
                default:
                    back();
            }
            advance(uniform(100, 800));
            if (restartIfClosed()) advance(1300);
        }
        advance(1300);
    }

    bool enter() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (overlayScene()) {
                const pk::Point p = centreOf("parentsButton");
                app_->touch(1, pk::TouchPhase::began, p.x, p.y);
                advance(1600);
                app_->touch(1, pk::TouchPhase::ended, p.x, p.y);
            } else {
                tapSign(sign_);
            }
            ++inputs_;
            if (waitFor([this] { return inScene(); })) return true;
            // A sign swung over the one meant: that song opened instead. Leave it and try again.
            if (!game::isCurrent(rt().scenes(), game::SceneId::menu)) leaveSong();
        }
        ADD_FAILURE() << scene_ << " not reached from the menu (now " << app_->scene() << ")";
        return false;
    }

    // Once the sign hangs roughly upright, below its pin along the sign, where no other
    // sign reaches while they hang.
    void tapSign(int k) {
        const auto sign = app_->find("sign" + std::to_string(k)), pin = app_->find("support" + std::to_string(k));
        waitFor([&] { return std::abs(sign->rotation) < 20; });
        const float radians = sign->rotation * 3.14159265f / 180;
        app_->tap(pin->x - 70 * std::sin(radians), pin->y + 70 * std::cos(radians));
    }

    void leaveSong() {
        waitFor([this] { return !rt().scenes().transitioning(); });
        const pk::Point p = centreOf("homeButton");
        app_->tap(p.x, p.y);
        waitFor([this] { return atMenu(); });
        advance(1300);
    }

    void leave() {
        if (overlayScene() ? rt().scenes().overlayName().empty() : atMenu()) return;
        if (pick(2) == 0) {
            back();
        } else {
            const pk::Point p = centreOf(overlayScene() ? "closeButton" : "homeButton");
            app_->tap(p.x, p.y);
            ++inputs_;
        }
        // Right after a song shows it may not have taken the back key yet: the home button does.
        if (!waitFor([this] { return atMenu() && rt().scenes().overlayName().empty(); })) {
            const pk::Point p = centreOf(overlayScene() ? "closeButton" : "homeButton");
            app_->tap(p.x, p.y);
            ++inputs_;
        }
        ASSERT_TRUE(waitFor([this] { return atMenu() && rt().scenes().overlayName().empty(); }))
            << "could not leave " << scene_ << " (now " << app_->scene() << ")";
    }

    void checkAtMenu() {
        sceneSamples_.push_back(lastSceneSample_);
        advance(kMenuSettleMs);
        pk::Audio& audio = rt().audio();
        EXPECT_EQ(audio.reservedChannels(), 0) << "reservation kept after " << scene_;
        for (int c = 1; c <= pk::Audio::kChannels; ++c) {
            if (c == kMenuMusicChannel) continue;
            const pk::ChannelInfo info = audio.channelInfo(c);
            EXPECT_FALSE(info.playing) << "channel " << c << " still plays " << info.file << " after " << scene_;
        }
        menuSamples_.push_back(sample(rt()));
        for (const auto& line : app_->console()) {
            EXPECT_NE(line.rfind("alert: ", 0), 0u) << "shown to the child: " << line;
            EXPECT_EQ(line.find("UNHANDLED ERROR"), std::string::npos) << line;
        }
    }

    void drag(float x1, float y1, float x2, float y2, double ms) {
        const int steps = std::max(1, static_cast<int>(ms / pk::Runtime::kFrameMs));
        app_->touch(1, pk::TouchPhase::began, x1, y1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            app_->touch(1, pk::TouchPhase::moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        }
        app_->touch(1, pk::TouchPhase::ended, x2, y2);
        ++inputs_;
    }

    // Two to four fingers land, wander and lift in random order; some are cancelled.
    void fingers() {
        const int n = 2 + pick(3);
        std::vector<pk::Point> at(n);
        for (int f = 0; f < n; ++f) {
            at[f] = {randomX(), randomY()};
            app_->touch(2 + f, pk::TouchPhase::began, at[f].x, at[f].y);
        }
        for (int frame = pick(40); frame > 0; --frame) {
            const int f = pick(n);
            at[f].x = std::clamp(at[f].x + static_cast<float>(uniform(-30, 30)), 0.0f, 960.0f);
            at[f].y = std::clamp(at[f].y + static_cast<float>(uniform(-30, 30)), 0.0f, 640.0f);
            app_->touch(2 + f, pk::TouchPhase::moved, at[f].x, at[f].y);
        }
        std::vector<int> order(n);
        for (int f = 0; f < n; ++f) order[f] = f;
        std::shuffle(order.begin(), order.end(), random_);
        for (int f : order)
            app_->touch(2 + f, pick(5) == 0 ? pk::TouchPhase::cancelled : pk::TouchPhase::ended, at[f].x, at[f].y);
        ++inputs_;
    }

    void randomInput() {
        const int what = pick(100);
        if (what < 45) {
            app_->tap(randomX(), randomY(), uniform(16, 300));
            ++inputs_;
        } else if (what < 65) {
            drag(randomX(), randomY(), randomX(), randomY(), uniform(50, 1500));
        } else if (what < 75) {
            fingers();
        } else if (what < 77) {
            back();
        } else {
            advance(uniform(100, 4000));
        }
        if (inScene()) lastSceneSample_ = sample(rt());
    }

    std::string scene_;
    int sign_;
    std::mt19937 random_;
    std::unique_ptr<TestApp> app_;
    double lastBack_ = 0;
    double playedMs_ = 0;
    int visits_ = 0, restarts_ = 0;
    long inputs_ = 0;
    Sample lastSceneSample_;
    std::vector<Sample> menuSamples_, sceneSamples_;
};

class SoakScene : public ::testing::TestWithParam<std::string> {};

TEST_P(SoakScene, RandomPlayStaysBoundedAndFreesTheChannels) {
    const double minutes = envNumber("PK_SOAK_MINUTES", 2);
    Soak soak(GetParam(), static_cast<uint32_t>(envNumber("PK_SOAK_SEED", 1)));
    if (!soak.registered()) GTEST_SKIP() << GetParam() << " is not registered yet: not soaked";
    soak.run(minutes);
    soak.report();
    soak.expectBounded();
}

// Every song, then the parents' overlay.
std::vector<std::string> soakedScenes() {
    std::vector<std::string> scenes;
    for (const game::Song& song : game::kSongs) scenes.push_back(song.scene);
    scenes.push_back(game::nameOf(game::SceneId::parentsOverlay));
    return scenes;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SoakScene, ::testing::ValuesIn(soakedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
