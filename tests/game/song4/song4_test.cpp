// The alphabet song driven as a child would: the verses' pop-up times and places, stops in the
// middle of a verse, the background effects, taps on letters and objects, and leaving.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/timers.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/globals.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/scenes/song4Scene.h"
#include "tests/support/resources_without.h"
#include "tests/support/test_app.h"

namespace song4_test {

namespace {

using game::LetterTile;
using game::Song4Scene;

// Plays the song scene in simulated time and compares its tiles, sounds and buttons with the
// song's timetable. The fixture enters from the menu and notes when the track starts; at() turns
// times in the song into steps from the present, so a test must ask for them in rising order.
// Tests read the scene's own tiles through a plain pointer, which serves only until the scene is
// left. The last test builds its own app, because there the track never starts.
constexpr double kVerse1 = 4500, kVerse2 = 43000, kVerse3 = 66000;
// Offset of a verse's last letter from the verse's start: "z" in the first verse, "a" in the
// second, which runs backwards.
constexpr double kLastPop = 14500;
constexpr double kPopped = 120;   // the 100 ms swell to full opacity has ended
constexpr double kLanded = 900;   // the swell, the pause and the flight to the grid have ended

class Song4 : public ::testing::Test {
protected:
    void SetUp() override {
        app.bootToMenu();
        app.advance(1500);
        app.tap(720, 500);  // the fourth sign
        // Steps frame by frame so that songStart is read right after the step that started the
        // track. The limit of 600 steps turns a song that never starts into a failure instead of
        // an endless loop.
        for (int i = 0; i < 600 && !songPlaying(); ++i) app.rt().step();
        ASSERT_TRUE(songPlaying());
        songStart = app.rt().now();
        scene = dynamic_cast<Song4Scene*>(app.rt().scenes().scene("song4Scene"));
        ASSERT_NE(scene, nullptr);
    }

    // The scene name alone is not enough: channel 1 must also be playing this song's track,
    // wherever the resource folder lies.
    bool songPlaying() {
        return app.scene() == "song4Scene" && app.channel(1).playing &&
               app.channel(1).file.find("song4/music/song.mp3") != std::string::npos;
    }
    // Advances to `ms` after the song started.
    void at(double ms) { app.advance(songStart + ms - app.rt().now()); }

    LetterTile& tile(const std::string& letter) { return *scene->letters.at(letter); }
    // Places are numbered from 1 like the tile ids, while positions1 starts at 0.
    pk::Point place(int k) const { return scene->positions1[size_t(k - 1)]; }
    bool atPlace(const LetterTile& t, int k) const {
        return std::fabs(t.x - place(k).x) < 0.5f && std::fabs(t.y - place(k).y) < 0.5f;
    }
    // Both halves are needed: a tile showing its letter and object together, or neither, does not
    // count.
    bool showsObject(const LetterTile& t) const { return t.objectGroup->visible && !t.letterImage->visible; }
    // Searches every channel, since a test does not know which one a sound was given.
    bool plays(const std::string& file) {
        for (int c = 1; c <= pk::Audio::kChannels; ++c)
            if (app.channel(c).playing && app.channel(c).file.ends_with(file)) return true;
        return false;
    }
    std::string currentAnimation(LetterTile& t) {
        const pk::TrackEntry* entry = t.object->state->current(0);
        return entry ? entry->name() : "";
    }
    void tapLetter(LetterTile& t) { app.tap(t.x, t.y, 20); }
    // Aims at the middle of the bounds as they are now, because the object's pose and place change
    // over time.
    void tapObject(LetterTile& t) {
        const pk::Bounds b = t.object->group().contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 20);
    }
    void pressStop() {
        const pk::Bounds b = scene->playStopButtons.stop->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }

    testing_support::TestApp app;
    // Belongs to the scene manager; SetUp must fetch it again after the scene has been left.
    Song4Scene* scene = nullptr;
    double songStart = 0;
};

}  // namespace

