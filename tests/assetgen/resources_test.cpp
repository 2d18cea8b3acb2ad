// Checks the generated resource folder the way the app will read it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>

#include "audio.h"
#include "loudness.h"
#include "test_support.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

using namespace assetgen_test;
using nlohmann::json;

// Reads the generated folder without changing it, so the generator must have run first. Picture
// sizes come from image headers, sheet and font descriptors from their JSON, and sounds go through
// decodeMp3() and asAudio() into the generator's own loudness meters. Expected values come from
// the tables here or, for the loudness of each sound, from the recipes under ASSETS_DIR. Since
// those meters also belong to the generator, a second reading by ffmpeg checks them on a few
// files.
const fs::path kResources = PK_RESOURCES_DIR;

struct ImageSize {
    int width = 0, height = 0;
};

// Reads the header and decodes no pixels. A missing file arrives here as empty bytes and gives
// nullopt, as an unreadable one does.
std::optional<ImageSize> imageSize(const fs::path& file) {
    const std::string bytes = readBytes(file);
    ImageSize s;
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &s.width, &s.height, &channels)) {
        return std::nullopt;
    }
    return s;
}

json loadJson(const fs::path& file) { return json::parse(readBytes(file)); }

struct ExpectedFrame {
    std::string name;
    int width, height;
    bool trimmed = false;  // every trimmed frame here is kept 3 px in from a picture 6 px larger
};

struct ExpectedSheet {
    std::string path;
    int width, height;
    std::vector<ExpectedFrame> frames;  // in alphabetical order
};

// The order of the frames is part of the check, since a frame's number is its place in the list.
// Adding or renaming a picture shifts the numbers after it.
const std::vector<ExpectedSheet> kSheets = {
    {"menu/images/menu", 764, 1013,
     {{"1", 379, 393}, {"2", 379, 393}, {"3", 379, 393}, {"4", 379, 393}, {"hold3seconds", 237, 26},
      {"hold3seconds-dot", 8, 10}, {"holdtoquit", 237, 26}, {"home", 58, 58, true}, {"homeover", 58, 58, true},
      {"play", 75, 75},
      {"playover", 75, 75}, {"stop", 75, 75}, {"stopover", 75, 75}, {"title", 750, 117}}},
    {"images/parent", 990, 355,
     {{"close", 77, 80}, {"knob", 46, 48}, {"mail", 117, 120}, {"moregames", 117, 120}, {"muted", 60, 62},
      {"rating", 117, 120}, {"sound", 60, 62}}},
};

