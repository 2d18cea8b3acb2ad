// Start-up as a parent or QA would notice it: the launch count, the saved record surviving bad
// files, the back key before any screen has taken it, and the hand-over on Android 4 and 5.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "game/globals.h"
#include "game/libs/dataSave.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;
using testing_support::TestAppOptions;

namespace {

// Parsing runs with exceptions off: a missing file comes back as null and malformed text as a
// discarded value. Neither equals an expected count, so a lost record shows up in the comparison.
nlohmann::json readRecord(const std::string& documents) {
    auto text = pk::readFile(documents + "/gamedata.json");
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// The process id keeps test programs running side by side out of each other's folders, and the tag
// separates the tests within one. The caller removes the folder when it is done.
std::string freshDocuments(const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("plinkaroo-startup-" + std::to_string(getpid()) + "-" + tag);
    // A run that ended early may have left a folder of the same name. An old gamedata.json in it
    // would raise the count, so it goes first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(StartUp, CountsLaunchesInAPlainRecord) {
    const std::string docs = freshDocuments("count");
    { TestApp app({.documents = docs}); }
    // The app is a temporary of its own block, so it is gone before the file is read. Comparing
    // the whole object also rejects any member besides runCount.
    EXPECT_EQ(readRecord(docs), nlohmann::json({{"runCount", 1}}));
    { TestApp app({.documents = docs}); }
    // Plain JSON, nothing appended.
    EXPECT_EQ(*pk::readFile(docs + "/gamedata.json"), R"({"runCount":2})");
    std::filesystem::remove_all(docs);
}

// Each case starts the app twice on one folder. The first start must give `expected`: 1 for a
// record that is refused or has no usable count, otherwise the stored count plus one. The second
// start must count on from there.
TEST(StartUp, UnreadableRecordIsReplacedAndCounted) {
    struct Case {
        const char* name;
        std::string bytes;
        nlohmann::json expected;
        const char* line;  // the console line's telling part; "" for none
    };
    // Valid JSON of 100000 bytes, well under the 1048576 limit, so only the depth rule can refuse
    // it.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // 2097152 bytes, twice the limit: the record around it parses well and holds runCount 7, yet
    // its size alone makes the count start again at 1.
    const std::string bigMember(2 << 20, 'x');
    // Records are refused as a whole, so the 7 beside the deep nesting is lost, while brackets
    // inside a string are no nesting and 7 becomes 8. Numbers count by value, not spelling: 1e1 is
    // 10 and gives 11. A count at or beyond the top of 64 unsigned bits stays at
    // 18446744073709551615.
    const std::vector<Case> cases = {
        {"empty", "", 1, "could not be read (not JSON)"},
        {"truncated", R"({"runCount": 4)", 1, "could not be read (not JSON)"},
        {"foreign", "hello, world", 1, "could not be read (not JSON)"},
        {"binary", std::string("\x00\xff\x13\x37", 4), 1, "could not be read (not JSON)"},
        {"array", "[1,2,3]", 1, "could not be read (not a JSON object)"},
        {"very large", std::string(3 << 20, '{'), 1, "more than the 1048576 a record may hold"},
        {"large but valid", R"({"runCount": 7, "other": ")" + bigMember + "\"}", 1, "more than the 1048576 a record may hold"},
        {"nested deep", R"({"runCount": 7, "other": )" + deep + "}", 1, "could not be read (nested more than 16 deep)"},
        {"deep at top", deep, 1, "could not be read (nested more than 16 deep)"},
        {"brackets in a text", R"({"runCount": 7, "other": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", 8, ""},
        {"no runCount", R"({"other": true})", 1, ""},
        {"good", R"({"runCount": 41})", 42, ""},
        {"decimal point", R"({"runCount": 5.0})", 6, ""},
        {"exponent", R"({"runCount": 1e1})", 11, ""},
        {"largest signed", R"({"runCount": 9223372036854775807})", 9223372036854775808ull, ""},
        {"top of the range", R"({"runCount": 18446744073709551615})", 18446744073709551615ull, ""},
        {"beyond the range", R"({"runCount": 1e30})", 18446744073709551615ull, ""},
        {"text", R"({"runCount": "many"})", 1, R"(runCount "many" is not a whole number)"},
        {"digits as text", R"({"runCount": "5"})", 1, R"(runCount "5" is not a whole number)"},
        {"fraction", R"({"runCount": 2.5})", 1, "runCount 2.5 is not a whole number"},
        {"negative", R"({"runCount": -3})", 1, "runCount -3 is not a whole number"},
        {"null", R"({"runCount": null})", 1, "runCount null is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string docs = freshDocuments("bad");
        // The stream is a temporary, flushed and closed at the end of this statement, so the app
        // finds all the bytes. Binary mode and the explicit length of 4 in the table keep the
        // leading zero byte.
        std::ofstream(docs + "/gamedata.json", std::ios::binary) << c.bytes;
        {
            TestApp app({.documents = docs});
            EXPECT_EQ(readRecord(docs)["runCount"], c.expected);
            EXPECT_EQ(game::shared().dataSave["runCount"], c.expected);
            const auto lines = app.console();
            // A bad record must be reported exactly once and a good one not at all, so the lines
            // are counted as well as searched for their text.
            const auto aboutRecord = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("saved record") != std::string::npos;
            });
            if (*c.line) {
                EXPECT_TRUE(app.consoleHas(c.line));
                EXPECT_EQ(aboutRecord, 1);
            } else {
                EXPECT_EQ(aboutRecord, 0);
            }
        }
        // Whatever was there, the next launch counts on from what was saved.
        const nlohmann::json saved = readRecord(docs);
        { TestApp app({.documents = docs}); }
        const nlohmann::json next = readRecord(docs);
        // Most expected values are plain ints in the table; reading them as unsigned 64 bits lets
        // the largest count fit too.
        const uint64_t count = c.expected.get<uint64_t>();
        // At the top the count stands still, since adding one would wrap it to 0.
        EXPECT_EQ(next["runCount"], count == 18446744073709551615ull ? count : count + 1);
        // With the count taken out of both copies, whatever else the first launch saved must come
        // through the second unchanged.
        nlohmann::json othersBefore = saved, othersAfter = next;
        othersBefore.erase("runCount");
        othersAfter.erase("runCount");
        EXPECT_EQ(othersAfter, othersBefore);
        std::filesystem::remove_all(docs);
    }
}