TEST_F(Song4, VerseOnePopsLettersOnTheirStepsAndSendsThemHome) {
    struct Case {
        const char* letter;
        double pop;  // ms after the verse starts
    };
    // For "g" the checks fall at 4500 + 3000 - 40 = 7460 ms, still hidden, then at 7620, swollen
    // in the middle, and at 8400, landed on its place.
    for (const Case c : {Case{"a", 0}, Case{"g", 3000}, Case{"z", kLastPop}}) {
        SCOPED_TRACE(c.letter);
        LetterTile& t = tile(c.letter);
        // "a" pops with the verse itself, so only the later letters are checked just before their
        // step.
        if (c.pop > 0) {
            at(kVerse1 + c.pop - 40);
            EXPECT_EQ(t.alpha, 0);
        }
        at(kVerse1 + c.pop + kPopped);
        EXPECT_FLOAT_EQ(t.alpha, 1);
        EXPECT_FLOAT_EQ(t.xScale, 2);
        EXPECT_FLOAT_EQ(t.x, game::globals().halfW);
        EXPECT_TRUE(t.letterImage->visible);
        EXPECT_FALSE(t.letterImage->onTouch) << "a tile cannot be tapped on its way to the grid";
        const std::string capital(1, char(c.letter[0] - 'a' + 'A'));
        EXPECT_NE(game::lyrics::musicText()->text().find(capital), std::string::npos) << "the line that names it shows";
        at(kVerse1 + c.pop + kLanded);
        EXPECT_TRUE(atPlace(t, t.id));
        EXPECT_FLOAT_EQ(t.xScale, scene->letterScale);
        EXPECT_TRUE(t.letterImage->onTouch);
    }
}

TEST_F(Song4, TheWholeSongFillsBackwardsThenShowsObjectsAndEndsInFreePlay) {
    at(kVerse2 + kPopped);
    EXPECT_FLOAT_EQ(tile("z").alpha, 1);
    EXPECT_EQ(tile("a").alpha, 0);
    at(kVerse2 + kLastPop + kLanded);
    // The backward verse fills the grid from the other end: a tile with id n lands on place 27 -
    // n, so "a" goes to 26 and "z" to 1.
    EXPECT_TRUE(atPlace(tile("a"), 26));
    EXPECT_TRUE(atPlace(tile("z"), 1));
    // The last tile landed by 43000 + 14500 + 900 = 58400 ms, and the third verse waits until
    // 66000, so the whole reversed grid can be seen here.
    at(64400 - 100);
    for (const auto& [l, t] : scene->letters) EXPECT_TRUE(atPlace(*t, 27 - t->id)) << l;

    // The third verse brings the tiles back to their own places, now as objects.
    at(kVerse3 + kLastPop + kLanded);
    for (const auto& [l, t] : scene->letters) {
        EXPECT_TRUE(atPlace(*t, t->id)) << l;
        EXPECT_TRUE(showsObject(*t)) << l;
    }

    at(92000);  // past the end of the track
    EXPECT_FALSE(app.channel(1).playing);
    EXPECT_TRUE(scene->playStopButtons.play->visible);
    EXPECT_FALSE(scene->playStopButtons.stop->visible);
    for (const auto& [l, t] : scene->letters) {
        EXPECT_TRUE(showsObject(*t)) << l;
        EXPECT_FLOAT_EQ(t->alpha, 1) << l;
        EXPECT_TRUE(pk::Transitions::running(t->wiggleTrans)) << l << " rocks in free play";
    }
    // Every picture, rig, sound, emitter and lyric glyph of the song was found.
    for (const std::string& line : app.console()) {
        for (const char* failure : {"no glyph", "skeleton:", "SkeletonHelper", "emitter not made", "audio: cannot load",
                                    "image not loaded", "sheet descriptor"}) {
            EXPECT_EQ(line.find(failure), std::string::npos) << line;
        }
    }
}

TEST_F(Song4, AStopMidVersePutsEveryTileHomeAtFullOpacity) {
    struct Case {
        double stopAt;
        bool objects;
    };
    // A stop in the first verse leaves letters. One in the third leaves every tile as an object,
    // including those whose turn had not come. The second case runs on the song restarted at the
    // end of the first.
    for (const Case c : {Case{kVerse1 + 5000, false}, Case{kVerse3 + 5000, true}}) {
        SCOPED_TRACE(c.stopAt);
        at(c.stopAt);
        pressStop();
        app.advance(1100);  // longer than every delayed wiggle start
        EXPECT_FALSE(app.channel(1).playing);
        EXPECT_TRUE(scene->playStopButtons.play->visible);
        EXPECT_EQ(game::lyrics::musicText()->text(), "");
        for (const auto& [l, t] : scene->letters) {
            EXPECT_TRUE(atPlace(*t, t->id)) << l;
            EXPECT_FLOAT_EQ(t->alpha, 1) << l;
            EXPECT_FLOAT_EQ(t->xScale, scene->letterScale) << l;
            EXPECT_EQ(showsObject(*t), c.objects) << l;
            EXPECT_TRUE(pk::Transitions::running(t->wiggleTrans)) << l;
        }
        // No cue of the stopped song is left: nothing moves on its own a verse later.
        app.advance(20000);
        for (const auto& [l, t] : scene->letters) EXPECT_TRUE(atPlace(*t, t->id)) << l;

        // Play starts the song from the beginning, jumping to the stop of the next case.
        const pk::Bounds b = scene->playStopButtons.play->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        ASSERT_TRUE(songPlaying());
        // Without a new start time, at() would count from the first playing and stop the second
        // one far too early, before its third verse.
        songStart = app.rt().now();
    }
}

