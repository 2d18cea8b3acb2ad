// The effect bank and the track player on a bare headless runtime, played with the app's own
// menu sounds: which channel an effect takes, what cleanUp puts back, and when a track's onDone
// runs (only after a track played to its very end).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"

namespace {

// Drives the effect bank and the track player through one fixture, whose runtime is new for each
// test and whose time moves when a test calls advance. Both modules are called without an object,
// so what they load would outlive a test if the fixture did not unload it. Apart from the check on
// names, a test fills a module with init, plays by name, then reads the channels back from the
// mixer or compares the logged onDone calls.
const std::vector<std::string> kMenuEffects = {"button-press.mp3", "button-release.mp3", "start.mp3",
                                               "ding.mp3", "1.mp3"};
const std::vector<std::string> kTracks = {"1.mp3", "2.mp3"};

pk::RuntimeOptions headless() {
    pk::RuntimeOptions options;
    options.headless = true;
    options.folders.resources = PK_RESOURCES_DIR;
    // Only the echo is off: messages stay in the console object, where the tests of failed loads
    // look for them.
    options.echoConsole = false;
    return options;
}

class AudioModules : public ::testing::Test {
protected:
    ~AudioModules() override {
        // A destructor's body runs before its members are destroyed, so both modules let go while
        // the runtime still exists, even when a test failed halfway.
        game::soundClass::unload();
        game::musicClass::unload();
    }

    // The length of a resource, so the tests follow the sounds as they are generated.
    double lengthOf(const std::string& resource) {
        // Opened only to be measured and disposed of at once, so measuring takes no channel.
        const pk::SoundId id = audio.loadStream(runtime.resourcePath(resource));
        const double ms = audio.durationMs(id);
        audio.dispose(id);
        return ms;
    }