TEST(Sheets, DescriptorsListTheFramesWithTheirSizesAndTrimming) {
    for (const ExpectedSheet& expected : kSheets) {
        SCOPED_TRACE(expected.path);
        const json d = loadJson(kResources / (expected.path + ".json"));
        const json& sheet = d.at("sheet");
        EXPECT_EQ(sheet.at("sheetContentWidth"), expected.width);
        EXPECT_EQ(sheet.at("sheetContentHeight"), expected.height);
        const auto image = imageSize(kResources / (expected.path + ".png"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, expected.width);
        EXPECT_EQ(image->height, expected.height);

        const json& frames = sheet.at("frames");
        ASSERT_EQ(frames.size(), expected.frames.size());
        ASSERT_EQ(d.at("frameIndex").size(), expected.frames.size());
        for (std::size_t i = 0; i < expected.frames.size(); ++i) {
            const ExpectedFrame& e = expected.frames[i];
            SCOPED_TRACE(e.name);
            // On a const json, operator[] with an absent key is undefined, so its presence is
            // settled first.
            ASSERT_TRUE(d["frameIndex"].contains(e.name));
            // Numbers start at 1 and the array at 0: "play" is at i = 9 and must have number 10.
            EXPECT_EQ(d["frameIndex"][e.name], i + 1) << "frames are numbered in alphabetical order";
            const json& f = frames[i];
            EXPECT_EQ(f.at("width"), e.width);
            EXPECT_EQ(f.at("height"), e.height);
            EXPECT_GE(f.at("x").get<int>(), 0);
            EXPECT_GE(f.at("y").get<int>(), 0);
            EXPECT_LE(f["x"].get<int>() + e.width, expected.width);
            EXPECT_LE(f["y"].get<int>() + e.height, expected.height);
            // An untrimmed frame must carry no sourceX. The trimmed "home" is 58 wide, cut from 58
            // + 6 = 64, with 3 px gone on each side.
            EXPECT_EQ(f.contains("sourceX"), e.trimmed);
            if (e.trimmed) {
                EXPECT_EQ(f.at("sourceX"), 3);
                EXPECT_EQ(f.at("sourceY"), 3);
                EXPECT_EQ(f.at("sourceWidth"), e.width + 6);
                EXPECT_EQ(f.at("sourceHeight"), e.height + 6);
            }
        }
        for (std::size_t a = 0; a < frames.size(); ++a) {
            for (std::size_t b = a + 1; b < frames.size(); ++b) {
                const json &p = frames[a], &q = frames[b];
                // Two rectangles are apart when one ends where the other begins or earlier, across
                // or down. Shared edges are allowed: x 0 with width 75 and x 75 do not overlap.
                const bool apart = p["x"].get<int>() + p["width"].get<int>() <= q["x"].get<int>() ||
                                   q["x"].get<int>() + q["width"].get<int>() <= p["x"].get<int>() ||
                                   p["y"].get<int>() + p["height"].get<int>() <= q["y"].get<int>() ||
                                   q["y"].get<int>() + q["height"].get<int>() <= p["y"].get<int>();
                EXPECT_TRUE(apart) << "frames " << a + 1 << " and " << b + 1 << " overlap";
            }
        }
    }
}

TEST(Images, EveryImageHasATwinOfExactlyTwiceItsSize) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
        const fs::path& p = entry.path();
        const std::string ext = p.extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        const std::string stem = p.stem().string();
        SCOPED_TRACE(p.string());
        // A twin is checked just for its base, by dropping the three characters of "@2x"; its size
        // is compared when the walk reaches the base.
        if (stem.ends_with("@2x")) {
            EXPECT_TRUE(fs::exists(p.parent_path() / (stem.substr(0, stem.size() - 3) + ext))) << "twin without a base";
            continue;
        }
        const auto base = imageSize(p);
        const auto twin = imageSize(p.parent_path() / (stem + "@2x" + ext));
        ASSERT_TRUE(base);
        ASSERT_TRUE(twin) << "missing or unreadable @2x twin";
        EXPECT_EQ(twin->width, base->width * 2);
        EXPECT_EQ(twin->height, base->height * 2);
        ++checked;
    }
    EXPECT_GE(checked, 4);  // menu, parent, the panel and the font at least
}

TEST(Images, ParentsPanelIsWideEnoughForTheWebView) {
    // Drawn at 0.73, the panel must hold the 600 x 400 page and the links above it.
    const auto panel = imageSize(kResources / "images/parents/bg.png");
    ASSERT_TRUE(panel);
    // At least 1042 x 768 pixels: 760 / 0.73 is 1041.1 and 560 / 0.73 is 767.1.
    EXPECT_GE(panel->width * 0.73, 760);
    EXPECT_GE(panel->height * 0.73, 560);
}

