/*
 * Drives the audio engine on a virtual clock and checks which channels play, where they are and
 * how each playback ends. Tone files of known length are written once for the whole suite, and
 * each test loads them, plays them on channels and moves time on with advance(), which steps the
 * engine and the test's own clock together. recorded() hooks a playback's completion callback, so
 * every ending lands in a shared list with its time. Those callbacks run inside update(), so a
 * test has to advance at least one frame after a stop before it counts notices.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "tests/engine/audio/tone_mp3.h"

namespace pk {
namespace {

// One frame at 60 a second, about 16.67 ms. It is also the usual tolerance, since the engine moves
// in steps of this size.
constexpr double kFrameMs = 1000.0 / 60.0;

// Channel 0 leaves the choice to the engine, and play() returns the one it took. loops counts the
// extra passes: 0 plays once, 2 plays three times and -1 repeats without end.
PlayOptions on(int channel, int loops = 0, int fadeInMs = 0) {
    PlayOptions options;
    options.channel = channel;
    options.loops = loops;
    options.fadeInMs = fadeInMs;
    return options;
}

// The files are shared by the suite, but each test gets a new fixture and so a new Audio:
// channels, volumes, reservations and notices don't carry over between tests.
class AudioTest : public ::testing::Test {
protected:
    // Runs once, so the tones are encoded a single time. Tests that write extra files must use
    // other names, or they would change what later tests load.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testing::TempFolder>("pk-audio-test");
        testing::writeBytes(path("one.mp3"), testing::encodeToneMp3(1.0));
        testing::writeBytes(path("three.mp3"), testing::encodeToneMp3(3.0));
        testing::writeBytes(path("ten-stereo.mp3"), testing::encodeToneMp3(10.0, 2));
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::string path(const std::string& name) { return folder_->file(name); }

    // Frame by frame, the way the game loop drives it.
    void advance(double ms) {
        // Comparing half a frame early rounds to the nearest whole frame, so accumulated
        // floating-point error can't add or drop one: 1000 ms is 60 frames. Less than half a frame
        // runs nothing.
        for (double done = 0; done + kFrameMs / 2 < ms; done += kFrameMs) {
            // The clock moves after the update, so a notice carries the time at the start of its
            // frame. A 3000 ms sound may therefore be stamped 2983.3, which is why the time checks
            // allow a frame plus a little rounding.
            audio.update(kFrameMs);
            now += kFrameMs;
        }
    }

    // Records every notice with the time it arrived.
    PlayOptions recorded(PlayOptions options = {}) {
        // Replaces any callback already in the options. It keeps a pointer to the fixture, since
        // it reads the clock when the notice arrives.
        options.onComplete = [this](const AudioCompletion& done) { notices.push_back({done, now}); };
        return options;
    }

    struct Arrived {
        AudioCompletion info;
        double atMs;
    };

    static std::unique_ptr<testing::TempFolder> folder_;
    std::vector<std::string> logLines;
    // Comes after logLines because its log callback writes there: members are built in order and
    // destroyed in reverse, so the list outlives the engine.
    Audio audio{AudioOptions{true, [this](const std::string& line) { logLines.push_back(line); }}};
    std::vector<Arrived> notices;
    double now = 0;
};

std::unique_ptr<testing::TempFolder> AudioTest::folder_;

TEST_F(AudioTest, ToneCompletesOnceAtItsEndAndAStoppedOneNeverDoes) {
    const SoundId tone = audio.loadSound(path("three.mp3"));
    ASSERT_NE(tone, SoundId::none);
    EXPECT_NEAR(audio.durationMs(tone), 3000, 1);

    EXPECT_EQ(audio.play(tone, recorded(on(1))), 1);
    // No channel is named and 1 is busy, so the engine has to pick another.
    const int second = audio.play(tone, recorded());
    ASSERT_GT(second, 1);

    advance(1000);
    EXPECT_TRUE(audio.isChannelActive(1));
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 1000, kFrameMs);
    EXPECT_EQ(audio.channelInfo(1).file, path("three.mp3"));
    audio.stop(second);
    EXPECT_TRUE(notices.empty()) << "callbacks run in update(), never inside stop()";
    advance(kFrameMs);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].info.channel, second);
    EXPECT_FALSE(notices[0].info.completed);

    // Measured from the current time instead of adding up earlier steps; this stops two frames
    // short of the end, where the tone must still be playing.
    advance(3000 - now - 2 * kFrameMs);
    EXPECT_TRUE(audio.isChannelActive(1));
    EXPECT_EQ(notices.size(), 1u);
    // Runs a full second past the end, so a repeated completion, or a late one from the stopped
    // channel, would show up in the count.
    advance(4000 - now);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].info.channel, 1);
    EXPECT_EQ(notices[1].info.id, tone);
    EXPECT_TRUE(notices[1].info.completed);
    EXPECT_NEAR(notices[1].atMs, 3000, kFrameMs + 0.01);
    EXPECT_FALSE(audio.isChannelActive(1));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AudioTest, StreamOfTenSecondsCompletesWithinOneFrameOfTenSeconds) {
    const SoundId song = audio.loadStream(path("ten-stereo.mp3"));
    ASSERT_NE(song, SoundId::none);
    audio.play(song, recorded(on(1)));
    // Stops one frame early and then takes two more, which brackets the end from both sides.
    advance(10000 - kFrameMs);
    EXPECT_TRUE(notices.empty());
    advance(2 * kFrameMs);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].info.completed);
    EXPECT_NEAR(notices[0].atMs, 10000, kFrameMs + 0.01);
}

TEST_F(AudioTest, PlayOnABusyChannelReplacesItsSound) {
    const SoundId tone = audio.loadSound(path("three.mp3"));
    EXPECT_EQ(audio.play(tone, recorded(on(3))), 3);
    advance(500);
    // The same channel number comes back, and the playback that was pushed out gets its own
    // notice, marked as not completed, at the next update.
    EXPECT_EQ(audio.play(tone, recorded(on(3))), 3);
    advance(kFrameMs);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].info.completed);
    EXPECT_LT(audio.channelInfo(3).positionMs, 2 * kFrameMs) << "the new playback starts from the top";

    advance(3000);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].info.completed);
    EXPECT_NEAR(notices[1].atMs, 3500, 2 * kFrameMs);
}

TEST_F(AudioTest, ReservedChannelsAreTakenOnlyByNumber) {
    const SoundId tone = audio.loadSound(path("one.mp3"));
    EXPECT_EQ(audio.play(tone), 1);
    // Without a channel, stop() ends every playback, so the next part starts with all channels
    // free.
    audio.stop();

    EXPECT_EQ(audio.reserveChannels(3), 3);
    EXPECT_TRUE(audio.channelInfo(3).reserved);
    EXPECT_FALSE(audio.channelInfo(4).reserved);
    // Automatic choice takes the lowest free channel and skips the three reserved ones, so the
    // numbers come back in order from 4.
    for (int expected = 4; expected <= Audio::kChannels; ++expected)
        EXPECT_EQ(audio.play(tone), expected);
    // Channels count from 1, so 0 can mean that none is available.
    EXPECT_EQ(audio.freeChannel(), 0);
    EXPECT_EQ(audio.play(tone, recorded()), 0);
    EXPECT_EQ(audio.play(tone, on(2)), 2) << "a reserved channel still plays when named";
    // Holds only while kChannels is below 33; with more channels this would be a valid number.
    EXPECT_EQ(audio.play(tone, on(33)), 0);

    advance(kFrameMs);
    EXPECT_TRUE(notices.empty()) << "a sound that never played reports nothing";
    // Reserving 0 lifts the reservation, and automatic choice can start from channel 1 again.
    audio.reserveChannels(0);
    audio.stop();
    EXPECT_EQ(audio.play(tone), 1);
}

TEST_F(AudioTest, LoopsPlayTheRequestedPassesThenCompleteOnce) {
    const SoundId whole = audio.loadSound(path("one.mp3"));
    const SoundId stream = audio.loadStream(path("ten-stereo.mp3"));
    struct Case {
        SoundId id;
        int loops;
        double endsAtMs;
    };
    // The end is (loops + 1) times the file's length: the whole sound with 2 loops ends at 3 *
    // 1000 ms, the stream with 1 loop at 2 * 10000.
    for (const Case& c : {Case{whole, 2, 3000}, Case{whole, 0, 1000}, Case{stream, 1, 20000}}) {
        notices.clear();
        const double started = now;
        const int channel = audio.play(c.id, recorded(on(0, c.loops)));
        advance(c.endsAtMs - 2 * kFrameMs);
        EXPECT_TRUE(audio.isChannelActive(channel)) << c.loops;
        EXPECT_TRUE(notices.empty());
        // Goes two frames past the end, so a notice repeated on the next frame would be counted
        // too.
        advance(4 * kFrameMs);
        ASSERT_EQ(notices.size(), 1u) << c.loops;
        EXPECT_TRUE(notices[0].info.completed);
        EXPECT_NEAR(notices[0].atMs - started, c.endsAtMs, kFrameMs + 0.01) << c.loops;
    }

    notices.clear();
    const int forever = audio.play(whole, recorded(on(0, -1)));
    // Five full passes and half of the sixth: positionMs is the place within the current pass, so
    // it reads 500 and not 5500.
    advance(5500);
    EXPECT_TRUE(audio.isChannelActive(forever));
    EXPECT_NEAR(audio.channelInfo(forever).positionMs, 500, kFrameMs);
    EXPECT_EQ(audio.channelInfo(forever).loops, -1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(AudioTest, FadeOutEndsThePlaybackAsNotCompletedAndKeepsTheVolume) {
    const SoundId tone = audio.loadSound(path("three.mp3"));
    audio.setVolume(0.5f, 5);
    // The 200 ms fade-in is over before the fade-out starts at 500, so the two don't overlap.
    audio.play(tone, recorded(on(5, 0, 200)));
    advance(500);
    EXPECT_EQ(audio.fadeOut(5, 500), 1);
    advance(500 - kFrameMs);
    EXPECT_TRUE(audio.isChannelActive(5)) << "still sounding while it fades";
    advance(2 * kFrameMs);
    EXPECT_FALSE(audio.isChannelActive(5));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].info.completed);
    // The fade has its own level and leaves the channel volume alone, so the next sound on channel
    // 5 isn't left silent.
    EXPECT_FLOAT_EQ(audio.volume(5), 0.5f);

    // Passes the point where the tone would have ended by itself, to show that the faded playback
    // doesn't report a second time.
    advance(3000);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(AudioTest, PausedChannelsHoldTheirPlaceAndPlayOnFromItWhenResumed) {
    const SoundId one = audio.loadSound(path("one.mp3"));
    const SoundId stream = audio.loadStream(path("ten-stereo.mp3"));
    audio.play(one, recorded(on(1)));
    // The stream fades in over a second, so the pause at 500 catches it in the middle of its fade.
    audio.play(stream, recorded(on(2, 0, 1000)));
    advance(500);
    const double wholeAt = audio.channelInfo(1).positionMs, streamAt = audio.channelInfo(2).positionMs;

    audio.setPaused(true);
    const int late = audio.play(one, recorded());  // something started while paused waits too
    // Twice the length of the one-second sound, so it would surely end here if time still counted.
    // The tolerance below is 1 ms, not a frame, because nothing may move at all.
    advance(2000);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, wholeAt, 1);
    EXPECT_NEAR(audio.channelInfo(2).positionMs, streamAt, 1);
    EXPECT_NEAR(audio.channelInfo(late).positionMs, 0, 1);
    EXPECT_TRUE(notices.empty()) << "the one-second sound must not end while paused";

    audio.setPaused(false);
    advance(400);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, wholeAt + 400, kFrameMs);
    EXPECT_NEAR(audio.channelInfo(2).positionMs, streamAt + 400, kFrameMs);
    EXPECT_NEAR(audio.channelInfo(late).positionMs, 400, kFrameMs);
    // By now the first sound has played 500 + 600 ms and ended, while the late one is only at 600,
    // so exactly one notice is due.
    advance(200);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].info.completed);
    EXPECT_NEAR(notices[0].atMs, 2000 + 1000, 2 * kFrameMs);
}

TEST_F(AudioTest, EveryWayOfEndingGivesExactlyOneNotice) {
    const SoundId tone = audio.loadSound(path("three.mp3"));
    const SoundId song = audio.loadStream(path("ten-stereo.mp3"));
    audio.play(tone, recorded(on(1)));
    audio.play(tone, recorded(on(2)));
    audio.play(tone, recorded(on(3)));
    audio.play(song, recorded(on(4)));
    audio.play(song, recorded(on(5)));  // takes the stream from channel 4
    advance(100);
    audio.fadeOut(1, 100);
    audio.stop(1);  // stopped mid-fade: still one notice
    // A fade of 0 ms ends the channel like a stop. Disposing the song then ends channel 5, and the
    // first plain stop() is left with channel 3; the second finds nothing to end.
    audio.fadeOut(2, 0);
    audio.dispose(song);
    audio.stop();
    audio.stop();
    advance(4000);

    std::vector<int> channels;
    for (const Arrived& arrived : notices) {
        EXPECT_FALSE(arrived.info.completed) << arrived.info.channel;
        channels.push_back(arrived.info.channel);
    }
    // Only the set of channels matters, not the order of their notices. Sorting keeps duplicates,
    // so a channel that reported twice would still fail the comparison.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(audio.play(song), 0) << "a disposed id plays nothing";
}

TEST_F(AudioTest, StreamSeekMovesThePlaybackAndStopKeepsThePlace) {
    const SoundId song = audio.loadStream(path("ten-stereo.mp3"));

    // Given a sound instead of a channel, seek() sets where the next play starts: 4000 plus one
    // second played is 5000.
    audio.seek(song, 4000);
    audio.play(song, recorded(on(1)));
    advance(1000);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 5000, kFrameMs);

    // Given a channel number, it moves the running playback, and the new position can be read
    // before the next update.
    audio.seek(1, 8000);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 8000, 1);
    advance(1000);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 9000, kFrameMs);

    audio.stop(1);
    audio.play(song, recorded(on(1)));
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 9000, kFrameMs) << "a stopped stream resumes";
    audio.rewind(song);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 0, 1);
    advance(500);
    EXPECT_NEAR(audio.channelInfo(1).positionMs, 500, kFrameMs);

    // 600 ms from here passes the end at 10000. The first of the two notices came from the earlier
    // stop, the second from this completion.
    audio.seek(1, 9500);
    advance(600);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].info.completed);
    audio.play(song, on(1));
    EXPECT_LT(audio.channelInfo(1).positionMs, 1) << "a stream that played through starts over";
}

TEST_F(AudioTest, WholeSoundSeekKeepsThePassesStillToCome) {
    const SoundId tone = audio.loadSound(path("three.mp3"));
    audio.play(tone, recorded(on(7, 1)));
    advance(200);
    // Skips ahead within the first of two passes, leaving 500 ms of it plus a full 3000. If the
    // seek dropped the second pass, the notice would come after only 500.
    audio.seek(7, 2500);
    advance(500 + 3000 - kFrameMs);
    EXPECT_TRUE(notices.empty());
    advance(2 * kFrameMs);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].info.completed);
}

TEST_F(AudioTest, BadFilesAreSilentWithOneLineNamingTheFile) {
    const auto good = testing::encodeToneMp3(1.0);
    std::vector<unsigned char> noise(20000);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (auto& byte : noise)
        byte = static_cast<unsigned char>(random());
    std::vector<unsigned char> damaged = good;
    // Flips bits in every fifth byte but keeps the first third intact, so the file starts as valid
    // audio and breaks later on.
    for (size_t i = damaged.size() / 3; i < damaged.size(); i += 5)
        damaged[i] ^= 0x5a;

    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        // False leaves the file off the disk, which tests a missing file separately from an empty
        // one.
        bool write;
    };
    // The last two begin with good audio and are still refused as a whole: a file that breaks off
    // or turns bad isn't played up to that point.
    const std::vector<Case> cases = {
        {"missing.mp3", {}, false},
        {"empty.mp3", {}, true},
        {"words.mp3", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3', '\n'}, true},
        {"noise.mp3", noise, true},
        {"header-only.mp3", {good.begin(), good.begin() + 100}, true},
        {"half.mp3", {good.begin(), good.begin() + long(good.size() / 2)}, true},
        {"damaged.mp3", damaged, true},
    };
    for (const Case& c : cases) {
        if (c.write)
            testing::writeBytes(path(c.name), c.bytes);
        for (const bool stream : {false, true}) {
            // Cleared for each load, so the single line is counted per attempt and not per file.
            logLines.clear();
            const SoundId id = stream ? audio.loadStream(path(c.name)) : audio.loadSound(path(c.name));
            EXPECT_EQ(id, SoundId::none) << c.name << (stream ? " as stream" : "");
            ASSERT_EQ(logLines.size(), 1u) << c.name;
            EXPECT_NE(logLines[0].find(path(c.name)), std::string::npos) << logLines[0];
            EXPECT_EQ(audio.play(id, recorded()), 0);
        }
    }
    advance(kFrameMs);
    EXPECT_TRUE(notices.empty());
}

// A file whose frames change format part-way (two streams stitched together) is taken as its
// first part: the decoder's support for such streams overruns its own buffers on damaged files.
TEST_F(AudioTest, AStreamThatChangesFormatPartWayEndsWhereTheFormatChanges) {
    const auto mono = testing::encodeToneMp3(1.0, 1, 440, false);
    auto stitched = mono;
    const auto stereo = testing::encodeToneMp3(1.0, 2, 660, false);
    stitched.insert(stitched.end(), stereo.begin(), stereo.end());
    testing::writeBytes(path("mono.mp3"), mono);
    testing::writeBytes(path("stitched.mp3"), stitched);
    // The reference length is measured, not assumed, because the encoded file runs longer than its
    // nominal second. If the stereo part were taken too, the result would be about twice this.
    const double alone = audio.durationMs(audio.loadSound(path("mono.mp3")));
    ASSERT_GT(alone, 1000);
    for (const bool stream : {false, true}) {
        const SoundId id = stream ? audio.loadStream(path("stitched.mp3")) : audio.loadSound(path("stitched.mp3"));
        EXPECT_NEAR(audio.durationMs(id), alone, 30) << (stream ? "as a stream" : "whole");
    }
}

TEST_F(AudioTest, BusGainScalesItsOwnBusOnTopOfVolumesAndFades) {
    const SoundId tone = audio.loadSound(path("three.mp3"));
    const SoundId stream = audio.loadStream(path("ten-stereo.mp3"));
    // Only the stream names a bus; the tone on channel 4 keeps the default, effects.
    PlayOptions music = on(1);
    music.bus = AudioBus::music;
    audio.setVolume(0.8f, 1);
    audio.setVolume(0.5f, 4);
    audio.play(stream, music);
    audio.play(tone, on(4));
    EXPECT_EQ(audio.channelInfo(1).bus, AudioBus::music);
    EXPECT_EQ(audio.channelInfo(4).bus, AudioBus::effects);
    EXPECT_FLOAT_EQ(audio.channelInfo(1).gain, 0.8f) << "1 by default: nothing changes";

    // Takes effect on what already plays, on its bus only.
    audio.setBusGain(AudioBus::music, 0.5f);
    // The reported gain is channel volume times bus gain, here 0.8 * 0.5, with any fade level
    // multiplied in as well.
    EXPECT_FLOAT_EQ(audio.channelInfo(1).gain, 0.4f);
    EXPECT_FLOAT_EQ(audio.channelInfo(4).gain, 0.5f);
    // A channel volume set later, and a fade, keep the bus gain.
    audio.setVolume(1, 1);
    EXPECT_FLOAT_EQ(audio.channelInfo(1).gain, 0.5f);
    EXPECT_FLOAT_EQ(audio.volume(1), 1) << "the channel's own volume is untouched";
    audio.fadeOut(1, 1000);
    // Halfway through the fade: volume 1 * bus 0.5 * fade 0.5 = 0.25.
    advance(500);
    EXPECT_NEAR(audio.channelInfo(1).gain, 0.25f, 0.02f);
    audio.setBusGain(AudioBus::effects, 0);
    EXPECT_FLOAT_EQ(audio.channelInfo(4).gain, 0);
    EXPECT_TRUE(audio.isChannelActive(4)) << "silenced, not stopped";

    // A new playback on the bus starts at the bus gain, and a fade-in rises to it.
    PlayOptions fadingIn = on(2, 0, 400);
    fadingIn.bus = AudioBus::music;
    audio.play(tone, fadingIn);
    advance(200);
    EXPECT_NEAR(audio.channelInfo(2).gain, 0.25f, 0.02f);
    advance(400);
    EXPECT_FLOAT_EQ(audio.channelInfo(2).gain, 0.5f);
    audio.setBusGain(AudioBus::music, 2);
    EXPECT_FLOAT_EQ(audio.busGain(AudioBus::music), 1) << "never louder than the channel";
}

TEST_F(AudioTest, ManySoundsDecodeSideBySideInOrder) {
    testing::writeBytes(path("words2.mp3"), {'n', 'o', 't', ' ', 'm', 'p', '3'});
    std::vector<std::string> paths;
    // Indexes 1, 5 and 9 are broken, the other odd ones last three seconds and the even ones one
    // second. Mixing lengths and failures shows any result that lands in the wrong slot.
    for (int i = 0; i < 12; ++i) paths.push_back(path(i % 4 == 1 ? "words2.mp3" : (i % 2 ? "three.mp3" : "one.mp3")));
    logLines.clear();
    // Each id stands at the index of its path, and a broken file leaves none in its slot instead
    // of shortening the list.
    const std::vector<SoundId> ids = audio.loadSounds(paths);
    ASSERT_EQ(ids.size(), paths.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i % 4 == 1) {
            EXPECT_EQ(ids[i], SoundId::none) << i;
        } else {
            ASSERT_NE(ids[i], SoundId::none) << i;
            EXPECT_NEAR(audio.durationMs(ids[i]), i % 2 ? 3000 : 1000, 1) << i;
        }
    }
    // One line per broken file, in the order given.
    EXPECT_EQ(logLines.size(), 3u);
    // Plays one of the results to its end, to show that a sound from a batch works like one loaded
    // alone.
    EXPECT_EQ(audio.play(ids[0], recorded(on(1))), 1);
    advance(1100);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].info.completed);
}

}  // namespace
}  // namespace pk
