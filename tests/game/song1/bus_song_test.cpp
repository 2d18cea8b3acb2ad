// The bus song as a child meets it: the first verse by itself, verses started by taps on the
// bus and by the play button, the stop and home buttons, the help hint, and taps on the picture.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/anim/transitions.h"
#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/libs/lyrics.h"
#include "game/song1/balloon.h"
#include "game/song1/busSceneObj.h"
#include "tests/support/resources_without.h"
#include "tests/support/test_app.h"

namespace {

using testing_support::TestApp;

// Fixture that gives each test its own app, booted to the menu and then taken into the song scene.
// The tests act through taps and raw touches, move the clock with step and advance, and read the
// result from the audio channels, the display objects and the world's own state. Waits are counted
// from entering the scene, so a test that has not advanced yet stands before the first verse.
class BusSong : public ::testing::Test {
protected:
    void SetUp() override {
        app.bootToMenu();
        enterScene();
    }

    void enterScene() {
        app.rt().scenes().gotoScene("song1Scene");
        app.rt().step();
    }

    // Looks the world up anew on each call, because leaving by the home button removes it and the
    // next visit builds another. Call it only while the song scene is up: a failed expectation
    // does not stop the dereference.
    game::BusWorld& world() {
        auto w = std::dynamic_pointer_cast<game::BusWorld>(app.find("busWorld"));
        EXPECT_TRUE(w);
        return *w;
    }

