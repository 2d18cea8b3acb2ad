// Runs the generator on small source folders: determinism, incremental runs, broken sources,
// and the note-list and loop helpers the tracks rely on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "audio.h"
#include "music.h"
#include "test_support.h"
#include "voice.h"

namespace {

using namespace assetgen_test;

// Fixture tests write a source tree under a private temporary folder, run the generator executable
// on it through a shell, and judge the run by its exit status, its console text and the files it
// leaves. Running again into the same output folder exercises the up-to-date check, while a new
// folder name forces a full build. The later suites skip the executable and call the singing,
// note-list and loop functions in process.
const fs::path kAssets = ASSETS_DIR;

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("assetgen_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run leaves its folder behind and process ids come round again, so stale outputs
        // are cleared before they can count as up to date.
        fs::remove_all(root_);
        fs::create_directories(root_ / "src");
    }
    void TearDown() override { fs::remove_all(root_); }

    CommandResult generate(const std::string& out) {
        return runCommand(std::string(ASSETGEN_EXE) + " --src " + (root_ / "src").string() + " --out " +
                          (root_ / out).string() + " --jobs 2");
    }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / "src" / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the generator starts; an existing file is replaced.
        std::ofstream(root_ / "src" / rel) << text;
    }
    // A slice of the real sources: a trimmed sheet, an effect, a track with sung words and a font.
    void copyRealSubset() {
        const auto options = fs::copy_options::recursive;
        fs::create_directories(root_ / "src/menu/images");
        fs::copy(kAssets / "menu/images/menu", root_ / "src/menu/images/menu", options);
        fs::create_directories(root_ / "src/menu/sfx");
        fs::copy(kAssets / "menu/sfx/ding.sfx.json", root_ / "src/menu/sfx/ding.sfx.json");
        fs::copy(kAssets / "menu/sfx/4.track.json", root_ / "src/menu/sfx/4.track.json");
        fs::copy(kAssets / "font", root_ / "src/font", options);
        fs::copy(kAssets / "html", root_ / "src/html", options);
    }
    // Keyed by path relative to the output folder, so two trees compare equal whatever their roots
    // are called and in whatever order they are walked.
    std::map<std::string, std::string> tree(const std::string& out) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root_ / out)) {
            if (e.is_regular_file()) files[fs::relative(e.path(), root_ / out).string()] = readBytes(e.path());
        }
        return files;
    }

    fs::path root_;
};

TEST_F(Generator, TwoRunsGiveTheSameBytesAndASecondRunSkipsEverything) {
    copyRealSubset();
    const CommandResult first = generate("a");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(generate("b").status, 0);
    const auto a = tree("a"), b = tree("b");
    // Two empty trees are equal too; this floor gives the comparison below its meaning.
    EXPECT_GE(a.size(), 11u);
    EXPECT_TRUE(a == b) << "output differs between runs";

    const auto before = fs::last_write_time(root_ / "a/menu/images/menu.png");
    const CommandResult again = generate("a");
    // The leading space keeps "10 built" from passing.
    EXPECT_NE(again.output.find(" 0 built"), std::string::npos) << again.output;
    // An unchanged time shows the file was not even rewritten with the same bytes.
    EXPECT_EQ(fs::last_write_time(root_ / "a/menu/images/menu.png"), before);
}

TEST_F(Generator, RebuildsOnlyWhatChangedAndRemovesWhatWasDeleted) {
    write("sfx/beep.sfx.json", R"({"layers": [{"freq": 440, "length": 0.1}]})");
    write("sfx/boop.sfx.json", R"({"layers": [{"freq": 220, "length": 0.1}]})");
    write("data/skeleton.json", R"({"bones": []})");
    ASSERT_EQ(generate("out").status, 0);
    const std::string boop = readBytes(root_ / "out/sfx/boop.mp3");
    const auto boopTime = fs::last_write_time(root_ / "out/sfx/boop.mp3");
    EXPECT_EQ(readBytes(root_ / "out/data/skeleton.json"), R"({"bones": []})");

    write("sfx/boop.sfx.json", R"({"layers": [{"freq": 330, "length": 0.1}]})");
    fs::remove(root_ / "src/sfx/beep.sfx.json");
    const CommandResult r = generate("out");
    ASSERT_EQ(r.status, 0) << r.output;
    // Of three sources beep is gone, boop changed and skeleton.json stayed: one built, one up to
    // date.
    EXPECT_NE(r.output.find(" 1 built, 1 up to date"), std::string::npos) << r.output;
    EXPECT_NE(readBytes(root_ / "out/sfx/boop.mp3"), boop);
    EXPECT_NE(fs::last_write_time(root_ / "out/sfx/boop.mp3"), boopTime);
    EXPECT_FALSE(fs::exists(root_ / "out/sfx/beep.mp3")) << "output of a deleted source lingers";
}