TEST(StartUp, OtherMembersSurviveTheCount) {
    const std::string docs = freshDocuments("members");
    // With the count already at its maximum, the record should be the same before and after the
    // launch, so one comparison covers every member, the nested one included.
    std::ofstream(docs + "/gamedata.json") << R"({"runCount": 18446744073709551615, "later": {"volume": 0.5}})";
    { TestApp app({.documents = docs}); }
    EXPECT_EQ(readRecord(docs), nlohmann::json::parse(R"({"runCount": 18446744073709551615, "later": {"volume": 0.5}})"));
    std::filesystem::remove_all(docs);
}

// Opening a fifo for reading waits for a writer, and /dev/zero never ends, so a start-up that
// simply read the name would hang here instead of failing.
TEST(StartUp, RecordThatIsNoRegularFileIsLeftUnread) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const std::string& record)> make;
        const char* line;
    };
    // The sparse file has a length of 2147483648 bytes but takes almost no disk space. The comma
    // expression creates it empty first, because resize_file needs an existing file, and then
    // yields its path.
    const std::vector<Case> cases = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a fifo, not a file"},
        {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is a character device, not a file"},
        {"huge sparse file", [](const std::string& p) { fs::resize_file((std::ofstream(p), p), 2ull << 30); },
         "2147483648 bytes, more than the 1048576 a record may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string docs = freshDocuments("special");
        const std::string record = docs + "/gamedata.json";
        c.make(record);
        {
            TestApp app({.documents = docs});
            EXPECT_TRUE(app.consoleHas(c.line));
            // An unread record counts as none, so this is launch 1, and the app must still get as
            // far as the menu.
            EXPECT_EQ(game::shared().dataSave["runCount"], 1);
            app.bootToMenu();
            EXPECT_EQ(app.scene(), "menuScene");
        }
        // A new record took the name; the link's target was never written.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
        EXPECT_EQ(readRecord(docs)["runCount"], 1);
        { TestApp app({.documents = docs}); }
        EXPECT_EQ(readRecord(docs)["runCount"], 2);
        fs::remove_all(docs);
    }
}

// Two things are planted where the temporary file goes: a link to a file outside the record, then
// a fifo. Both launches must save a proper record all the same.
TEST(StartUp, SavingNeverWritesThroughWhatLiesUnderTheTemporaryName) {
    namespace fs = std::filesystem;
    const std::string docs = freshDocuments("temp");
    const std::string outside = docs + "/outside.txt";
    std::ofstream(outside) << "keep me";
    // Opening this name for writing in the usual way would follow the link and truncate
    // outside.txt.
    fs::create_symlink(outside, docs + "/gamedata.json.tmp");
    { TestApp app({.documents = docs}); }
    EXPECT_EQ(*pk::readFile(outside), "keep me");
    // symlink_status looks at the name itself. Following links would let a record that is merely a
    // link to outside.txt pass as a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(docs + "/gamedata.json")));
    EXPECT_EQ(readRecord(docs)["runCount"], 1);

    // mkfifo fails if the name exists, even as a link, so this also proves that the first launch
    // left no temporary file behind. Opening a fifo for writing without a reader would block.
    ASSERT_EQ(mkfifo((docs + "/gamedata.json.tmp").c_str(), 0600), 0);
    { TestApp app({.documents = docs}); }
    EXPECT_EQ(readRecord(docs)["runCount"], 2);
    fs::remove_all(docs);
}