TEST(LyricsFont, HasEveryGlyphOfTheOrderAtAboutAHundredPixels) {
    // Lower case has just a, o and u. With the 57 characters here and the blank, the font must
    // hold exactly 58 glyphs.
    const std::string order = "0123456789AaBCDEFGHIJKLMNOoPQRSTUuVWXYZ'*@():,$.!-%+?;#/_";
    const json d = loadJson(kResources / "font/SmokyGlass_Big_Blue.json");
    const auto image = imageSize(kResources / "font/SmokyGlass_Big_Blue.png");
    ASSERT_TRUE(image);
    const int lineHeight = d.at("lineHeight");
    const int base = d.at("base");
    EXPECT_GT(base, 0);
    EXPECT_LT(base, lineHeight);
    const json& glyphs = d.at("glyphs");
    EXPECT_EQ(glyphs.size(), order.size() + 1) << "every glyph of the order and the blank";
    for (const char c : order) {
        const std::string key(1, c);
        SCOPED_TRACE("glyph " + key);
        ASSERT_TRUE(glyphs.contains(key));
        const json& g = glyphs[key];
        EXPECT_GE(g.at("x").get<int>(), 0);
        EXPECT_GE(g.at("y").get<int>(), 0);
        EXPECT_LE(g["x"].get<int>() + g.at("width").get<int>(), image->width);
        EXPECT_LE(g["y"].get<int>() + g.at("height").get<int>(), image->height);
        EXPECT_GT(g.at("xadvance").get<int>(), 0);
        EXPECT_GE(g.at("yoffset").get<int>(), 0);
        EXPECT_LE(g["yoffset"].get<int>() + g["height"].get<int>(), lineHeight);
        // The casts matter because isupper and isdigit are undefined for a negative char.
        // Punctuation and the three small letters are exempt from the height range.
        if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) {
            EXPECT_GE(g["height"].get<int>(), 85);
            EXPECT_LE(g["height"].get<int>(), 120);
        }
    }
    // The blank: nothing to draw, and wide enough beside these capitals to read as a gap.
    ASSERT_TRUE(glyphs.contains(" "));
    EXPECT_EQ(glyphs[" "].at("width").get<int>(), 0);
    double capitals = 0;
    for (char c = 'A'; c <= 'Z'; ++c) capitals += glyphs[std::string(1, c)].at("xadvance").get<int>() / 26.0;
    EXPECT_GE(glyphs[" "].at("xadvance").get<int>(), 0.4 * capitals);
}

struct ExpectedSound {
    std::string path;
    double minSeconds, maxSeconds;
    bool music;
};

const std::vector<ExpectedSound> kSounds = {
    {"menu/sfx/button-press.mp3", 0.03, 0.4, false}, {"menu/sfx/button-release.mp3", 0.03, 0.4, false},
    {"menu/sfx/start.mp3", 0.2, 1.5, false},         {"menu/sfx/ding.mp3", 0.3, 2.5, false},
    {"menu/sfx/fall.mp3", 0.5, 2.5, false},          {"menu/sfx/1.mp3", 2.0, 8.0, true},
    {"menu/sfx/2.mp3", 2.0, 8.0, true},              {"menu/sfx/3.mp3", 2.0, 8.0, true},
    {"menu/sfx/4.mp3", 2.0, 8.0, true},              {"menu/music/main.mp3", 60.0, 120.0, true},
};

// Sets up libmpg123 once, before the first test of the suite makes a decoder. Tests that call
// decodeMp3() belong in this fixture.
class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mpg123_init(); }
};

// Keeps the interleaved layout. The rate is not passed on; decodeMp3() asks for 44100 whatever the
// file.
assetgen::Audio asAudio(const Decoded& d) {
    assetgen::Audio a;
    a.channels = d.channels;
    a.samples = d.samples;
    return a;
}

TEST_F(Sounds, DecodeAtTheRightRateAndLength) {
    for (const ExpectedSound& e : kSounds) {
        SCOPED_TRACE(e.path);
        const Decoded d = decodeMp3(kResources / e.path);
        ASSERT_TRUE(d.ok) << "does not decode";
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, e.music ? 2 : 1);
        EXPECT_GE(d.seconds(), e.minSeconds);
        EXPECT_LE(d.seconds(), e.maxSeconds);
    }
}

// Every sound the generator makes, with the loudness its recipe asks for.
struct MadeFile {
    fs::path mp3;
    double targetLufs;
    bool effect;  // played by a scene's effect bank, from an sfx folder
};

std::vector<MadeFile> everySound() {
    std::vector<MadeFile> out;
    const fs::path assets = ASSETS_DIR;
    // Walks the recipes and not the output, so a sound that was never generated turns up as a file
    // that does not decode.
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        const std::string name = entry.path().filename().string();
        const bool track = name.ends_with(".track.json"), effect = name.ends_with(".sfx.json");
        if (!track && !effect) continue;
        const json recipe = loadJson(entry.path());
        const fs::path rel = fs::relative(entry.path(), assets);
        // The lengths of ".track.json" and ".sfx.json", so "4.track.json" becomes "4.mp3".
        const std::string stem = name.substr(0, name.size() - (track ? 11 : 9));
        // A recipe with no loudness of its own is held to -16 as a track and -20 as an effect. The
        // effect flag goes by folder, so a track recipe in an sfx folder takes the track default
        // yet counts as an effect.
        out.push_back({kResources / rel.parent_path() / (stem + ".mp3"), recipe.value("loudness", track ? -16.0 : -20.0),
                       rel.parent_path().filename() == "sfx"});
    }
    return out;
}