TEST_F(Generator, ABrokenSourceFailsNamingTheFile) {
    const std::string frame = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64"/></svg>)";
    struct Case {
        std::string file, text, message;
    };
    // Each text has one fault. The sheet cases need a picture beside them: 64 x 64 cannot fit a 32
    // x 32 sheet, and a trim starting at 60 and 10 wide ends at 70, past the picture's 64.
    const std::vector<Case> cases = {
        {"bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"", "bad.svg"},
        {"nosize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)", "width and height"},
        {"tiny/sheet.json", R"({"size": [32, 32]})", "do not fit"},
        {"trim/sheet.json", R"({"frames": {"a": {"trim": [60, 0, 10, 10]}}})", "outside its picture"},
        {"song.track.json", R"({"parts": [{"notes": "C4:1 H4:1"}]})", "bad pitch"},
        {"zap.sfx.json", R"({"layers": [{"wave": "laser"}]})", "unknown wave"},
        {"broken.sfx.json", R"({"layers": [)", "invalid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(root_ / "src");
        write(c.file, c.text);
        if (c.file.find('/') != std::string::npos) write(fs::path(c.file).parent_path() / "a.svg", frame);
        const CommandResult r = generate("out");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(fs::path(c.file).filename().string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(SungWords, AWordComesOutTheSameWhateverWasSungBeforeIt) {
    const assetgen::SungWord bee{"bee", 392, 0.6};
    const std::vector<float> first = assetgen::singWord("slt", bee).samples;
    ASSERT_GT(first.size(), 1000u);
    EXPECT_GT(assetgen::singWord("slt", {"zebra crossing", 220, 1.2}).samples.size(), 1000u);
    // Exact equality after another word was sung in between: nothing may carry over in the voice.
    EXPECT_TRUE(assetgen::singWord("slt", bee).samples == first);
    EXPECT_THROW(assetgen::singWord("no such voice", bee), std::runtime_error);
    EXPECT_GT(assetgen::singWord("slt", {"aitch", 392, 0.6}).samples.size(), 1000u) << "respelt: said alone it has no vowel";
    EXPECT_THROW(assetgen::singWord("slt", {"Aitch", 392, 0.6}), std::runtime_error) << "no vowel to hold the note";
}

TEST(NoteLists, ParseRestsChordsAndRepeats) {
    const std::vector<assetgen::Note> notes = assetgen::parseNotes("r:1 C4+E4:0.5@100 | (G4:1/2 A4:1)*2");
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_TRUE(notes[0].keys.empty());
    EXPECT_EQ(notes[1].keys, (std::vector<int>{60, 64}));
    EXPECT_DOUBLE_EQ(notes[1].beat, 1.0);
    EXPECT_EQ(notes[1].velocity, 100);
    // The rest fills beat 0 to 1 and the chord runs to 1.5; G4 takes half a beat and A4 a whole
    // one, so the second pass starts at 3.0. The bar line takes no time.
    const double starts[] = {1.5, 2.0, 3.0, 3.5};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(notes[2 + i].beat, starts[i]) << i;

    // MIDI numbers, 12 * (octave + 1) + semitone: F#5 is 72 + 6 = 78. A bare number is taken as
    // the key itself.
    const std::map<std::string, int> pitches = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb3", 58}, {"C-1", 0}, {"36", 36}};
    for (const auto& [text, key] : pitches) EXPECT_EQ(assetgen::parsePitch(text), key) << text;

    // G#9 would be key 128, one past MIDI's last, and velocity 200 is likewise above 127.
    for (const std::string bad : {"C4", "C4:0", "X4:1", "(C4:1", "C4:1)", "C4:1@200", "G#9:1", "C4:abc"}) {
        EXPECT_THROW(assetgen::parseNotes(bad), std::invalid_argument) << bad;
    }
}

TEST(LoopTail, FoldsOntoTheStartSoTheLoopPlaysAsIfRepeated) {
    assetgen::Audio a;
    a.channels = 1;
    a.samples = {1, 2, 3, 4, 5, 6, 10, 20};  // a loop of 6 with a 2-frame tail
    // Frames 6 and 7 are added to 0 and 1, giving 1 + 10 and 2 + 20, and the samples are cut back
    // to 6.
    assetgen::foldTail(a, 6);
    EXPECT_EQ(a.samples, (std::vector<float>{11, 22, 3, 4, 5, 6}));
}

}  // namespace
