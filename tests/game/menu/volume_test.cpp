// The grown-ups' volume: music and effects sliders and a mute in the parents' area, kept in the
// saved record and heard through the mix's bus gains, from the menu's music to the songs.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/console.h"
#include "engine/core/files.h"
#include "game/libs/slider.h"
#include "game/libs/volume.h"
#include "game/songs.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;

namespace {

// The mixer channel on which the tests look for the menu's music.
constexpr int kMenuMusic = 11;

// Works only once the record exists: the result of the read is dereferenced unchecked, and text
// that is not JSON throws.
nlohmann::json readRecord(const TestApp& app) {
    return nlohmann::json::parse(*pk::readFile(pk::joinPath(app.documents(), "gamedata.json")));
}

// The temporary stream is closed when the statement ends, so an app started next reads the whole
// record.
void writeRecord(const std::string& folder, const nlohmann::json& record) {
    std::ofstream(pk::joinPath(folder, "gamedata.json")) << record.dump();
}

// A documents folder that outlives one app, so a second start reads what the first saved.
struct Folder {
    std::string path = (std::filesystem::temp_directory_path() / ("plinkaroo-volume-" + std::to_string(getpid()))).string();
    // Clears what an earlier run with the same process id may have left, so that a test without a
    // record really starts without one.
    Folder() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

void openParents(TestApp& app) {
    app.bootToMenu();
    app.advance(2000);
    const pk::Bounds b = app.find("parentsButton")->contentBounds();
    app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 1600);
    app.advance(700);
}

// Drags the slider's knob from where it is to the value `to`, wandering off the track on the way.
void slide(TestApp& app, const std::string& name, float to) {
    const auto slider = std::static_pointer_cast<game::Slider>(app.find(name));
    const pk::Point from = app.find(name + "Knob")->localToContent({0, 0});
    // The slider's origin is the middle of its track. The value 0.25 lies a quarter of the length
    // to the left, 0.5 in the middle and 1 at half the length to the right.
    const pk::Point target = slider->localToContent({(to - 0.5f) * slider->length(), 0});
    app.touch(1, pk::TouchPhase::began, from.x, from.y);
    app.touch(1, pk::TouchPhase::moved, from.x + 5, from.y + 30);
    // The release comes straight from the detour to the target, 40 below the track. The slider
    // must take its value from the release itself and ignore the vertical distance.
    app.touch(1, pk::TouchPhase::ended, target.x, target.y + 40);
}

}  // namespace

TEST(Volume, TheRecordsMembersAndWhatIsWrongWithThem) {
    struct Case {
        const char* record;
        game::volume::Settings expected;
        bool complains;
    };
    // A missing member means the default, without a message. A wrong type, null or a number
    // outside 0 to 1 also gives the default but is reported. 0 is a valid volume, while the number
    // 1 is not accepted as a true "muted".
    const Case cases[] = {
        {R"({"runCount": 4})", {1, 1, false}, false},
        {R"({"musicVolume": 0.3, "effectsVolume": 0, "muted": true})", {0.3f, 0, true}, false},
        {R"({"musicVolume": 1, "effectsVolume": 0.55})", {1, 0.55f, false}, false},
        {R"({"musicVolume": "loud"})", {1, 1, false}, true},
        {R"({"effectsVolume": 2})", {1, 1, false}, true},
        {R"({"musicVolume": -0.1})", {1, 1, false}, true},
        {R"({"effectsVolume": null})", {1, 1, false}, true},
        {R"({"muted": "yes"})", {1, 1, false}, true},
        {R"({"muted": 1})", {1, 1, false}, true},
    };
    for (const Case& c : cases) {
        pk::Console console;
        console.setEcho(false);
        const auto s = game::volume::fromRecord(nlohmann::json::parse(c.record), &console);
        EXPECT_FLOAT_EQ(s.music, c.expected.music) << c.record;
        EXPECT_FLOAT_EQ(s.effects, c.expected.effects) << c.record;
        EXPECT_EQ(s.muted, c.expected.muted) << c.record;
        EXPECT_EQ(!console.lines().empty(), c.complains) << c.record;
    }

    nlohmann::json record = {{"runCount", 7}, {"fromANewerVersion", {{"a", 1}}}};
    // As a double, 0.35f is 0.34999999..., yet the text below has 0.35, so the volumes are rounded
    // before they go into the record.
    game::volume::toRecord({0.35f, 0.8f, true}, record);
    // Members come out in alphabetical order, as nlohmann::json keeps its objects sorted. The
    // unknown member has to survive unchanged.
    EXPECT_EQ(record.dump(), R"({"effectsVolume":0.8,"fromANewerVersion":{"a":1},"musicVolume":0.35,"muted":true,"runCount":7})");
}

