// Colour tweens, firstToUpper and emitters from description files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/display/shapes.h"
#include "game/libs/colortransition.h"
#include "game/libs/particleDesigner.h"
#include "game/libs/utils.h"
#include "tests/game/furniture/support.h"

namespace furniture_test {

namespace ct = game::colortransition;

// Halfway through, red has gone from 1 to about 0.5, and 0.03 of tolerance allows for 30 ms of
// frame timing. Blue runs from 1 to 1, so it can be compared exactly.
TEST(ColorTransition, CancelledHalfWayKeepsItsLastTintInTheRecord) {
    Furniture app;
    auto rect = pk::newRect(app.layer.get(), 100, 100, 50, 50);
    auto tween = ct::colorTransition(rect, {1, 1, 1}, {0, 0, 1}, 1000);
    app.advance(500);
    app.rt().transitions().cancel(tween);
    const auto rec = ct::record(*rect);
    ASSERT_TRUE(rec);
    EXPECT_NEAR(rec->rCol, 0.5f, 0.03f);
    EXPECT_EQ(rec->bCol, 1);
    // Runs past the time the tween would have ended, so a tween that survived the cancel would
    // show up as a changed record.
    app.advance(1000);
    const auto after = ct::record(*rect);
    EXPECT_EQ(after->rCol, rec->rCol);
    // The record must match what is really painted, not merely stay constant.
    EXPECT_EQ(rect->fill.from.r, rec->rCol);
    EXPECT_EQ(rect->fill.from.g, rec->gCol);
}

TEST(ColorTransition, EndsAtTheTargetForTimeZeroOrNoChange) {
    struct Case {
        const char* what;
        ct::Rgb from, to;
        double time;
    };
    const Case cases[] = {
        {"time 0", {1, 1, 1}, {0.2f, 0.4f, 0.6f}, 0},
        {"from equals to", {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}, 300},
        {"with delay and ease", {0, 0, 0}, {0.2f, 0.4f, 0.6f}, 300},
    };
    // Every case gets the same ease and 100 ms delay, so the slowest ends at 100 + 300 = 400 ms,
    // well within the 600 ms advanced.
    for (const Case& c : cases) {
        Furniture app;
        auto rect = pk::newRect(app.layer.get(), 100, 100, 50, 50);
        bool done = false;
        ct::colorTransition(rect, c.from, c.to, c.time, {pk::Ease::outQuad, 100, [&] { done = true; }});
        app.advance(600);
        EXPECT_TRUE(done) << c.what;
        const auto rec = ct::record(*rect);
        ASSERT_TRUE(rec) << c.what;
        // EXPECT_FLOAT_EQ allows only rounding error, so the tween has to land on the target
        // itself and not on the last eased step before it.
        EXPECT_FLOAT_EQ(rec->rCol, 0.2f) << c.what;
        EXPECT_FLOAT_EQ(rec->gCol, 0.4f) << c.what;
        EXPECT_FLOAT_EQ(rec->bCol, 0.6f) << c.what;
    }
}

// Code waiting on onComplete must not hang because the object has no fill: the callback still
// comes, but no record is made.
TEST(ColorTransition, AnObjectThatCannotBeTintedIsLeftAloneButTheTweenEnds) {
    Furniture app;
    auto group = pk::newGroup(app.layer.get());
    bool done = false;
    ct::colorTransition(group, {1, 1, 1}, {0, 0, 0}, 100, {.onComplete = [&] { done = true; }});
    app.advance(200);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ct::record(*group));
}

// Only a lower-case first letter changes; a digit, a leading space and the empty string come back
// as they were.
TEST(Utils, FirstToUpper) {
    const std::pair<const char*, const char*> cases[] = {
        {"google", "Google"}, {"Apple", "Apple"}, {"1abc", "1abc"}, {" abc", " abc"}, {"", ""}, {"z", "Z"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(game::utils::firstToUpper(in), out) << in;
}

TEST(ParticleDesigner, MissingOrCorruptFilesGiveOneLineAndAnEmitterThatShowsNothing) {
    Furniture app;
    const auto dir = std::filesystem::temp_directory_path() / ("pk-designer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "corrupt.json") << "{\"maxParticles\": 10,";
    std::ofstream(dir / "list.json") << "[1, 2]";
    // Three ways to fail: none.json is never written, corrupt.json breaks off after a comma, and
    // list.json parses but holds an array where an object is needed.
    for (const char* file : {"none.json", "corrupt.json", "list.json"}) {
        // Counting from here and comparing after 500 ms means that a message repeated on each
        // frame fails as surely as a missing one.
        const size_t before = app.console().size();
        auto e = game::particleDesigner::newEmitter(file, dir.string());
        ASSERT_NE(e, nullptr);
        app.layer->insert(e);
        app.advance(500);
        EXPECT_EQ(e->liveParticles(), 0) << file;
        const auto lines = app.console();
        ASSERT_EQ(lines.size(), before + 1) << file;
        EXPECT_NE(lines.back().find(file), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

TEST(ParticleDesigner, AGoodFileGivesARunningEmitterWithItsTexture) {
    Furniture app;
    const auto dir = std::filesystem::temp_directory_path() / ("pk-designer-ok-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Borrows a real picture under the name the description uses; overwriting copes with a
    // directory left behind by an earlier run.
    std::filesystem::copy_file(app.rt().resourcePath("menu/images/menu.png"), dir / "dot.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "puff.json") << R"({"maxParticles": 30, "particleLifespan": 1, "duration": -1,
        "speed": 50, "startParticleSize": 8, "finishParticleSize": 2, "startColorAlpha": 1,
        "textureFileName": "dot.png"})";
    auto e = game::particleDesigner::newEmitter("puff.json", dir.string());
    app.layer->insert(e);
    app.advance(500);
    // 30 particles with a life of 1 s means 30 births a second, so 15 after 500 ms, with none old
    // enough to have died. The 1 allows for frame timing.
    EXPECT_NEAR(e->liveParticles(), 15, 1);
    EXPECT_FALSE(app.consoleHas("image not loaded"));
    std::filesystem::remove_all(dir);
}

}  // namespace furniture_test
