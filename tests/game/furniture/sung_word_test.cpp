// The word being sung, lit on the lyric line: against the word times the generator writes beside
// each track, as the state dump shows it, in all four songs, after a seek and after a stop.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/runtime/runtime.h"
#include "game/libs/lyrics.h"
#include "game/songs.h"
#include "tests/support/resources_without.h"
#include "tests/support/test_app.h"

namespace {

using nlohmann::json;
using testing_support::TestApp;

TEST(SungWord, IsFoundInTheShownWordItIsSungAs) {
    struct Case {
        const char* sung;
        const char* shown;
        bool in;
    };
    const Case cases[] = {
        {"bed", "BED!", true},         {"Five", "FIVE", true},       {"wards", "BACKWARDS,", true},
        {"bye", "BYE-BYE!", true},     {"a", "ALONG", true},         {"ay", "A", true},
        {"ee", "E", true},             {"you", "U", true},           {"you", "YOU,", true},
        {"double you", "W,", true},    {"you eff oh", "UFO", true},  {"ay", "ABC'S", true},
        {"sees", "ABC'S", true},       {"bee", "A", false},          {"march", "ANTS", false},
        {"one", "TWO", false},         {"you eff", "UFO", true},     {"double", "W,", false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::lyrics::sungIn(c.sung, c.shown), c.in) << c.sung << " / " << c.shown;
}

struct Word {
    std::string text;
    double start, end;
};

std::vector<Word> wordTimes(const std::string& track) {
    std::ifstream in(std::string(PK_RESOURCES_DIR) + "/" + track);
    const json j = json::parse(in);
    std::vector<Word> words;
    for (const json& w : j.at("words")) words.push_back({w.at("text"), w.at("start"), w.at("end")});
    return words;
}

// The word the times say is being sung at `ms`, or nullptr between words.
const Word* sungAt(const std::vector<Word>& words, double ms) {
    for (const Word& w : words)
        if (w.start <= ms && ms < w.end) return &w;
    return nullptr;
}

// What the state dump says of the lyric line and the track.
struct Seen {
    std::string text, lit;
    bool playing = false;
    double position = 0;
};

Seen seen(TestApp& app) {
    const json state = json::parse(app.rt().dumpState());
    Seen s;
    for (const json& o : state.at("objects")) {
        if (o.at("type") == "bitmapText") {
            s.text = o.at("text");
            s.lit = o.value("lit", "");
        }
    }
    const json& track = state.at("channels").at(0);
    s.playing = track.at("playing");
    s.position = track.at("position");
    return s;
}

void startSong(TestApp& app, int song) {
    app.bootToMenu();
    app.rt().scenes().gotoScene(game::kSongs[song - 1].scene);
    app.rt().step();
}

// Frame by frame until the track has played to `ms` (false if it does not get there).
bool playTo(TestApp& app, double ms, double maxWaitMs = 90000) {
    for (double waited = 0; waited < maxWaitMs; waited += pk::Runtime::kFrameMs) {
        const pk::ChannelInfo track = app.channel(1);
        if (track.playing && track.positionMs >= ms) return true;
        app.advance(pk::Runtime::kFrameMs);
    }
    return false;
}

// At a moment inside `word`, the dump lights the word the times say is sung there.
void expectLitAt(TestApp& app, const std::vector<Word>& words, const Word& word) {
    SCOPED_TRACE(word.text + " at " + std::to_string(int(word.start)) + " ms");
    ASSERT_TRUE(playTo(app, word.start + 0.4 * (word.end - word.start)));
    const Seen s = seen(app);
    const Word* sung = sungAt(words, s.position);
    ASSERT_TRUE(sung);
    EXPECT_FALSE(s.lit.empty()) << "nothing lit on \"" << s.text << "\" while \"" << sung->text << "\" is sung";
    EXPECT_TRUE(game::lyrics::sungIn(sung->text, s.lit)) << "\"" << s.lit << "\" lit while \"" << sung->text << "\" is sung";
    EXPECT_NE(s.text.find(s.lit), std::string::npos);
}

// Five words of at least 300 ms spread over the first `untilMs` of the track.
std::vector<Word> fiveMoments(const std::vector<Word>& words, double untilMs) {
    std::vector<Word> held;
    for (const Word& w : words)
        if (w.end - w.start >= 300 && w.end <= untilMs) held.push_back(w);
    std::vector<Word> picked;
    for (size_t k = 0; k < 5 && !held.empty(); ++k) picked.push_back(held[k * (held.size() - 1) / 4]);
    return picked;
}

TEST(LitWord, AtTwentyMomentsAcrossTheFourSongsTheLitWordIsTheOneBeingSung) {
    struct Song {
        int number;
        const char* words;
        double untilMs;
    };
    // Song 1 plays its first verse by itself; the others play on.
    constexpr Song songs[] = {{1, "song1/music/wheels.words.json", 14000}, {2, "song2/song.words.json", 60000},
                              {3, "song3/music/song.words.json", 60000}, {4, "song4/music/song.words.json", 60000}};
    static_assert(std::size(songs) == game::kSongs.size(), "a case for every song");
    for (const Song& song : songs) {
        SCOPED_TRACE("song " + std::to_string(song.number));
        TestApp app;
        startSong(app, song.number);
        const std::vector<Word> words = wordTimes(song.words);
        const std::vector<Word> moments = fiveMoments(words, song.untilMs);
        ASSERT_EQ(moments.size(), 5u);
        for (const Word& w : moments) expectLitAt(app, words, w);
    }
}

TEST(LitWord, FollowsTheRecordingAfterAVerseButtonSeeksIt) {
    TestApp app;
    startSong(app, 2);
    const std::vector<Word> words = wordTimes("song2/song.words.json");
    ASSERT_TRUE(playTo(app, 5000));
    app.tap((6.0f + 2) * 64, 30);  // verse 6
    const double after = app.channel(1).positionMs;
    EXPECT_GT(after, 60000) << "the button did not seek";
    int checked = 0;
    for (const Word& w : words) {
        if (w.start > after + 1500 && w.end - w.start >= 400 && checked < 3) {
            expectLitAt(app, words, w);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
}

TEST(LitWord, GoesOutWithAStop) {
    TestApp app;
    startSong(app, 1);
    const std::vector<Word> words = wordTimes("song1/music/wheels.words.json");
    ASSERT_TRUE(playTo(app, 100));
    EXPECT_EQ(seen(app).lit, "") << "lit before the singing starts";
    expectLitAt(app, words, words[4]);
    app.advance(1000);  // the stop button answers once the zoom-in is over
    const auto stop = app.find("stopButton");
    ASSERT_TRUE(stop && stop->visible);
    const pk::Bounds b = stop->contentBounds();
    app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    for (int frame = 0; frame < 120; ++frame) {
        app.rt().step();
        ASSERT_EQ(seen(app).lit, "") << "still lit " << frame << " frames after the stop";
    }
}

TEST(LitWordWithoutTimes, AMissingTimesFileLightsNothingAndSaysSo) {
    testing_support::ResourcesWithout resources({"song3/music/song.words.json"});
    TestApp app({.resources = resources.path()});
    app.bootToMenu();
    app.rt().scenes().gotoScene("song3Scene");
    app.advance(12000);
    const Seen s = seen(app);
    EXPECT_FALSE(s.text.empty()) << "the lines show as before";
    EXPECT_EQ(s.lit, "");
    EXPECT_TRUE(app.consoleHas("lyrics: no word times in")) << "the missing file is named on the console";
    EXPECT_TRUE(app.alerts().empty());
}

}  // namespace