TEST(Volume, AnOldRecordStartsAtFullVolumeAndIsLeftAsItWas) {
    Folder folder;
    writeRecord(folder.path, {{"runCount", 2}, {"somethingNew", "kept"}});
    TestApp app({.documents = folder.path});
    app.bootToMenu();
    app.advance(4500);  // past the music's fade-in
    EXPECT_FLOAT_EQ(app.channel(kMenuMusic).gain, 1);
    // The whole record is compared, so a volume member written during start would fail here. Only
    // the start count moves, from 2 to 3.
    EXPECT_EQ(readRecord(app), (nlohmann::json{{"runCount", 3}, {"somethingNew", "kept"}}))
        << "nothing is added until a grown-up changes a setting";
}

TEST(Volume, SlidersAndMuteActAtOnceAreSavedAndComeBackAtTheNextStart) {
    Folder folder;
    writeRecord(folder.path, {{"runCount", 1}, {"somethingNew", "kept"}});
    {
        // The inner block ends the first app before the second one starts, so what the second
        // knows can only come from the folder.
        TestApp app({.documents = folder.path});
        openParents(app);
        // Lets the menu music finish its fade-in; during it the gain would not yet be the bus
        // level alone.
        app.advance(2000);
        ASSERT_FLOAT_EQ(app.channel(kMenuMusic).gain, 1);

        slide(app, "musicVolume", 0.25f);
        EXPECT_NEAR(app.channel(kMenuMusic).gain, 0.25f, 0.01f) << "the menu's music, while it plays";
        slide(app, "effectsVolume", 0.6f);
        // The release plays the press sound at the new level.
        bool heard = false;
        // The press sound's channel is not fixed, so all channels, numbered from 1, are searched.
        // `heard` keeps the loop from passing when nothing was playing on the effects bus.
        for (int c = 1; c <= pk::Audio::kChannels; ++c) {
            const pk::ChannelInfo info = app.channel(c);
            if (info.playing && info.bus == pk::AudioBus::effects) {
                EXPECT_NEAR(info.gain, 0.6f, 0.01f);
                heard = true;
            }
        }
        EXPECT_TRUE(heard);
        nlohmann::json record = readRecord(app);
        EXPECT_NEAR(record["musicVolume"].get<double>(), 0.25, 1e-9);
        // Also checks the rounding: 0.6f is about 0.00000002 away from 0.6, which is more than
        // this tolerance allows.
        EXPECT_NEAR(record["effectsVolume"].get<double>(), 0.6, 1e-9);
        EXPECT_EQ(record["somethingNew"], "kept");
        EXPECT_EQ(record["runCount"], 2);

        app.tap(app.find("mute")->x, app.find("mute")->y);
        EXPECT_EQ(app.find("mute")->frameName(), "muted");
        EXPECT_FLOAT_EQ(app.channel(kMenuMusic).gain, 0);
        EXPECT_EQ(readRecord(app)["muted"], true);
        app.pressBack();
        app.advance(500);
    }
    TestApp again({.documents = folder.path});
    again.bootToMenu();
    again.advance(4500);
    EXPECT_FLOAT_EQ(again.channel(kMenuMusic).gain, 0) << "muted at the next start";
    EXPECT_TRUE(again.channel(kMenuMusic).playing) << "silenced, not stopped";
    openParents(again);
    EXPECT_EQ(again.find("mute")->frameName(), "muted");
    // The mute keeps the slider's value instead of setting it to 0, so the earlier level is still
    // there.
    EXPECT_FLOAT_EQ(std::static_pointer_cast<game::Slider>(again.find("musicVolume"))->value(), 0.25f);
    // Moving a slider turns the mute off.
    slide(again, "musicVolume", 0.5f);
    EXPECT_EQ(again.find("mute")->frameName(), "sound");
    EXPECT_NEAR(again.channel(kMenuMusic).gain, 0.5f, 0.01f);
    EXPECT_EQ(readRecord(again)["muted"], false);
}