TEST_F(Sounds, EveryTrackAndEffectIsAtItsLoudnessWithTruePeaksUnderTheCeiling) {
    const std::vector<MadeFile> sounds = everySound();
    EXPECT_GT(sounds.size(), 300u);
    for (const MadeFile& m : sounds) {
        SCOPED_TRACE(m.mp3.string());
        const Decoded d = decodeMp3(m.mp3);
        ASSERT_TRUE(d.ok);
        const assetgen::Audio a = asAudio(d);
        // Sounds from an sfx folder may be 1 LU off, others half that: a target of -16 allows -17
        // to -15, or -16.5 to -15.5.
        EXPECT_NEAR(assetgen::integratedLoudness(a), m.targetLufs, m.effect ? 1.0 : 0.5);
        EXPECT_LE(assetgen::truePeakDb(a), -1.5);
    }
}

// Prints "LUFS dBTP" as ffmpeg's own R128 meter reads the file.
std::pair<double, double> ffmpegReading(const fs::path& file) {
    // ffmpeg decodes to the null output, so no file is written; its report goes to stderr, which
    // runCommand() merges into the output. The quotes let the path hold spaces.
    const CommandResult r = runCommand("ffmpeg -hide_banner -nostats -i '" + file.string() +
                                       "' -af ebur128=peak=true -f null -");
    const std::regex integrated(R"(I:\s+(-?[0-9.]+) LUFS)"), peak(R"(Peak:\s+(-?[0-9.]+) dBFS)");
    std::smatch i, p;
    // The filter also logs running values while it works, so the search starts at the last
    // "Summary:". When there is none, rfind gives npos and min() turns that into the text's
    // length: substr then returns an empty string in place of throwing, and the caller gets NAN.
    const std::string summary = r.output.substr(std::min(r.output.size(), r.output.rfind("Summary:")));
    if (!std::regex_search(summary, i, integrated) || !std::regex_search(summary, p, peak)) return {NAN, NAN};
    return {std::stod(i[1]), std::stod(p[1])};
}

TEST_F(Sounds, TheMeterAgreesWithFfmpegsOnTheMusic) {
    const std::vector<std::string> music = {"menu/music/main.mp3", "song1/music/wheels.mp3", "song1/music/horn.mp3",
                                            "song2/song.mp3",      "song3/music/song.mp3",   "song4/music/song.mp3",
                                            "menu/sfx/ding.mp3",   "song2/sfx/thunder2.mp3"};
    for (const std::string& path : music) {
        SCOPED_TRACE(path);
        const Decoded d = decodeMp3(kResources / path);
        ASSERT_TRUE(d.ok);
        const auto [lufs, peak] = ffmpegReading(kResources / path);
        ASSERT_FALSE(std::isnan(lufs)) << "ffmpeg gave no reading (scripts/install-deps installs it)";
        EXPECT_NEAR(assetgen::integratedLoudness(asAudio(d)), lufs, 0.2);
        EXPECT_NEAR(assetgen::truePeakDb(asAudio(d)), peak, 0.3);
        EXPECT_LE(peak, -1.5) << "over the ceiling by the other meter";
    }
}

TEST_F(Sounds, OneShotSoundsStartAndEndSilentlySoTheyNeverClick) {
    for (const ExpectedSound& e : kSounds) {
        // This one is a loop and must not start from silence; MenuMusicLoopsWithoutASeam covers
        // it.
        if (e.path == "menu/music/main.mp3") continue;
        SCOPED_TRACE(e.path);
        const Decoded d = decodeMp3(kResources / e.path);
        ASSERT_TRUE(d.ok);
        ASSERT_GT(d.samples.size(), 200u);
        // Samples are interleaved, so in a stereo file this is the first channel's first sample
        // and back() the second channel's last.
        EXPECT_LT(std::fabs(d.samples.front()), 0.02f);
        EXPECT_LT(std::fabs(d.samples.back()), 0.02f);
    }
}