TEST_F(Song4, TheBackgroundEffectChangesEveryFiveSecondsPlayingOrNot) {
    const auto running = [&] {
        int on = 0;
        // Counts the emitters at work, so that an old effect left running beside the new one is
        // noticed.
        for (const auto& e : scene->bgEmitters) on += e->emitting() ? 1 : 0;
        return on;
    };
    EXPECT_EQ(scene->currentBGParticle, 1);
    app.advance(50);  // off the frame the change falls on
    // Effects are numbered from 1 and wrap from 4 back to 1; the emitter list starts at 0.
    for (const int expected : {2, 3, 4, 1}) {
        app.advance(5000);
        EXPECT_EQ(scene->currentBGParticle, expected);
        EXPECT_TRUE(scene->bgEmitters[size_t(expected - 1)]->emitting());
        EXPECT_EQ(running(), 1);
    }
    pressStop();
    app.advance(5000);
    // The stop came while effect 1 was showing, and the change to 2 still falls due.
    EXPECT_EQ(scene->currentBGParticle, 2);
}

// Follows one tile round its cycle: letter, object, first act, second act, letter. animationCheck
// counts the acts and returns to 0 with the letter.
TEST_F(Song4, TapsTurnALetterIntoItsObjectActTwiceAndPuffBack) {
    at(2500);  // the fly-in has brought "a" home; the burst comes at 3500
    LetterTile& a = tile("a");
    tapLetter(a);
    EXPECT_TRUE(showsObject(a));
    EXPECT_TRUE(plays("song4/sfx/a.mp3"));
    EXPECT_TRUE(a.poof->emitting());

    tapObject(a);
    EXPECT_EQ(currentAnimation(a), "action_1");
    EXPECT_TRUE(plays("song4/sfx/a1.mp3"));
    EXPECT_TRUE(plays("song4/sfx/a2.mp3"));
    EXPECT_EQ(a.animationCheck, 1);

    app.advance(200);  // the first act still plays: the second cross-fades from it
    tapObject(a);
    EXPECT_EQ(currentAnimation(a), "action_2");
    EXPECT_TRUE(plays("song4/sfx/a3.mp3"));
    // The running entry keeps the one it fades from, which shows that the second act blends in
    // over 0.25 s instead of cutting.
    ASSERT_TRUE(a.object->state->current(0)->mixingFrom);
    EXPECT_EQ(a.object->state->current(0)->mixingFrom->name(), "action_1");
    EXPECT_FLOAT_EQ(a.object->state->current(0)->mixDuration, 0.25f);

    tapObject(a);
    EXPECT_FALSE(showsObject(a));
    EXPECT_TRUE(plays("song4/sfx/poof.mp3"));
    EXPECT_EQ(a.animationCheck, 0);
}

// The stop ends the act but leaves the count at 1, so the next tap on the object gives the second
// act and the one after it brings the letter back.
TEST_F(Song4, TheTapCounterSurvivesAStop) {
    at(2500);
    LetterTile& a = tile("a");
    tapLetter(a);
    tapObject(a);
    EXPECT_EQ(a.animationCheck, 1);
    pressStop();
    app.advance(1100);  // the act has ended and every letter rocks again
    EXPECT_EQ(currentAnimation(a), "idle");
    EXPECT_FALSE(a.object->state->current(0)->mixingFrom) << "back to idle without a cross-fade";

    tapObject(a);
    EXPECT_EQ(currentAnimation(a), "action_2");
    EXPECT_EQ(a.animationCheck, 2);
    tapObject(a);
    EXPECT_FALSE(showsObject(a));
    EXPECT_TRUE(pk::Transitions::running(a.wiggleTrans)) << "the letter rocked behind its object";
}