    // Must stay above audio, which is bound to it: members are initialised in the order they are
    // declared.
    pk::Runtime runtime{headless()};
    pk::Audio& audio = runtime.audio();
};

TEST_F(AudioModules, EffectNamesAreFileNamesWithoutTheirEnding) {
    // An ending is cut only in lower case and at the very end, so LOUD.MP3 and a.mp3.bak come back
    // whole.
    const std::pair<const char*, const char*> cases[] = {
        {"pop1.mp3", "pop1"}, {"bump3.wav", "bump3"}, {"LOUD.MP3", "LOUD.MP3"}, {"a.mp3.bak", "a.mp3.bak"},
        {"1-1.mp3", "1-1"},   {"plain", "plain"},
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(game::soundClass::nameFromFile(file), name);
}

TEST_F(AudioModules, EffectsTakeTheLowestFreeChannelAboveTheReservedOnes) {
    game::soundClass::init("menu/sfx", kMenuEffects);
    EXPECT_EQ(audio.reservedChannels(), 3);
    EXPECT_EQ(game::soundClass::play("start"), 4);
    EXPECT_EQ(audio.channelInfo(4).bus, pk::AudioBus::effects);
    // Channel 0 asks for an automatic choice; 4 is still busy with "start", so 5 is next.
    EXPECT_EQ(game::soundClass::play("ding", {.channel = 0, .volume = 0.5f}), 5);
    EXPECT_FLOAT_EQ(audio.volume(5), 0.5f);
    EXPECT_EQ(game::soundClass::play("nothing-by-this-name"), std::nullopt);
    EXPECT_EQ(game::soundClass::play("ding.mp3"), std::nullopt) << "names carry no ending";

    // A given channel cuts what plays there and starts the new effect from its beginning.
    EXPECT_EQ(game::soundClass::play("1", {.channel = 3, .volume = 1}), 3);
    // Moves channel 3 well past its beginning, or the position check below would prove nothing.
    runtime.advance(500);
    EXPECT_EQ(game::soundClass::play("start", {.channel = 3, .volume = 1}), 3);
    EXPECT_EQ(audio.channelInfo(3).file, runtime.resourcePath("menu/sfx/start.mp3"));
    EXPECT_LT(audio.channelInfo(3).positionMs, 1);

    // Every unreserved channel busy: the effect is skipped, the reserved ones stay free.
    for (int channel = 6; channel <= pk::Audio::kChannels; ++channel)
        if (!audio.isChannelActive(channel)) game::soundClass::play("1", {.channel = channel, .volume = 1});
    // Channels 4 and 5 still hold the first two effects and the loop filled the rest. A skipped
    // effect gives 0, while an unknown name gives nullopt.
    EXPECT_EQ(game::soundClass::play("ding"), 0);
    EXPECT_FALSE(audio.isChannelActive(1));
    EXPECT_FALSE(audio.isChannelActive(2));
}

TEST_F(AudioModules, CleanUpPutsTheChannelsBackAsItFoundThem) {
    // Reserving 4 in place of the default 3 moves the first automatic channel to 5.
    game::soundClass::init("menu/sfx", kMenuEffects, 4);
    game::soundClass::play("1", {.channel = 2, .volume = 0.3f});
    game::soundClass::play("1", {.channel = 0, .volume = 0.5f});
    ASSERT_TRUE(audio.isChannelActive(5));

    game::soundClass::cleanUp();
    EXPECT_FALSE(game::soundClass::isLoaded());
    EXPECT_EQ(audio.reservedChannels(), 0);
    for (int channel = 1; channel <= pk::Audio::kChannels; ++channel) {
        EXPECT_FALSE(audio.isChannelActive(channel)) << channel;
        // Channels 2 and 5 were left at 0.3 and 0.5 by the plays above, so this fails if cleanUp
        // only stops them.
        EXPECT_FLOAT_EQ(audio.volume(channel), 1) << channel;
    }
    EXPECT_EQ(game::soundClass::play("1"), std::nullopt);
}

TEST_F(AudioModules, AnEffectThatDoesNotLoadIsSilentAndTheRestStillPlay) {
    const auto folder = std::filesystem::temp_directory_path() / "pk-soundclass-bad";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(runtime.resourcePath("menu/sfx/start.mp3"), folder / "good.mp3",
                               std::filesystem::copy_options::overwrite_existing);
    // Two ways to fail: this file exists but does not decode, and absent.mp3 is never created.
    std::ofstream(folder / "broken.mp3") << "not sound at all";

    game::soundClass::init(folder.string(), {"broken.mp3", "good.mp3", "absent.mp3"});
    EXPECT_TRUE(runtime.console().contains("broken.mp3"));
    EXPECT_TRUE(runtime.console().contains("absent.mp3"));
    EXPECT_EQ(game::soundClass::play("broken", {.channel = 5, .volume = 1}), std::nullopt);
    EXPECT_EQ(game::soundClass::play("absent"), std::nullopt);
    // The failed plays took no channel, so the first one above the default three is still free.
    EXPECT_EQ(game::soundClass::play("good"), 4);
    std::filesystem::remove_all(folder);
}

// Records when each onDone ran.
struct DoneLog {
    std::vector<std::string> calls;
    // The callback holds a pointer to this log, so the log must stay in place for as long as a
    // track may still finish.
    std::function<void()> on(const std::string& what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(AudioModules, OnlyTheTrackThatPlaysThroughCallsItsOnDone) {
    game::musicClass::init("menu/sfx", kTracks);
    const double lengthB = lengthOf("menu/sfx/2.mp3");
    ASSERT_GT(lengthB, 1000);
    DoneLog done;

    EXPECT_EQ(game::musicClass::playWithCallback("1", done.on("1")), 1);
    runtime.advance(1000);
    EXPECT_EQ(game::musicClass::playWithCallback("2", done.on("2")), 1);
    EXPECT_LT(audio.channelInfo(1).positionMs, 1);
    EXPECT_EQ(audio.channelInfo(1).bus, pk::AudioBus::music);
    runtime.advance(lengthB - 100);
    EXPECT_TRUE(done.calls.empty());
    // Now 100 ms past the end of track 2: lengthB - 100 + 200.
    runtime.advance(200);
    EXPECT_EQ(done.calls, std::vector<std::string>{"2"});
    // Time for a late call from the replaced track 1, or a second one from track 2, to show
    // itself.
    runtime.advance(6000);
    EXPECT_EQ(done.calls, std::vector<std::string>{"2"});
}

TEST_F(AudioModules, PlayingTheSameTrackAgainRestartsItAndOnlyTheLastCallCounts) {
    game::musicClass::init("menu/sfx", kTracks);
    const double length = lengthOf("menu/sfx/1.mp3");
    ASSERT_GT(length, 1000);
    DoneLog done;
    game::musicClass::playWithCallback("1", done.on("first"));
    runtime.advance(length / 2);
    game::musicClass::playWithCallback("1", done.on("second"));
    EXPECT_LT(audio.channelInfo(1).positionMs, 1) << "from the start, not where it was stopped";
    // Runs past the moment the first play would have ended. With a 3000 ms track that is 1500 ms
    // after the restart, inside this 2900 ms wait, so a leftover "first" would be logged.
    runtime.advance(length - 100);
    EXPECT_TRUE(done.calls.empty());
    runtime.advance(200);
    EXPECT_EQ(done.calls, std::vector<std::string>{"second"});
}

TEST_F(AudioModules, FadeOutStopAndCleanUpNeverCallOnDone) {
    game::musicClass::init("menu/sfx", kTracks);
    DoneLog done;
    game::musicClass::playWithCallback("1", done.on("faded"));
    runtime.advance(1000);
    audio.fadeOut(1, 500);
    runtime.advance(1000);
    EXPECT_FALSE(audio.isChannelActive(1));

    // Leaves the channel quiet on purpose, so the next play has to restore the volume itself.
    audio.setVolume(0.2f, 1);
    game::musicClass::playWithCallback("2", done.on("stopped"));
    EXPECT_FLOAT_EQ(audio.volume(1), 1) << "every start is at full volume";
    runtime.advance(500);
    audio.stop(1);

    game::musicClass::playWithCallback("1", done.on("cleaned up"));
    runtime.advance(500);
    // Called while track 1 is still playing, so its onDone has to be dropped along with it.
    game::musicClass::cleanUp();
    EXPECT_FALSE(game::musicClass::isLoaded());
    EXPECT_EQ(game::musicClass::playWithCallback("1", done.on("after clean-up")), std::nullopt);
    runtime.advance(lengthOf("menu/sfx/2.mp3") + 1000);
    EXPECT_TRUE(done.calls.empty());
}

TEST_F(AudioModules, AnUnknownTrackLeavesChannelOneAlone) {
    const double length = lengthOf("menu/sfx/1.mp3");
    game::musicClass::init("menu/sfx", {"1.mp3", "missing.mp3"});
    EXPECT_TRUE(runtime.console().contains("missing.mp3"));
    DoneLog done;
    game::musicClass::playWithCallback("1", done.on("1"));
    runtime.advance(length / 2);
    // "missing" was listed but failed to load, and "song" was never listed; both must be refused
    // before channel 1 is touched.
    EXPECT_EQ(game::musicClass::playWithCallback("missing", done.on("missing")), std::nullopt);
    EXPECT_EQ(game::musicClass::playWithCallback("song", done.on("song")), std::nullopt);
    EXPECT_TRUE(audio.isChannelActive(1));
    // Ends 200 ms after track 1 should finish, counted from its only start. A refused play that
    // restarted the track or dropped its onDone would leave the log empty.
    runtime.advance(length / 2 + 200);
    EXPECT_EQ(done.calls, std::vector<std::string>{"1"});
}

}  // namespace
