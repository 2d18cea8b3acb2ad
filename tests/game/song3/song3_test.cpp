// Song 3 through the headless app: the song's timeline, stopping, the end of the track, taps on
// the monkeys and the toys, and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/display/image.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "game/globals.h"
#include "game/libs/lyrics.h"
#include "game/scenes/song3Scene.h"
#include "tests/support/resources_without.h"
#include "tests/support/test_app.h"

namespace {

using testing_support::TestApp;

// The menu takes its touches and its back action a while after it shows.
constexpr double kMenuReadyMs = 1500;

// Boots the app, opens the song and keeps a clock that counts from the song's start, so that tests
// can name moments as milliseconds into the recording. Helpers read the scene from outside, by
// object name, channel or skeleton slot, and turn a missing text, slot or animation into an empty
// string. A test moves time with until(), acts through taps or touches, then checks what shows and
// what sounds. The tests that need another screen size, other resources or an exit from the scene
// build their own app instead.
class Song3 : public ::testing::Test {
protected:
    // The wait for channel 1 is counted in frames, so a song that never starts ends in a failed
    // assertion and not in an endless loop. A fatal failure here also keeps the test body from
    // running, which is why the bodies use scene without checking it.
    void SetUp() override {
        app.bootToMenu();
        app.advance(kMenuReadyMs);
        app.rt().scenes().gotoScene("song3Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
        for (int frame = 0; frame < 120 && !app.channel(1).playing; ++frame) app.advance(pk::Runtime::kFrameMs);
        ASSERT_TRUE(app.channel(1).playing) << "the song never started";
        // Song time zero is the frame on which the channel was first seen playing, so it can trail
        // the true start slightly; the checks below leave room for that.
        start_ = app.rt().now();
        scene = dynamic_cast<game::Song3Scene*>(app.rt().scenes().scene("song3Scene"));
        ASSERT_NE(scene, nullptr);
    }

    // Advances the clock to `ms` after the song started.
    void until(double ms) {
        // The target is measured against the clock and not added to it, so steps taken in between
        // cause no drift. A moment already past is a no-op: time never runs backwards, and callers
        // must ask for moments in rising order.
        const double left = start_ + ms - app.rt().now();
        if (left > 0) app.advance(left);
    }
    double songTime() { return app.rt().now() - start_; }

    // A missing object fails the test but still returns null, since gtest's ASSERT macros cannot
    // be used in a function that returns a value. alpha(), tapObject() and layerOf() dereference
    // the result at once, so use them just for names that are sure to exist.
    std::shared_ptr<pk::DisplayObject> object(const std::string& name) {
        auto o = app.find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    float alpha(const std::string& name) { return object(name)->alpha; }
    // The tap goes to the centre of the bounds at this moment, so a moving monkey or toy is hit
    // where it is now. Whatever takes touches at that point gets the tap.
    void tapObject(const std::string& name) {
        const pk::Bounds b = object(name)->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    // Whether a channel plays a file whose resource path starts so ("song3/sfx/swish").
    bool anyChannelPlays(const std::string& start) {
        // rfind with position 0 can match at the very start only, which makes it a prefix test:
        // "song3/sfx/monkey" accepts every file whose path goes on from there.
        const std::string path = app.rt().resourcePath(start);
        for (int c = 1; c <= pk::Audio::kChannels; ++c) {
            const pk::ChannelInfo info = app.channel(c);
            if (info.playing && info.file.rfind(path, 0) == 0) return true;
        }
        return false;
    }
    std::string animation(int n) {
        const pk::TrackEntry* entry = scene->monkeys().monkey(n).helper->state->current(0);
        return entry ? entry->name() : std::string();
    }
    // One monkey in another animation, or with none on track 0, makes this false, because an empty
    // name lacks the "jump_" prefix too.
    bool allJumping() {
        for (int n = 1; n <= game::song3::Monkey::kCount; ++n)
            if (animation(n).rfind("jump_", 0) != 0) return false;
        return true;
    }
    // An empty result stands both for a slot with nothing in it and for a slot the skeleton does
    // not have, so check a filled slot as well where the slot's name itself matters.
    std::string attachment(int n, const std::string& slot) {
        const pk::Slot* s = scene->monkeys().monkey(n).helper->skeleton->findSlot(slot);
        return s && s->attachment ? s->attachment->name : std::string();
    }
    std::string lyric() {
        const auto text = game::lyrics::musicText();
        return text ? text->textValue() : std::string();
    }
    // Which layer of the scene's view an object is in, by the layer's name.
    std::string layerOf(const std::string& name) { return object(name)->parent()->name; }

    TestApp app;
    // Borrowed from the scene manager, so it must not be used once the scene has been removed.
    game::Song3Scene* scene = nullptr;

private:
    // App clock reading that until() and songTime() subtract. It is set once and not moved when
    // Play restarts the song, so after a restart songTime() still counts from the first start.
    double start_ = 0;
};

TEST_F(Song3, TimelineRunsFromTheDarkOpeningToTheNight) {
    until(300);
    EXPECT_EQ(alpha("darken"), 1);
    EXPECT_EQ(layerOf("window"), "darknessLayer");
    EXPECT_EQ(app.rt().scenes().currentScene()->view().children().back()->name, "monkeysLayer");
    EXPECT_EQ(attachment(1, "body"), "");
    until(800);
    // The eyes come on one monkey after another: at 800 ms the first has its eyes and the second
    // has none yet.
    EXPECT_EQ(attachment(1, "eyes"), "img/1/eyes1");
    EXPECT_EQ(attachment(2, "eyes"), "");

    // A cue is pinned from both sides: before runs 60 ms ahead of its time and must still see the
    // old state, after runs shortly behind it and must see the new one. A cue that comes too early
    // fails the first, one that comes too late the second.
    struct Cue {
        double time;
        const char* what;
        std::function<void()> before, after;
        std::function<void()> settled = nullptr;  // 2200 ms on
    };
    // The time of 0 is a placeholder that the loop over falls overwrites. The number n is captured
    // by value because the checks run long after this lambda has returned.
    auto fall = [this](int n) {
        return Cue{0, "fall", [this, n] { EXPECT_FALSE(scene->monkeys().monkey(n).fallenOff) << n; },
                   [this, n] { EXPECT_TRUE(scene->monkeys().monkey(n).fallenOff) << n; },
                   // The jump in progress ends, then the monkey drops to the floor and gets its bandage.
                   [this, n] {
                       const std::string now = animation(n);
                       // By 2200 ms the monkey may still be holding its head or may have gone on
                       // to one of the squatting idles, so both count as landed.
                       EXPECT_TRUE(now == "bump_head" || now.rfind("idle_squat_", 0) == 0) << now;
                       EXPECT_EQ(attachment(n, "bandage"), "img/bandage");
                       EXPECT_EQ(attachment(n, "bump").rfind("img/" + std::to_string(n) + "/bump", 0), 0u);
                       const auto& m = scene->monkeys().monkey(n);
                       EXPECT_NEAR(m.shadow->y, m.helper->y + 180, 0.01);
                   }};
    };
    // The check before each visit wants her back at the left edge, so it also proves that the
    // previous visit ended. The closest two calls, 29100 and 43500, leave her 14400 ms to come and
    // go.
    auto mom = [this] {
        return Cue{0, "mom", [this] { EXPECT_EQ(object("mom")->x, game::globals().leftX); },
                   [this] {
                       EXPECT_EQ(alpha("mom"), 1);
                       EXPECT_NEAR(object("mom")->x, game::globals().safeLeftX + 130, 0.5);
                       EXPECT_TRUE(anyChannelPlays("song3/sfx/momcall"));
                       EXPECT_EQ(alpha("doctorGrp"), 1);
                   }};
    };
    std::vector<Cue> cues = {
        {7200, "light", [this] { EXPECT_EQ(alpha("darken"), 1); },
         [this] {
             EXPECT_EQ(alpha("darken"), 0);
             EXPECT_EQ(layerOf("window"), "backgroundLayer");
             EXPECT_TRUE(allJumping());
             EXPECT_EQ(attachment(3, "body"), "img/3/torso1");
         }},
    };
    const std::pair<double, int> falls[] = {{10800, 4}, {25400, 1}, {40000, 2}, {54500, 5}, {69000, 3}};
    const double moms[] = {14500, 29100, 43500, 58200, 72700, 87300};
    for (const auto& [time, n] : falls) {
        cues.push_back(fall(n));
        cues.back().time = time;
    }
    for (const double time : moms) {
        cues.push_back(mom());
        cues.back().time = time;
    }
    // Monkey 3 is the last to fall, at 69000, so it stands for all five here; afterwards none may
    // be marked as fallen.
    cues.push_back({91000, "back to bed", [this] { EXPECT_TRUE(scene->monkeys().monkey(3).fallenOff); },
                    [this] {
                        for (int n = 1; n <= 5; ++n) EXPECT_FALSE(scene->monkeys().monkey(n).fallenOff) << n;
                    }});
    cues.push_back({94500, "night", [this] { EXPECT_EQ(alpha("darken"), 0); },
                    [this] { EXPECT_EQ(layerOf("window"), "darknessLayer"); }});
    // Falls and visits were added in separate groups, but until() cannot go back, so the cues must
    // run in order of time. The latest check of one must also end before the next begins: the fall
    // at 40000 settles at 42200, ahead of the 43440 at which the visit of 43500 is first looked
    // at.
    std::sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.time < b.time; });

    for (const Cue& cue : cues) {
        SCOPED_TRACE(std::string(cue.what) + " at " + std::to_string(cue.time));
        until(cue.time - 60);
        cue.before();
        // The mother walks in for 800 ms and the doctor fades in by 1000 ms; the rest shows within 150 ms.
        until(cue.time + (std::string(cue.what) == "mom" ? 1050 : 200));
        cue.after();
        if (cue.settled) {
            until(cue.time + 2200);
            cue.settled();
        }
    }

    // The night fade runs its 7000 ms.
    until(98000);
    // The fade begins at 94500, so 98000 is 3500 of its 7000 ms, about half dark. The wide range
    // leaves the shape of the fade open, but rules out a jump straight to the end.
    EXPECT_GT(alpha("darken"), 0.3f);
    EXPECT_LT(alpha("darken"), 0.7f);
    until(101600);
    EXPECT_EQ(alpha("darken"), 1);
    EXPECT_NEAR(alpha("window"), 0.35f, 1e-4);
    // The name is searched anywhere and not just at its start, so any animation with closed eyes
    // will do.
    for (int n = 1; n <= 5; ++n) EXPECT_NE(animation(n).find("eyes_closed"), std::string::npos) << n;
}

// The stop comes at 3000 ms, before the light cue at 7200, so the stop itself has to light the
// room and fill in the eyes that had not yet appeared.
TEST_F(Song3, StopInTheDarkLightsTheRoomAndCancelsTheRest) {
    until(3000);
    EXPECT_EQ(alpha("stopButton"), 1);
    tapObject("stopButton");
    const double stoppedAt = songTime();
    until(stoppedAt + 160);
    EXPECT_EQ(alpha("darken"), 0);
    EXPECT_TRUE(allJumping());
    EXPECT_FALSE(app.channel(1).playing);
    EXPECT_EQ(lyric(), "");
    EXPECT_FALSE(object("stopButton")->visible);
    EXPECT_TRUE(object("playButton")->visible);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(attachment(n, "eyes"), "img/" + std::to_string(n) + "/eyes1");

    // No later cue of the timeline runs: no fall, no mother, no doctor, no night, no lines.
    until(100000);
    // By 100000 ms every cue of the timeline, up to the night at 94500, would have had its turn,
    // so one timer left alive would show in these checks.
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(scene->monkeys().monkey(n).fallenOff) << n;
    EXPECT_EQ(alpha("mom"), 0);
    EXPECT_EQ(alpha("doctorGrp"), 0);
    EXPECT_EQ(alpha("darken"), 0);
    EXPECT_EQ(lyric(), "");
    EXPECT_TRUE(allJumping());
}

TEST_F(Song3, TheTracksEndLeavesTheRoomInFreePlayUntilPlay) {
    until(100000);
    // The frame limit ends the wait if the track never finishes, and the assertion after it then
    // reports that.
    for (int frame = 0; frame < 600 && app.channel(1).playing; ++frame) app.advance(pk::Runtime::kFrameMs);
    ASSERT_FALSE(app.channel(1).playing);
    const double endedAt = songTime();
    // 94500 plus the fade's 7000 ms gives 101500; a shorter track would light the room before it
    // had gone fully dark.
    EXPECT_GT(endedAt, 101500) << "the track must outlast the night fade";
    EXPECT_EQ(alpha("darken"), 1);
    until(endedAt + 160);
    EXPECT_EQ(alpha("darken"), 0);
    EXPECT_EQ(alpha("mom"), 0);
    EXPECT_EQ(alpha("doctorGrp"), 0);
    EXPECT_TRUE(allJumping());
    EXPECT_TRUE(object("playButton")->visible);
    EXPECT_FALSE(object("stopButton")->visible);
    // The fallen keep their bandages through free play.
    EXPECT_EQ(attachment(4, "bandage"), "img/bandage");

    // The jumping has to keep itself going with no song behind it, so it is looked at again 20
    // seconds later.
    until(endedAt + 20000);
    EXPECT_TRUE(allJumping());
    EXPECT_EQ(alpha("darken"), 0);

    // Play starts the song again from the beginning, in the dark, with every slot emptied.
    tapObject("playButton");
    app.advance(100);
    EXPECT_TRUE(app.channel(1).playing);
    // A low position shows that the recording was started over and not resumed near its end.
    EXPECT_LT(app.channel(1).positionMs, 500);
    EXPECT_EQ(alpha("darken"), 1);
    EXPECT_EQ(attachment(4, "bandage"), "");
    EXPECT_TRUE(object("stopButton")->visible);
    EXPECT_FALSE(object("playButton")->visible);
}

TEST_F(Song3, PlayFromFreePlayBringsTheDarkWithoutDustSparklesOrFurtherJumps) {
    // Every monkey starts a jump at the stop. Play comes just before those jumps end, or just after
    // their dust went up; a tap on a monkey has just thrown sparkles.
    for (const double playAfter : {1250.0, 1500.0}) {
        SCOPED_TRACE(playAfter);
        // Adding to songTime() makes this a plain wait of 3000 ms. On the second pass the song is
        // already running again from the Play of the first, so there is a stop button to tap.
        until(songTime() + 3000);
        tapObject("stopButton");
        app.advance(playAfter - 50);
        tapObject("monkey3");
        tapObject("playButton");
        ASSERT_EQ(alpha("darken"), 1);
        // Particles are counted on each frame, since a short burst could come and go between two
        // wider samples.
        for (int frame = 0; frame < 70; ++frame) {
            app.advance(pk::Runtime::kFrameMs);
            for (int n = 1; n <= 5; ++n) {
                for (const char* emitter : {"bedDust", "stars"}) {
                    const auto e = std::static_pointer_cast<pk::Emitter>(object(std::string(emitter) + std::to_string(n)));
                    EXPECT_EQ(e->liveParticles(), 0) << emitter << n << " shows in the dark";
                }
            }
        }
        // A jump that was in the air at Play may finish, but its end must not start the next one.
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(animation(n).rfind("jump_", 0), std::string::npos) << animation(n);
    }
}

TEST_F(Song3, AStopDuringTheNightFadeLightsTheRoomForGood) {
    // 2500 of the fade's 7000 ms have passed, roughly a third, so the room is visibly darkening
    // when the stop comes.
    until(97000);
    ASSERT_GT(alpha("darken"), 0.2f);
    tapObject("stopButton");
    until(103000);  // past the end of the night fade
    // The fade would have ended at 101500 with the dark at 1 and the window at 0.35. Values of 0
    // and 1 here show that it was cancelled and not just overridden for a moment.
    EXPECT_EQ(alpha("darken"), 0);
    EXPECT_EQ(alpha("window"), 1);
    EXPECT_EQ(layerOf("window"), "backgroundLayer");
}

// The fixture cannot serve here, because its SetUp requires channel 1 to play. The resources are
// declared before the app so that they outlive it, as locals are destroyed in reverse order.
TEST(Song3WithoutItsTrack, TheRoomIsLitForFreePlay) {
    const testing_support::ResourcesWithout resources({"song3/music/song.mp3"});
    TestApp app({.resources = resources.path()});
    app.bootToMenu();
    app.advance(kMenuReadyMs);
    app.rt().scenes().gotoScene("song3Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
    app.advance(1500);
    EXPECT_TRUE(app.consoleHas("song3Scene: the song track is not available"));
    EXPECT_FALSE(app.channel(1).playing);
    EXPECT_EQ(app.find("darken")->alpha, 0);
    EXPECT_EQ(app.find("monkeysLayer")->alpha, 1);
    EXPECT_TRUE(app.find("playButton")->visible);
    EXPECT_FALSE(app.find("stopButton")->visible);
    // Play tries again and stays in the light.
    const pk::Bounds b = app.find("playButton")->contentBounds();
    app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    // With the track the light would come at 7200 ms, so 8000 ms covers the whole dark opening
    // that must not appear.
    app.advance(8000);
    EXPECT_EQ(app.find("darken")->alpha, 0);
    EXPECT_TRUE(app.find("playButton")->visible);
    EXPECT_TRUE(app.alerts().empty());
}

TEST_F(Song3, TapsRecolourOnlyImagesThatAreNotEyes) {
    // Comparing the name test with the flag picks either the eye images or all the others.
    // Children that are not images are skipped by the null check.
    auto tints = [this](int n, bool eyes) {
        std::vector<pk::Color> out;
        for (const auto& child : scene->monkeys().monkey(n).helper->group().children()) {
            const auto image = std::dynamic_pointer_cast<pk::Image>(child);
            if (image && (image->name.find("eyes") != std::string::npos) == eyes) out.push_back(image->tint);
        }
        return out;
    };
    // A tint of 1 in all three channels is the uncoloured state.
    auto white = [](const pk::Color& c) { return c.r == 1 && c.g == 1 && c.b == 1; };

    // In the dark only the eyes show: sounds and sparkles, no colour, now or once the light is on.
    until(1000);
    tapObject("img/1/eyes1");
    EXPECT_TRUE(anyChannelPlays("song3/sfx/monkey"));
    EXPECT_TRUE(anyChannelPlays("song3/sfx/magic"));
    // The light came on at 7200, so a colour held back from the tap in the dark would show by now.
    until(7500);
    for (const pk::Color& c : tints(1, false)) EXPECT_TRUE(white(c));

    bool recoloured = false;
    for (int tap = 0; tap < 5; ++tap) {
        tapObject("img/2/torso1");
        app.advance(50);
        for (const pk::Color& c : tints(2, true)) EXPECT_TRUE(white(c));
        // The flag gathers over all five taps, so one recoloured image after one tap is enough; no
        // single tap is required to change anything.
        for (const pk::Color& c : tints(2, false)) recoloured = recoloured || !white(c);
    }
    EXPECT_TRUE(recoloured);
    // Without any eye images the loop over them would check nothing and pass, so their presence is
    // proved here.
    EXPECT_FALSE(tints(2, true).empty());
}

TEST_F(Song3, ATapWhileAFallingMonkeyFinishesItsJumpKeepsTheFall) {
    until(10850);  // monkey 4 is marked to fall and still in the air
    ASSERT_TRUE(scene->monkeys().monkey(4).fallenOff);
    ASSERT_EQ(animation(4).rfind("jump_", 0), 0u) << animation(4);
    tapObject("monkey4");
    EXPECT_EQ(animation(4).rfind("jump_", 0), 0u) << "the jump goes on: " << animation(4);
    // 2400 ms after the fall cue at 10800, past the 2200 ms at which the timeline test expects a
    // fallen monkey to have settled.
    until(13200);
    EXPECT_EQ(attachment(4, "bandage"), "img/bandage");
    const auto& m = scene->monkeys().monkey(4);
    EXPECT_NEAR(m.shadow->y, m.helper->y + 180, 0.01) << "the shadow dropped to the floor";
}

TEST_F(Song3, ToysSettleOnTheFloorAndATapKicksThemByTheirMass) {
    pk::Physics& physics = app.rt().physics();
    const game::toyphysics::Outlines outlines = game::toyphysics::physicsData(0.55f);
    const game::Globals& g = game::globals();
    until(4000);
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "toy" + std::to_string(i);
        SCOPED_TRACE(name);
        const auto toy = object(name);
        const auto body = physics.body(*toy);
        ASSERT_NE(body, nullptr);
        EXPECT_LT(std::hypot(body->linearVelocity().x, body->linearVelocity().y), 5);
        // The lowest point of the toy's outline, as it lies now.
        const float c = std::cos(toy->rotation * 3.14159265f / 180), s = std::sin(toy->rotation * 3.14159265f / 180);
        // Y grows downwards, so the lowest point is the one with the largest y, and the search
        // starts from a value that any real point exceeds.
        float lowest = -1e9f;
        for (const auto& f : outlines.get(name)) {
            // Turning does not change how far a circle reaches below its centre, which is taken to
            // be the toy's own position.
            if (f.radius > 0) lowest = std::max(lowest, toy->y + f.radius);
            // Outlines are flat lists of x, y pairs, and a turned point lies x·sin + y·cos below
            // the centre. At 90 degrees the point (10, 4) ends up 10 below it.
            for (size_t k = 0; k + 1 < f.shape.size(); k += 2)
                lowest = std::max(lowest, toy->y + f.shape[k] * s + f.shape[k + 1] * c);
        }
        EXPECT_NEAR(lowest, g.bottomY - 40, 1.5);
    }

    // The ball is light and the block heavy: the same kick range for both means the kick scales with mass.
    for (const char* name : {"toy3", "toy4"}) {
        SCOPED_TRACE(name);
        const auto toy = object(name);
        const auto body = physics.body(*toy);
        // Taken before the tap so that the next check shows that a tap leaves no drag joint
        // behind.
        const int joints = physics.jointCount();
        tapObject(name);
        EXPECT_EQ(physics.jointCount(), joints);
        const pk::Point v = body->linearVelocity();
        // Upwards is negative, so the kick must give between 1485 and 3000 units a second up, the
        // 15 being slack on the lower limit.
        EXPECT_LE(v.y, -1500 + 15);
        EXPECT_GE(v.y, -3000);
        EXPECT_LE(std::fabs(v.x), 1200 + 1);
        EXPECT_TRUE(anyChannelPlays("song3/sfx/swish"));
        EXPECT_GT(std::static_pointer_cast<pk::Emitter>(object(std::string(name) + "Tap"))->liveParticles(), 0);
        // The ceiling and the walls keep it on screen.
        for (int frame = 0; frame < 180; ++frame) {
            // Looked at on every frame, as a toy that slipped past a wall or the ceiling could
            // otherwise be missed between samples.
            app.advance(pk::Runtime::kFrameMs);
            EXPECT_GT(toy->y, g.topY);
            EXPECT_GT(toy->x, g.leftX);
            EXPECT_LT(toy->x, g.rightX);
        }
    }
}

TEST_F(Song3, TwoFingersDragTwoToysAtOnceAndLetThemFall) {
    pk::Physics& physics = app.rt().physics();
    until(3000);
    const auto duck = object("toy5"), robot = object("toy9");
    const int joints = physics.jointCount();
    app.touch(1, pk::TouchPhase::began, duck->x, duck->y);
    app.touch(2, pk::TouchPhase::began, robot->x, robot->y);
    app.advance(50);
    // Each held toy hangs on a joint of its own, so two fingers add exactly two.
    EXPECT_EQ(physics.jointCount(), joints + 2);
    for (int step = 1; step <= 10; ++step) {
        // The fingers leap to x 500 and 800 on the first step, then climb 30 units a step, from
        // 570 to 300 after ten. The toys lag behind, hence the 800 ms wait before their places are
        // compared.
        app.touch(1, pk::TouchPhase::moved, 500, 600 - 30.0f * step);
        app.touch(2, pk::TouchPhase::moved, 800, 600 - 30.0f * step);
        app.advance(50);
    }
    app.advance(800);
    EXPECT_NEAR(duck->x, 500, 25);
    EXPECT_NEAR(duck->y, 300, 25);
    EXPECT_NEAR(robot->x, 800, 25);
    EXPECT_NEAR(robot->y, 300, 25);

    app.touch(1, pk::TouchPhase::ended, 500, 300);
    // One touch ends and the other is cancelled on purpose: both must free their toy, or the joint
    // count would not return to where it began.
    app.touch(2, pk::TouchPhase::cancelled, 800, 300);
    app.advance(50);
    EXPECT_EQ(physics.jointCount(), joints);
    app.advance(3000);
    EXPECT_GT(duck->y, 500);
    EXPECT_GT(robot->y, 500);
}

TEST_F(Song3, AToyHeldStillAndLetGoIsPutDownNotKicked) {
    pk::Physics& physics = app.rt().physics();
    until(3000);
    const auto block = object("toy4");
    const auto body = physics.body(*block);
    const float x = block->x, y = block->y;
    app.touch(1, pk::TouchPhase::began, x, y);
    // Length and stillness set this touch apart from a tap: after a second at one point, the
    // release must leave the block almost at rest, where a kick would send it up at 1485 or more.
    app.advance(1000);
    app.touch(1, pk::TouchPhase::ended, x, y);
    app.advance(pk::Runtime::kFrameMs);
    EXPECT_LT(std::hypot(body->linearVelocity().x, body->linearVelocity().y), 50);
    EXPECT_FALSE(anyChannelPlays("song3/sfx/swish"));
    EXPECT_EQ(std::static_pointer_cast<pk::Emitter>(object("toy4Tap"))->liveParticles(), 0);
}

TEST(Song3OnOtherScreens, TheRoomFillsTheVisibleAreaAndTheToysStayInside) {
    for (const auto& [width, height] : {std::pair{1136, 640}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TestApp app({.width = width, .height = height});
        app.bootToMenu();
        app.advance(kMenuReadyMs);
        app.rt().scenes().gotoScene("song3Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
        // Even with the 500 ms slide the light at 7200 has come, while the first fall at 10800 and
        // the mother's first visit at 14500 are still ahead, so she is found waiting.
        app.advance(9000);  // the light is on
        const game::Globals& g = game::globals();
        const pk::Bounds bg = app.find("bg")->contentBounds(), dark = app.find("darken")->contentBounds();
        for (const pk::Bounds& b : {bg, dark}) {
            EXPECT_LE(b.xMin, g.leftX);
            EXPECT_GE(b.xMax, g.rightX);
            EXPECT_LE(b.yMin, g.topY);
            EXPECT_GE(b.yMax, g.bottomY);
        }
        EXPECT_NEAR(app.find("mom")->contentBounds().xMax, g.leftX, 1) << "she waits just off screen";
        EXPECT_NEAR(app.find("doctorGrp")->x, g.rightX - 90, 0.5);
        for (int i = 1; i <= 10; ++i) {
            const pk::Bounds toy = app.find("toy" + std::to_string(i))->contentBounds();
            const float midX = (toy.xMin + toy.xMax) / 2, midY = (toy.yMin + toy.yMax) / 2;
            EXPECT_GT(midX, g.leftX) << "toy" << i;
            EXPECT_LT(midX, g.rightX) << "toy" << i;
            // The centre is compared and not the lower edge, so this only shows that no toy has
            // sunk halfway through the floor, whose top is 40 units above the bottom.
            EXPECT_LT(midY, g.bottomY - 40) << "toy" << i << " rests on the floor";
        }
    }
}

TEST(Song3Leaving, HomeAndBackSilenceEverythingAndLeaveNothingRunning) {
    struct Case {
        const char* how;
        double at;  // ms into the song: the doctor's wag, then the night fade
    };
    // Each way out gets a fresh app, so nothing left over from the first can hide or cause a
    // failure in the second.
    for (const Case& c : {Case{"back", 18500}, Case{"home", 96000}}) {
        SCOPED_TRACE(c.how);
        TestApp app;
        app.bootToMenu();
        app.advance(kMenuReadyMs);
        app.rt().scenes().gotoScene("song3Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
        // The extra 600 ms covers the 500 ms slide and the start of the song, which puts the exit
        // close to the moment named in the case. For 96000 that is about 1500 ms into the night
        // fade.
        app.advance(600 + c.at);
        ASSERT_TRUE(app.channel(1).playing);
        if (std::string(c.how) == "back") {
            app.pressBack();
        } else {
            const pk::Bounds b = app.find("homeButton")->contentBounds();
            app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        }
        app.advance(50);
        auto playing = [&app](const std::string& start) {
            const std::string path = app.rt().resourcePath(start);
            for (int ch = 1; ch <= pk::Audio::kChannels; ++ch)
                if (app.channel(ch).playing && app.channel(ch).file.rfind(path, 0) == 0) return true;
            return false;
        };
        // Checked 50 ms after the exit, before the change of scene is expected to be complete: the
        // song's sounds must stop at once while the menu's start sound goes on.
        EXPECT_FALSE(playing("song3/"));
        EXPECT_TRUE(playing("menu/sfx/start"));
        EXPECT_EQ(game::lyrics::musicText(), nullptr);
        app.advance(600);
        EXPECT_EQ(app.scene(), "menuScene");
        EXPECT_EQ(app.rt().scenes().scene("song3Scene"), nullptr);
        // Nothing of the song fires later.
        app.advance(30000);
        // For the exit at 18500 the wait runs past the falls at 25400 and 40000 and the visits at
        // 29100 and 43500, and for the one at 96000 past the end of the fade, so a surviving timer
        // would have had its chance to act.
        EXPECT_EQ(app.find("monkey1"), nullptr);
        EXPECT_EQ(app.find("darken"), nullptr);
        EXPECT_FALSE(app.consoleHas("UNHANDLED"));
        EXPECT_FALSE(playing("song3/"));
    }
}

}  // namespace