TEST(Volume, HalfTheMusicVolumeIsHalfTheMusicAsHeard) {
    // The menu's first seconds: its music alone, fading in.
    std::vector<int16_t> mixes[2];
    // The first round has no record and plays at full volume, the second at half. Both run the
    // same steps, so their samples line up.
    for (int half = 0; half < 2; ++half) {
        Folder folder;
        if (half) writeRecord(folder.path, {{"musicVolume", 0.5}});
        TestApp app({.documents = folder.path});
        std::vector<int16_t>& mix = mixes[half];
        // Set before the boot, so both recordings begin at the same moment. The samples are
        // interleaved stereo, hence two for each frame. The vector is declared outside the loop
        // and outlives the app that writes to it.
        ASSERT_TRUE(app.rt().audio().setOutputSink(
            [&mix](const int16_t* stereo, int frames) { mix.insert(mix.end(), stereo, stereo + size_t(frames) * 2); }));
        app.bootToMenu();
        app.advance(6000);
    }
    ASSERT_EQ(mixes[0].size(), mixes[1].size());
    int16_t loudest = 0;
    double worst = 0;
    for (size_t i = 0; i < mixes[0].size(); ++i) {
        loudest = std::max<int16_t>(loudest, std::abs(mixes[0][i]));
        // Divided by 2.0 to keep the half: for a sample of 4001 the target is 2000.5, and both
        // 2000 and 2001 are within the limit.
        worst = std::max(worst, std::abs(mixes[1][i] - mixes[0][i] / 2.0));
    }
    EXPECT_GT(loudest, 4000) << "the music was heard";
    EXPECT_LE(worst, 1.0) << "every sample halved, to rounding";
}

TEST(Volume, TheSongsPlayTheirMusicAndEffectsAtTheGrownUpsLevels) {
    for (const game::Song& song : game::kSongs) {
        Folder folder;
        writeRecord(folder.path, {{"musicVolume", 0.5}, {"effectsVolume", 0.2}});
        TestApp app({.documents = folder.path});
        app.bootToMenu();
        app.advance(1500);
        app.rt().scenes().gotoScene(song.scene, {.effect = pk::SceneEffect::slideLeft, .time = 500});
        std::string songDir = "/";  // appended, as "/" + a string trips GCC 12's overlap warning at -O3
        // With a slash on both sides, only files inside this song's folder match, not those of a
        // folder whose name merely begins or ends the same way.
        songDir.append(song.folder).append("/");  // the song's own sounds
        bool sung = false, effect = false;
        // Runs for at most 240 frames, 4 seconds of game time, and stops as soon as both music and
        // an effect were heard.
        for (int frame = 0; frame < 60 * 4 && !(sung && effect); ++frame) {
            app.advance(1000.0 / 60);
            for (int c = 1; c <= pk::Audio::kChannels; ++c) {
                const pk::ChannelInfo info = app.channel(c);
                if (!info.playing || info.file.find(songDir) == std::string::npos) continue;
                const bool music = info.bus == pk::AudioBus::music;
                // Channel 1 belongs to the song's music; its other sounds must be on the effects
                // bus.
                EXPECT_EQ(music, c == 1) << song.scene << " channel " << c << " " << info.file;
                // An upper limit and not an equality, because a sound may be fading or have a
                // lower volume of its own.
                EXPECT_LE(info.gain, music ? 0.5f : 0.2f) << song.scene << " " << info.file;
                (music ? sung : effect) = true;
            }
        }
        // Only the music is required. `effect` merely prolongs the search, since a song need not
        // play an effect in its first seconds.
        EXPECT_TRUE(sung) << song.scene;
    }
}
