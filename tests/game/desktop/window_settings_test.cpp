// The window's size, place and full screen come back as they were left; a settings file with
// anything else in it gives one line and the defaults.
#include "game/windowSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// A scratch directory that lives as long as the object and goes with everything in it. The process
// id keeps test programs running side by side apart, but two Folders alive in one process would
// share the path, and the first to go would empty the other.
struct Folder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pk-window-" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(dir); }
    ~Folder() { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed at the semicolon and a load straight
    // after sees all the bytes.
    void write(const std::string& bytes) { std::ofstream(dir / game::windowSettings::kFile) << bytes; }
};

}  // namespace

TEST(WindowSettings, WhatIsSavedComesBackAndNothingSavedGivesTheDefaults) {
    Folder f;
    // A missing file is the normal first start: defaults and no problem text.
    game::windowSettings::Loaded none = game::windowSettings::load(f.dir.string());
    EXPECT_TRUE(none.problem.empty());
    EXPECT_EQ(none.placement.width, 960);
    EXPECT_FALSE(none.placement.position);

    pk::WindowPlacement saved;
    // Each value differs from its default, so a field lost on the way shows up. The negative x
    // must survive too: a window on a screen left of the main one has one.
    saved.width = 1200, saved.height = 900, saved.position = SDL_Point{-40, 1500}, saved.fullscreen = true;
    ASSERT_TRUE(game::windowSettings::save(f.dir.string(), saved));
    const game::windowSettings::Loaded back = game::windowSettings::load(f.dir.string());
    EXPECT_TRUE(back.problem.empty());
    EXPECT_EQ(back.placement.width, 1200);
    EXPECT_EQ(back.placement.height, 900);
    ASSERT_TRUE(back.placement.position);
    EXPECT_EQ(back.placement.position->x, -40);
    EXPECT_EQ(back.placement.position->y, 1500);
    EXPECT_TRUE(back.placement.fullscreen);
}

TEST(WindowSettings, BadContentGivesOneLineAndTheDefaults) {
    // Besides broken syntax, the entries cover a wrong top-level type, a missing key, wrong value
    // types, a width that is too small, numbers beyond a 32-bit int, and an x without its y.
    const char* const bad[] = {
        "",
        "not json {",
        "[1, 2]",
        R"({"width": 1200, "height": 900})",
        R"({"width": "1200", "height": 900, "fullscreen": false})",
        R"({"width": 5, "height": 900, "fullscreen": false})",
        R"({"width": 1200, "height": 1e300, "fullscreen": false})",
        R"({"width": 1200, "height": 900, "fullscreen": "yes"})",
        R"({"width": 1200, "height": 900, "fullscreen": true, "x": 10})",
        R"({"width": 1200, "height": 900, "fullscreen": true, "x": 10, "y": 99999999999})",
    };
    for (const char* content : bad) {
        SCOPED_TRACE(content);
        Folder f;
        f.write(content);
        const game::windowSettings::Loaded loaded = game::windowSettings::load(f.dir.string());
        EXPECT_NE(loaded.problem.find("window.json"), std::string::npos);
        // Nothing is kept from a bad file: a sound 1200 x 900 beside a bad fullscreen still loads
        // as 960 x 640.
        EXPECT_EQ(loaded.placement.width, 960);
        EXPECT_EQ(loaded.placement.height, 640);
        EXPECT_FALSE(loaded.placement.fullscreen);
        EXPECT_FALSE(loaded.placement.position);
    }
    Folder f;
    // Something that exists but cannot be read as a file must be reported, unlike a file that is
    // absent.
    std::filesystem::create_directories(f.dir / game::windowSettings::kFile);  // a folder in its place
    EXPECT_FALSE(game::windowSettings::load(f.dir.string()).problem.empty());
}