TEST(StartUp, ReadOnlyDocumentsStillStart) {
    const std::string docs = freshDocuments("readonly");
    std::filesystem::permissions(docs, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root can write in spite of the missing write permission, and then the test would prove
    // nothing; the probe file finds that out.
    if (std::ofstream(docs + "/probe").good()) GTEST_SKIP() << "running as a user that ignores permissions";
    TestApp app({.documents = docs});
    app.bootToMenu();
    EXPECT_EQ(app.scene(), "menuScene");
    // The count lives on in memory even though it could not be saved.
    EXPECT_EQ(game::shared().dataSave["runCount"], 1);
    // Entries can only be deleted from a folder that is writable, so the permissions come back
    // before the clean-up.
    std::filesystem::permissions(docs, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(docs);
}

TEST(DataSave, ScrambledRecordRoundTripsWithATail) {
    TestApp app;
    game::dataSave::isEncrypted = std::nullopt;  // unset means scrambled
    // The tilde (126) and the space (32) are the two ends of the printable range, so the round
    // trip crosses both.
    const nlohmann::json table = {{"runCount", 3}, {"name", "~ edge ~"}};
    ASSERT_TRUE(game::dataSave::saveTable(table, "s.json"));
    const std::string onDisk = *pk::readFile(app.documents() + "/s.json");
    // Scrambling swaps characters one for one, so the file is longer than the plain text by
    // exactly the tail.
    EXPECT_EQ(onDisk.size(), table.dump().size() + game::dataSave::kTailLength);
    // Without this check, plain text with a tail appended would pass the size check.
    EXPECT_NE(onDisk.substr(0, table.dump().size()), table.dump());
    EXPECT_EQ(game::dataSave::loadTable("s.json"), table);
    // The flag outlives the app object, so the unset state must not carry over to tests that run
    // later in the same process.
    game::dataSave::isEncrypted = false;
}

TEST(DataSave, ScrambleWrapsAroundThePrintableRing) {
    TestApp app;
    // Every printable character survives a round trip, including both ends of the ring.
    std::string all;
    for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
    const std::string s = game::dataSave::scramble(all);
    // Checked apart from the round trip: a shift that ran past 126 could still be undone by its
    // inverse, yet would put unprintable bytes in the file.
    for (char c : s) EXPECT_TRUE(c >= 32 && c <= 126);
    EXPECT_EQ(game::dataSave::unscramble(s), all);
}

TEST(DataSave, UnwritableFolderReportsFailure) {
    TestApp app;
    // The folder does not exist, so the write fails even for root, which a permission check could
    // not ensure.
    EXPECT_FALSE(game::dataSave::saveTable({{"runCount", 1}}, "x.json", "/nonexistent/folder"));
    EXPECT_TRUE(app.consoleHas("saved record x.json could not be written"));
}

TEST(DataSave, NeverWritesARecordItWouldRefuseToRead) {
    TestApp app;
    // The braces, names, quotes and the 1 add 25 bytes to the 1048576 of the text, which gives the
    // 1048601 in the message.
    const nlohmann::json big = {{"runCount", 1}, {"other", std::string(1 << 20, 'x')}};
    EXPECT_FALSE(game::dataSave::saveTable(big, "big.json"));
    EXPECT_TRUE(app.consoleHas("saved record big.json not written: 1048601 bytes, more than the 1048576"));
    EXPECT_FALSE(pk::fileExists(app.documents() + "/big.json"));
}

TEST(StartUp, GoesThroughLoadingToMenu) {
    TestApp app;
    app.advance(100);
    EXPECT_EQ(app.scene(), "loadingScene");
    ASSERT_NE(app.find("loadingText"), nullptr);
    EXPECT_EQ(app.find("loadingText")->textValue(), "loading...");
    app.advance(300);
    EXPECT_EQ(app.scene(), "menuScene");
    // The loading scene removed itself.
    EXPECT_EQ(app.rt().scenes().scene("loadingScene"), nullptr);
}

// --resources build/resources, as one types it: a folder named from the working directory finds
// every picture, the particles' too (their paths come back with the folder in front).
TEST(StartUp, AResourceFolderNamedRelativelyFindsEveryPicture) {
    const std::string relative = std::filesystem::relative(PK_RESOURCES_DIR).string();
    // A precondition of the test: with an absolute path it would pass without trying a relative
    // one.
    ASSERT_FALSE(relative.empty() || relative[0] == '/') << relative;
    TestApp app({.resources = relative});
    app.bootToMenu();
    app.rt().scenes().gotoScene("song4Scene");
    app.advance(2000);
    ASSERT_EQ(app.scene(), "song4Scene");
    // A missing line proves something only once the scene has really been entered, hence the
    // assertion on its name before this.
    EXPECT_FALSE(app.consoleHas("image not loaded")) << "a picture was looked for in the wrong place";
}

TEST(StartUp, BackKeyBeforeAnyCallbackDoesNothingButIsConsumed) {
    TestApp app;
    app.pressBack();
    // Handled means the platform does not act on the key itself, so the app stays open although no
    // screen has taken it.
    EXPECT_TRUE(app.rt().input().lastKeyHandled());
    EXPECT_FALSE(app.rt().closeRequested());
}

TEST(StartUp, AppleBuildHasNoBackKeyListener) {
    TestApp app({.platform = "apple"});
    app.pressBack();
    EXPECT_FALSE(app.rt().input().lastKeyHandled());
}

TEST(StartUp, OlderAndroidWaitsForTheFirstResizeOrTwoSeconds) {
    {
        TestApp app({.platform = "google", .device = true, .osVersion = "5.1"});
        app.advance(1000);
        EXPECT_EQ(app.scene(), "");
        EXPECT_TRUE(app.consoleHas("system UI: immersiveSticky"));
        app.rt().resize(1136, 640);
        app.advance(20);
        EXPECT_EQ(app.scene(), "loadingScene");
        // Geometry was taken after the resize.
        EXPECT_FLOAT_EQ(game::globals().physicalWidth, 1136);
    }
    {
        // No resize comes this time, so only the clock can hand over: not yet after 1950 ms, but
        // done 40 ms later.
        TestApp app({.platform = "google", .device = true, .osVersion = "4.4"});
        app.advance(1950);
        EXPECT_EQ(app.scene(), "");
        app.advance(40);
        EXPECT_EQ(app.scene(), "loadingScene");
    }
    {
        TestApp app({.platform = "samsung", .device = true, .osVersion = "10"});
        // No time has been advanced: this newer system starts loading at once, without waiting for
        // a resize.
        EXPECT_EQ(app.scene(), "loadingScene");
        EXPECT_TRUE(app.consoleHas("system UI: lowProfile"));
    }
}

TEST(StartUp, ReimmersionRestartsOnEveryResizeOfABurst) {
    TestApp app({.platform = "google", .device = true, .osVersion = "5.0"});
    app.rt().resize(960, 640);  // the first resize hands over
    app.advance(50);
    auto immersions = [&] {
        int n = 0;
        for (const auto& l : app.console()) n += l == "system UI: immersiveSticky";
        return n;
    };
    // Taken after the hand-over, so that immersions made during start-up do not count.
    const int before = immersions();
    // Resizes come 600 ms apart, and each must cancel the wait before it. A wait left running from
    // the first would end within these 1800 ms and show up in the next check.
    for (int i = 0; i < 3; ++i) {
        app.rt().resize(960, 640);
        app.advance(600);
    }
    EXPECT_EQ(immersions(), before);
    // 600 + 450 = 1050 ms after the last resize, the wait is over, and the whole burst has led to
    // a single immersion.
    app.advance(450);
    EXPECT_EQ(immersions(), before + 1);
    // Geometry follows the screen after the hand-over too.
    app.rt().resize(1136, 640);
    // No frame runs in between: the resize call itself updates the geometry.
    EXPECT_FLOAT_EQ(game::globals().physicalWidth, 1136);
}

TEST(StartUp, DeviceRunsSwallowUnhandledErrors) {
    TestApp app({.device = true});
    // The error is thrown inside a timer callback, so it surfaces during advance, which must
    // return normally for the test to go on.
    app.rt().timers().after(10, [] { throw std::runtime_error("boom"); });
    app.advance(50);
    EXPECT_TRUE(app.consoleHas("UNHANDLED ERROR: boom"));
    app.bootToMenu();
    EXPECT_EQ(app.scene(), "menuScene");
}

TEST(StartUp, SimulatorScreenshotKeysSaveNamedFiles) {
    TestApp app;
    app.advance(1000);
    app.key("s");
    app.key("j");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(app.documents())) names.push_back(e.path().filename());
    // The middle of the name is left open; only the screen size in front and the ending are
    // checked. The length test comes before compare because the subtraction is unsigned: a
    // 1-character name minus 5 for ".jpeg" would wrap to a huge position and compare would throw.
    auto has = [&](const std::string& ending) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return n.rfind("960x640_", 0) == 0 && n.size() > ending.size() &&
                   n.compare(n.size() - ending.size(), ending.size(), ending) == 0;
        });
    };
    EXPECT_TRUE(has(".png"));
    EXPECT_TRUE(has(".jpeg"));
}