// Two fingers hold Play and Home at once and lift with no time between, Home first. Play's release
// therefore arrives when leaving has already begun and must not start the song.
TEST_F(Song4, PlayReleasedTogetherWithHomeStartsNothingThatOutlivesTheScene) {
    at(kVerse1 + 2000);
    const pk::Bounds stop = scene->playStopButtons.stop->contentBounds();
    app.tap((stop.xMin + stop.xMax) / 2, (stop.yMin + stop.yMax) / 2);
    app.advance(100);
    // Play is measured only after the stop has brought it into view.
    const pk::Bounds play = scene->playStopButtons.play->contentBounds();
    const pk::Bounds home = scene->homeButton->contentBounds();
    const pk::Point p{(play.xMin + play.xMax) / 2, (play.yMin + play.yMax) / 2};
    const pk::Point h{(home.xMin + home.xMax) / 2, (home.yMin + home.yMax) / 2};
    app.rt().input().queueTouch(2, pk::TouchPhase::began, p.x, p.y);
    app.rt().input().queueTouch(1, pk::TouchPhase::began, h.x, h.y);
    app.advance(50);
    app.rt().input().queueTouch(1, pk::TouchPhase::ended, h.x, h.y);
    app.rt().input().queueTouch(2, pk::TouchPhase::ended, p.x, p.y);
    app.advance(6000);  // long past the song's first steps, had they been started
    EXPECT_EQ(app.scene(), "menuScene");
    EXPECT_EQ(app.rt().scenes().scene("song4Scene"), nullptr);
    // The scene has gone by now, so the test looks only at the app: no channel may hold a file of
    // this song.
    for (int c = 1; c <= pk::Audio::kChannels; ++c)
        EXPECT_EQ(app.channel(c).file.find("/song4/"), std::string::npos) << "channel " << c << ": " << app.channel(c).file;
}

TEST_F(Song4, HomeAndTheBackKeyLeaveTheSameWay) {
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "home button");
        at(kVerse1 + 2000);
        if (backKey) {
            app.pressBack();
        } else {
            const pk::Bounds b = scene->homeButton->contentBounds();
            app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        }
        // Checked before time moves on: leaving silences the track and releases sounds, music and
        // rigs at once, not when the menu appears. The tiles must also be read now, as the scene
        // is gone a second later.
        EXPECT_FALSE(plays("song4/music/song.mp3"));
        EXPECT_TRUE(plays("menu/sfx/start.mp3"));
        EXPECT_FALSE(game::soundClass::isLoaded());
        EXPECT_FALSE(game::musicClass::isLoaded());
        for (const auto& [l, t] : scene->letters) EXPECT_FALSE(t->object) << l;
        app.advance(1000);
        EXPECT_EQ(app.scene(), "menuScene");
        EXPECT_EQ(app.rt().scenes().scene("song4Scene"), nullptr);
        // Boots and enters again, which renews both scene and songStart for the second pass.
        if (!backKey) SetUp();  // a fresh visit for the back key
    }
}

// Stands outside the fixture, whose SetUp fails unless the track plays.
TEST(Song4WithoutItsTrack, TheTilesWaitAtHomeForFreePlay) {
    // Declared before the app so that it is destroyed after it.
    const testing_support::ResourcesWithout resources({"song4/music/song.mp3"});
    testing_support::TestApp app({.resources = resources.path()});
    app.bootToMenu();
    app.advance(1500);
    app.tap(720, 500);  // the fourth sign
    app.advance(3000);
    ASSERT_EQ(app.scene(), "song4Scene");
    EXPECT_TRUE(app.consoleHas("song4Scene: the song track is not available"));
    EXPECT_EQ(app.channel(1).file.find("song4/music"), std::string::npos);
    EXPECT_TRUE(app.find("playButton")->visible);
    EXPECT_FALSE(app.find("stopButton")->visible);
    auto* scene = dynamic_cast<Song4Scene*>(app.rt().scenes().scene("song4Scene"));
    ASSERT_NE(scene, nullptr);
    app.advance(20000);  // no verse pops a tile up
    for (const auto& [letter, tile] : scene->letters) {
        const pk::Point home = scene->positions1[size_t(tile->id - 1)];
        EXPECT_NEAR(tile->x, home.x, 0.5) << letter;
        EXPECT_NEAR(tile->y, home.y, 0.5) << letter;
    }
    // A missing track is reported on the console only, without a dialog.
    EXPECT_TRUE(app.alerts().empty());
}

}  // namespace song4_test