TEST_F(Sounds, MenuMusicLoopsWithoutASeam) {
    const Decoded d = decodeMp3(kResources / "menu/music/main.mp3");
    ASSERT_TRUE(d.ok);
    // Gapless decoding gives back exactly the loop: 64 bars' worth at 120 beats a minute.
    EXPECT_NEAR(d.seconds(), 64.0, 0.001);
    const std::size_t frames = d.samples.size() / 2;
    for (int c = 0; c < 2; ++c) {
        double meanStep = 0;
        // The mean jump between neighbouring samples of one channel is the yardstick for the seam,
        // so the limit follows how lively the music is.
        for (std::size_t f = 1; f < frames; ++f) meanStep += std::fabs(d.samples[f * 2 + c] - d.samples[(f - 1) * 2 + c]);
        meanStep /= static_cast<double>(frames);
        // The jump heard when the last frame is followed by the first. With a mean step of 0.02,
        // anything under 0.08 passes.
        const double seam = std::fabs(d.samples[c] - d.samples[(frames - 1) * 2 + c]);
        EXPECT_LT(seam, 4 * meanStep) << "channel " << c << ": the end does not run on into the start";
        // And the start is not a fade-in from silence, which would be heard on every lap.
        double startLevel = 0;
        // 441 frames are the first 10 ms at 44100 Hz.
        for (std::size_t f = 0; f < 441; ++f) startLevel = std::max(startLevel, static_cast<double>(std::fabs(d.samples[f * 2 + c])));
        EXPECT_GT(startLevel, 0.01);
    }
}

// A tag-balance check: enough to catch a broken page before the small renderer sees it.
std::string wellFormedError(const std::string& html) {
    // These have no closing tag and must not go on the stack. The names are in lower case because
    // each tag is lowered before the lookup.
    static const std::vector<std::string> voidTags = {"meta", "br", "hr", "img", "link", "input", "!doctype"};
    std::vector<std::string> open;
    // Group 1 is the slash of a closing tag, 2 the name, 3 the slash of a self-closing one. The
    // lazy middle leaves that last slash to group 3; a greedy one would swallow it.
    const std::regex tag(R"(<(/?)([!A-Za-z][A-Za-z0-9]*)[^>]*?(/?)>)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (std::find(voidTags.begin(), voidTags.end(), name) != voidTags.end() || (*it)[3] == "/") continue;
        if ((*it)[1] == "/") {
            // A closing tag must match the innermost open one. With html, body and p open, a
            // closing body tag does not match p and is reported.
            if (open.empty() || open.back() != name) return "unexpected </" + name + ">";
            open.pop_back();
        } else {
            open.push_back(name);
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> is never closed";
}

TEST(Pages, AreWellFormedSelfContainedHtml) {
    // The checker is tried on a good and a broken page first, since one that found nothing would
    // pass everything.
    EXPECT_EQ(wellFormedError("<html><body><p>a</p></body></html>"), "");
    EXPECT_NE(wellFormedError("<html><body><p>a</body></html>"), "");
    for (const std::string name : {"apple", "google", "amazon"}) {
        SCOPED_TRACE(name);
        std::string html = readBytes(kResources / "html" / (name + ".html"));
        // A missing file reads as empty, and an empty page would pass the checks for forbidden
        // text.
        ASSERT_FALSE(html.empty());
        EXPECT_EQ(wellFormedError(html), "");
        std::transform(html.begin(), html.end(), html.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(html.find("http:"), std::string::npos);
        EXPECT_EQ(html.find("https:"), std::string::npos);
        EXPECT_EQ(html.find("src="), std::string::npos);
        EXPECT_EQ(html.find("url("), std::string::npos);
        EXPECT_NE(html.find("<title>"), std::string::npos);
    }
}

TEST(Fonts, AreTheNamedSystemFontsUnchanged) {
    const std::map<std::string, std::string> fonts = {
        {"fonts/Cartoon.otf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"},
        {"fonts/GoodDog.ttf", "/usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf"},
        {"fonts/System.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}};
    for (const auto& [out, source] : fonts) {
        SCOPED_TRACE(out);
        const std::string bytes = readBytes(kResources / out);
        // Two missing files would both read as empty and compare equal.
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == readBytes(source));
    }
}

}  // namespace