    // Midpoint of the object's bounds on screen at this moment. Objects move, so take it right
    // before the tap that uses it.
    pk::Point centre(const std::string& name) {
        auto o = app.find(name);
        EXPECT_TRUE(o) << name;
        const pk::Bounds b = o->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    void tapOn(const std::string& name) {
        const pk::Point p = centre(name);
        app.tap(p.x, p.y);
    }

    // The track on channel 1, or "" when it is silent.
    std::string track() {
        const pk::ChannelInfo c = app.channel(1);
        if (!c.playing) return "";
        const auto slash = c.file.find_last_of('/');
        // The 5 takes off the slash and the four characters of ".mp3": for "a/wheels.mp3" the size
        // is 12 and the slash at 1, so 12 - 1 - 5 = 6 characters remain, "wheels".
        return c.file.substr(slash + 1, c.file.size() - slash - 5);
    }

    // Starts at channel 2, since channel 1 carries the verse. The whole end of the path is
    // compared, so a name that is merely part of another effect's name does not match.
    bool effectPlaying(const std::string& name) {
        for (int c = 2; c <= pk::Audio::kChannels; ++c) {
            const pk::ChannelInfo info = app.channel(c);
            if (info.playing && info.file.ends_with("/song1/sfx/" + name + ".mp3")) return true;
        }
        return false;
    }

    // Until the first verse ("wheels") has played and the bus has settled back.
    void untilStopped() {
        // Waiting for isStarted as well keeps a scene whose first verse has yet to begin from
        // counting as stopped. The limit of 2400 steps turns a verse that never ends into a
        // failure instead of a hang.
        for (int i = 0; i < 40 * 60 && (world()._isPlaying || !world().isStarted); ++i) app.rt().step();
        ASSERT_FALSE(world()._isPlaying);
    }

    // After the first verse, the mother's verse by a tap on her; returns her group's seat.
    pk::Point startMomsVerse() {
        app.advance(1100);
        untilStopped();
        const auto momGroup = app.find("momGroup");
        // Read before the tap, because the hop that comes with the verse moves the group.
        const pk::Point rest{momGroup->x, momGroup->y};
        tapOn("mom");
        EXPECT_EQ(track(), "mama");
        return rest;
    }

    TestApp app;
};

TEST_F(BusSong, TapsWaitForTheFirstVerseWhichIsAlwaysTheWheels) {
    app.advance(500);
    tapOn("driver");
    EXPECT_EQ(track(), "");
    // A tap this early must start no animation either, not just no verse.
    EXPECT_FALSE(world().trans.busy(game::song1::Mark::driver));

    app.advance(600);
    EXPECT_EQ(track(), "wheels");
    EXPECT_TRUE(world()._isPlaying);
    ASSERT_TRUE(game::lyrics::musicText());
}

TEST_F(BusSong, StopWorksOnlyOnceTheZoomInHasEnded) {
    app.advance(1100);
    ASSERT_EQ(track(), "wheels");
    tapOn("stopButton");
    for (int c = 1; c <= pk::Audio::kChannels; ++c)
        EXPECT_FALSE(app.channel(c).playing && app.channel(c).file.ends_with("button-release.mp3"));  // no click
    // Longer than the 500 ms fade-out of a stopped track, so a stop that had been accepted would
    // show as silence here.
    app.advance(600);
    EXPECT_EQ(track(), "wheels");

    app.advance(500);
    tapOn("stopButton");
    // 600 ms lies between the 500 ms fade-out and the 1000 ms settling: the track is gone while
    // _isPlaying still holds. The next 500 ms bring the total to 1100 and release it.
    app.advance(600);
    EXPECT_EQ(track(), "");
    EXPECT_TRUE(world()._isPlaying);  // settling back for 1000 ms
    EXPECT_TRUE(app.find("playButton")->visible);
    app.advance(500);
    EXPECT_FALSE(world()._isPlaying);
}

TEST_F(BusSong, ATapJustAfterAVerseAnimatesAndStartsNothing) {
    app.advance(1100);
    // Leaves the loop on the step the track ends, which puts the tap inside the settling time,
    // when _isPlaying is still true.
    for (int i = 0; i < 30 * 60 && track() == "wheels"; ++i) app.rt().step();
    ASSERT_EQ(track(), "");
    ASSERT_TRUE(world()._isPlaying);

    tapOn("driver");
    EXPECT_TRUE(world().trans.busy(game::song1::Mark::driver));
    EXPECT_TRUE(effectPlaying("busdriver"));
    app.advance(200);
    EXPECT_EQ(track(), "");

    app.advance(1000);
    ASSERT_FALSE(world()._isPlaying);
    tapOn("driver");
    EXPECT_EQ(track(), "driver");
}

TEST_F(BusSong, BusPartsAnswerTapsWhileAVersePlaysWithoutRestartingThemselves) {
    app.advance(1100);
    ASSERT_EQ(track(), "wheels");

    // Three beeps of 200 + 150 ms; a tap in the middle neither restarts nor adds to them.
    tapOn("horn");
    ASSERT_TRUE(world().trans.busy(game::song1::Mark::horn));
    app.advance(300);
    tapOn("horn");
    // The beeps take 3 x 350 = 1050 ms and this is 1100 ms after the first tap. A restart at 300
    // ms would run until 1350 ms, and added beeps longer still, so the mark would be busy here.
    app.advance(800);
    EXPECT_FALSE(world().trans.busy(game::song1::Mark::horn));

    // While the passengers bob, the dad group holds the daddy's mark: no hat tip, no "howdy".
    // (The second head from the left is the one spot of the figure that no passenger covers.)
    const pk::Point head = app.find("people")->localToContent({-48, -7});
    app.tap(head.x, head.y);
    ASSERT_TRUE(world().trans.busy(game::song1::Mark::dad));
    // The angle is compared after 700 ms, so a hat tip begun late would be noticed too.
    const float hat = app.find("dad-hat")->rotation;
    tapOn("daddy");
    EXPECT_FALSE(effectPlaying("howdy"));
    app.advance(700);
    EXPECT_FLOAT_EQ(app.find("dad-hat")->rotation, hat);
    app.advance(1500);
    EXPECT_FALSE(world().trans.busy(game::song1::Mark::people));
    EXPECT_FALSE(world().trans.busy(game::song1::Mark::dad));
    // The same tap works once the marks are free, which shows that the held mark was what kept him
    // silent. The verse goes on, as taps during a verse do not change it.
    tapOn("daddy");
    EXPECT_TRUE(effectPlaying("howdy"));
    EXPECT_EQ(track(), "wheels");
}

TEST_F(BusSong, StopDuringMomCutsEverythingAndTheMomSettles) {
    const auto momGroup = app.find("momGroup");
    const pk::Point rest = startMomsVerse();
    EXPECT_FALSE(world().stopTimers.empty());
    app.advance(1500);
    EXPECT_NE(momGroup->y, rest.y);  // hopping

    tapOn("stopButton");
    // The verse's pending cues must go with the tap itself, not at the end of the fade, or one
    // could fire while the track is dying away.
    EXPECT_TRUE(world().stopTimers.empty());
    EXPECT_EQ(game::lyrics::musicText()->textValue(), "");
    app.advance(300);
    EXPECT_FLOAT_EQ(momGroup->x, rest.x);
    EXPECT_FLOAT_EQ(momGroup->y, rest.y);
    EXPECT_EQ(track(), "mama");  // fading out over 500 ms
    app.advance(250);
    EXPECT_EQ(track(), "");

    // The cue at 6400 ms would have shushed three times.
    app.advance(5000);
    // This is 1500 + 300 + 250 + 5000 = 7050 ms after the verse began, past the cue, so a timer
    // that survived the stop would have shown this mouth.
    EXPECT_FALSE(app.find("mom-mouth-shh")->visible);
    EXPECT_EQ(game::lyrics::musicText()->textValue(), "");
}

TEST_F(BusSong, PassengerTapsDuringAHopNeverMoveTheHoppingGroupsSeat) {
    const auto momGroup = app.find("momGroup");
    const pk::Point rest = startMomsVerse();
    for (int i = 0; i < 6; ++i) {
        app.advance(900 + 170 * i);  // lands at different moments of the hop
        world().playAnimation(game::song1::Anim::people);
    }
    untilStopped();
    // Lets bobbing started by the last call run out before the seat is compared.
    app.advance(2500);
    EXPECT_NEAR(momGroup->x, rest.x, 0.01);
    EXPECT_NEAR(momGroup->y, rest.y, 0.01);
}

TEST_F(BusSong, HelpHintAt25sUnlessTheChildStartedAVerse) {
    // The first pass uses the visit made by SetUp. The second leaves and enters again, so the
    // hint's wait starts over before play is pressed.
    for (const bool pressPlay : {false, true}) {
        SCOPED_TRACE(pressPlay ? "play pressed" : "no taps");
        if (pressPlay) {
            tapOn("homeButton");
            app.advance(1000);
            enterScene();
        }
        app.advance(1100);
        if (pressPlay) {
            untilStopped();
            tapOn("playButton");
        }
        const auto people = app.find("people");
        const float restY = people->y;
        bool helped = false;
        // 26 s from here reaches beyond the 25 s mark in both passes, so silence in the second
        // pass means the hint was dropped and not merely late.
        const double until = app.rt().now() + 26000;
        while (app.rt().now() < until && !helped) {
            app.rt().step();
            helped = effectPlaying("help");
        }
        EXPECT_EQ(helped, !pressPlay);
        if (!pressPlay) {
            app.advance(500);
            EXPECT_LT(people->y, restY - 20);  // gliding in from above
            app.advance(1600);
            EXPECT_FLOAT_EQ(people->y, restY);
        }
    }
}

TEST_F(BusSong, HomeMidVerseSilencesEverythingAndTheNextVisitStartsFresh) {
    app.advance(1100);
    untilStopped();
    tapOn("horn");
    tapOn("hydrant");
    app.advance(2000);
    ASSERT_EQ(track(), "horn");
    auto& particles = app.rt().particles();
    ASSERT_TRUE(particles.emitter("E_hydrant"));

    tapOn("homeButton");
    // Only sounds from the song's own folder must be silent; others may still play.
    for (int c = 1; c <= pk::Audio::kChannels; ++c)
        EXPECT_FALSE(app.channel(c).playing && app.channel(c).file.find("/song1/") != std::string::npos) << c;
    EXPECT_FALSE(particles.emitter("E_hydrant"));
    EXPECT_FALSE(particles.emitter("E_zzz"));
    // A timer left alive could fire after the world it refers to has been removed.
    EXPECT_EQ(app.rt().timers().live(), 0u);
    app.advance(600);
    EXPECT_EQ(app.scene(), "menuScene");
    EXPECT_FALSE(app.find("busWorld"));

    enterScene();
    EXPECT_FALSE(world().isStarted);
    EXPECT_TRUE(world().stopTimers.empty());
    app.advance(1100);
    EXPECT_EQ(track(), "wheels");
}

TEST_F(BusSong, PlayButtonPicksAmongAllTwelveVerses) {
    app.advance(1100);
    untilStopped();
    std::set<std::string> heard;
    // With even, independent picks, a given verse would be missed by all 100 presses about once in
    // 6000 runs, and some verse of the twelve about once in 500.
    for (int i = 0; i < 100; ++i) {
        tapOn("playButton");
        heard.insert(track());
        // Stop is ignored during the zoom in, so wait it out. The equal wait after the stop covers
        // the 1000 ms of settling, without which the next press would start nothing.
        app.advance(1100);
        tapOn("stopButton");
        app.advance(1100);
        ASSERT_FALSE(world()._isPlaying);
    }
    const std::set<std::string> all = {"baby", "doggy", "driver",  "lights", "oldlady", "wheels",
                                       "daddy", "doors", "horn", "mama",   "people",  "wipers"};
    EXPECT_EQ(heard, all);
}

TEST_F(BusSong, TheTouchedObjectKeepsTheTouchUntilRelease) {
    app.advance(1100);
    untilStopped();
    const pk::Point driver = centre("driver");
    app.touch(1, pk::TouchPhase::began, driver.x, driver.y);
    // The finger leaves the driver and lifts elsewhere, yet the driver's verse must start, as the
    // release goes to the object that took the touch.
    app.touch(1, pk::TouchPhase::moved, 100, 300);
    app.touch(1, pk::TouchPhase::ended, 100, 300);
    EXPECT_EQ(track(), "driver");
}

TEST_F(BusSong, BalloonsPopAtTouchStartAndColourTheBus) {
    app.advance(1100);
    std::shared_ptr<pk::DisplayObject> balloon;
    pk::Point at;
    // A balloon well inside the screen.
    for (int i = 0; i < 30 * 60; ++i) {
        app.rt().step();
        balloon = app.find("balloonPop");
        if (!balloon) continue;
        const pk::Bounds b = balloon->contentBounds();
        at = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
        const auto under = app.rt().input().hitObjects(at);
        // Accepts the balloon only when it is the front object at its own centre; otherwise the
        // touch would land on whatever covers it.
        if (!under.empty() && under.front() == balloon) break;
        // Without this, running out of steps would leave a covered balloon in the pointer and pass
        // the assertion below.
        balloon.reset();
    }
    ASSERT_TRUE(balloon);
    auto* popped = dynamic_cast<game::balloon::Balloon*>(balloon.get());
    ASSERT_TRUE(popped);
    const pk::Color tint{popped->rCol, popped->gCol, popped->bCol, 1};
    app.touch(1, pk::TouchPhase::began, at.x, at.y);
    // Checked before the finger lifts, so the pop must come from the start of the touch. The
    // shared pointer keeps the removed balloon readable.
    EXPECT_TRUE(balloon->removed());
    bool popSound = false;
    for (int k = 1; k <= 5; ++k) popSound = popSound || effectPlaying("pop" + std::to_string(k));
    EXPECT_TRUE(popSound);
    app.advance(450);
    const auto body = std::dynamic_pointer_cast<pk::Image>(app.find("busBody"));
    EXPECT_NEAR(body->tint.r, tint.r, 0.01);
    EXPECT_NEAR(body->tint.g, tint.g, 0.01);
    EXPECT_NEAR(body->tint.b, tint.b, 0.01);
    app.touch(1, pk::TouchPhase::ended, at.x, at.y);
}

// A piece whose name has no action (a misspelling in the building or in the routing) would
// take the touch and do nothing.
TEST_F(BusSong, EveryPieceListeningForTouchesHasAnActionForItsName) {
    app.advance(4000);  // a balloon or two is rising
    std::vector<std::string> listening, dead;
    // Held in a std::function because the lambda calls itself for the children of each group.
    std::function<void(const pk::DisplayObject&)> walk = [&](const pk::DisplayObject& o) {
        if (o.onTouch) {
            listening.push_back(o.name);
            if (!world().answersTap(o.name)) dead.push_back(o.name);
        }
        if (const auto* g = dynamic_cast<const pk::Group*>(&o))
            for (const auto& child : g->children()) walk(*child);
    };
    walk(world());
    // Guards against an empty walk, which would find no dead names and pass for nothing.
    EXPECT_GE(listening.size(), 40u);  // props, clouds, stars, passengers and bus parts
    EXPECT_TRUE(dead.empty()) << testing::PrintToString(dead);
}

TEST_F(BusSong, RapidTapsNeverPumpAWheelPast2Point2) {
    app.advance(1100);
    const auto wheel = app.find("wheels");
    float highest = 0;
    for (int i = 0; i < 40; ++i) {
        tapOn("wheels");
        for (int f = 0; f < 6; ++f) {
            app.rt().step();
            highest = std::max(highest, wheel->xScale);
        }
    }
    // Shows that the taps really drove the wheel close to its limit; without it the upper bound
    // would hold even if they did nothing.
    EXPECT_GT(highest, 2.0f);
    EXPECT_LE(highest, 2.2f + 1e-4f);

    // A tap during the 100 ms growth adds nothing.
    app.advance(7000);
    ASSERT_FLOAT_EQ(wheel->xScale, 1);
    const pk::Point p = centre("wheels");
    app.tap(p.x, p.y, 20);
    app.tap(p.x, p.y, 20);
    app.advance(150);
    // One tap grows the wheel from 1 to 1.15. A second growth of that size would give about 1.30,
    // far outside the tolerance.
    EXPECT_NEAR(wheel->xScale, 1.15f, 0.03f);
}

TEST(BusSongWithoutATrack, AVerseWithoutItsTrackLeavesTheBusReadyForAnother) {
    // Declared before the app so that it is destroyed after it, and the resources outlive their
    // user.
    const testing_support::ResourcesWithout resources({"song1/music/wheels.mp3"});
    TestApp app({.resources = resources.path()});
    app.bootToMenu();
    app.rt().scenes().gotoScene("song1Scene");
    app.rt().step();
    app.advance(2500);  // the first verse, the wheels, was due after 1100 ms
    auto world = std::dynamic_pointer_cast<game::BusWorld>(app.find("busWorld"));
    ASSERT_TRUE(world);
    EXPECT_TRUE(app.consoleHas("song1: the track of the verse \"wheels\" is not available"));
    EXPECT_FALSE(world->_isPlaying);
    EXPECT_TRUE(app.find("playButton")->visible);
    EXPECT_FALSE(app.find("stopButton")->visible);

    // Another verse, with its track, is sung.
    const pk::Bounds b = app.find("driver")->contentBounds();
    app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    app.advance(200);
    EXPECT_TRUE(world->_isPlaying);
    EXPECT_TRUE(app.channel(1).playing);
    EXPECT_TRUE(app.alerts().empty());
}

}  // namespace

// Each passenger group keeps the seat it was built in, whatever moved it when its hop began.
TEST(BusSongSeats, GroupsReturnToTheirSeatsAfterHopsThatBeganOnTheMove) {
    struct Case {
        const char* what;
        bool afterHelpHint;
        int rounds;  // of "passengers, then mother"
    };
    for (const Case c : {Case{"mother tapped during the help hint's glide", true, 1},
                         Case{"passengers, then mother, three times", false, 3}}) {
        SCOPED_TRACE(c.what);
        TestApp app;
        app.bootToMenu();
        app.rt().scenes().gotoScene("song1Scene");
        app.rt().step();
        auto world = std::dynamic_pointer_cast<game::BusWorld>(app.find("busWorld"));
        ASSERT_TRUE(world);
        const auto momGroup = app.find("momGroup");
        // Taken before any verse or hint has moved the group, so it is the built position.
        const pk::Point seat{momGroup->x, momGroup->y};
        const auto untilStopped = [&] {
            for (int i = 0; i < 40 * 60 && (world->_isPlaying || !world->isStarted); ++i) app.rt().step();
        };
        const auto tapMom = [&] {
            const pk::Bounds b = app.find("mom")->contentBounds();
            app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        };
        app.advance(1100);
        untilStopped();
        // Steps to a fixed clock time, whatever the first verse took: 500 ms past the hint's
        // start, when the passengers are still gliding in.
        if (c.afterHelpHint) {
            while (app.rt().now() < 1000 + 25000 + 500) app.rt().step();
            tapMom();
            untilStopped();
        }
        for (int r = 0; r < c.rounds; ++r) {
            world->playAnimation(game::song1::Anim::people);
            // 150 ms into the bobbing the group is away from its seat when the hop begins. Had the
            // hop taken that spot for the seat, the error could add up over the three rounds.
            app.advance(150);
            tapMom();
            untilStopped();
        }
        app.advance(2500);
        EXPECT_NEAR(momGroup->x, seat.x, 0.01);
        EXPECT_NEAR(momGroup->y, seat.y, 0.01);
    }
}
