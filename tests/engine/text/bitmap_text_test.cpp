// Bitmap text on a headless screen with a tiny glyph image made in the test.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "engine/core/clock.h"
#include "engine/text/bitmap_font.h"
#include "tests/engine/display/display_screen.h"

namespace pk {

namespace {

// Makes a font of two solid glyphs in a scratch folder and checks how its text is measured, drawn,
// reported when faulty and animated. The constructor writes the image and descriptor, so load()
// can read a Charset straight from them, while library keeps character sets by name. Texts share
// the fixture's clock, and advancing it is what moves an out effect. The clock is declared before
// the library because the library is built with it.
struct Fixture : testing_support::DisplayScreen {
    Clock clock;
    BitmapTextLibrary library{textures(), console(), clock, resourceRoot()};

    Fixture() : DisplayScreen("text") {
        // Two 10 x 20 glyphs side by side: "A" red, "B" green.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect left{0, 0, 10, 20}, right{10, 0, 10, 20};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        std::filesystem::create_directories(resources() / "font");
        IMG_SavePNG(s, (resources() / "font/f.png").c_str());
        SDL_FreeSurface(s);
        write("font/f.json", R"({"lineHeight": 30, "base": 24, "glyphs": {
            "A": {"x": 0, "y": 0, "width": 10, "height": 20, "xoffset": 0, "yoffset": 5, "xadvance": 12},
            "B": {"x": 10, "y": 0, "width": 10, "height": 20, "xoffset": 1, "yoffset": 5, "xadvance": 12},
            " ": {"x": 0, "y": 0, "width": 0, "height": 0, "xoffset": 0, "yoffset": 0, "xadvance": 5}}})");
    }

    std::shared_ptr<Charset> load(const std::string& image, const CharsetSettings& settings) {
        return Charset::load(textures(), console(), resourceRoot(), image, settings);
    }
};

// The expected widths and pixels below rest on these numbers: each gap between characters shrinks
// by 2, a blank is 8 wide, and "B" is drawn 3 lower than its descriptor says.
CharsetSettings settings(float scale = 1) {
    CharsetSettings s;
    s.scale = scale;
    s.spacing = -2;
    s.spaceWidth = 8;
    s.yOffsets = {{'B', 3}};
    return s;
}

}  // namespace

TEST(BitmapText, LaysOutWithSpacingSpacesAndScale) {
    Fixture f;
    auto set = f.load("font/f.png", settings());
    auto text = newBitmapText(f.clock, &f.stage(), set, "AB A", 100, 200);
    // 12 - 2 + 12 - 2 + 8 - 2 + 12 = 38 glyph pixels; the line is 30 high.
    EXPECT_FLOAT_EQ(text->width(), 38);
    EXPECT_FLOAT_EQ(text->height(), 30);
    // The text refers to the set instead of keeping measurements, so a new scale shows at the next
    // width(): 38 × 0.5 = 19.
    set->settings.scale = 0.5f;
    EXPECT_FLOAT_EQ(text->width(), 19);
    // Anchored by the bottom centre.
    const Bounds b = text->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, 100 - 9.5f);
    EXPECT_FLOAT_EQ(b.yMax, 200);
    // The blank takes up width but is no letter.
    EXPECT_EQ(text->letterCount(), 3);
    // Without a width of its own the set takes the descriptor's blank: 38 - 8 + 5.
    CharsetSettings own = settings();
    own.spaceWidth = 0;
    EXPECT_FLOAT_EQ(newBitmapText(f.clock, &f.stage(), f.load("font/f.png", own), "AB A", 0, 0)->width(), 35);
}

TEST(BitmapText, DrawsGlyphPixelsWithOffsets) {
    Fixture f;
    auto text = newBitmapText(f.clock, &f.stage(), f.load("font/f.png", settings()), "AB", 0, 0);
    // With the anchor at the top left and the text at (0, 0), the pixels read below are the glyph
    // positions themselves.
    text->anchorX = 0, text->anchorY = 0;
    f.renderer().beginFrame();
    f.stage().render(DrawContext{f.renderer(), f.renderer().contentToPixels(), 1});
    SDL_Surface* frame = f.renderer().readFrame();
    auto at = [&](int x, int y) {
        Uint8 r, g, b, a;
        // The pitch is in bytes and a pixel is read as four of them, hence the division.
        SDL_GetRGBA(static_cast<Uint32*>(frame->pixels)[y * (frame->pitch / 4) + x], frame->format, &r, &g, &b, &a);
        return SDL_Color{r, g, b, a};
    };
    EXPECT_EQ(at(5, 10).r, 255);   // "A" at its yoffset 5
    EXPECT_EQ(at(5, 2).r, 0);      // above it: nothing
    EXPECT_EQ(at(15, 26).g, 255);  // "B": pen 10 + xoffset 1, drawn 3 lower (8 to 28)
    // Without the extra 3 "B" would cover rows 5 to 25 and this pixel would be green.
    EXPECT_EQ(at(15, 6).g, 0);
    SDL_FreeSurface(frame);
}

TEST(BitmapText, UnknownCharactersDrawNothingAndAreReportedOnce) {
    Fixture f;
    auto text = newBitmapText(f.clock, &f.stage(), f.load("font/f.png", settings()), "AzBz", 0, 0);
    EXPECT_EQ(text->letterCount(), 2);
    // The unknown "z" adds neither its own advance nor a gap: 12 - 2 + 12 = 22.
    EXPECT_FLOAT_EQ(text->width(), 22);
    // Setting a new text with the same unknown character must not report it again, so the count
    // below covers both texts.
    text->setText("zz");
    int lines = 0;
    for (const auto& line : f.console().lines()) lines += line.find("'z'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(BitmapText, BrokenDescriptorsGiveASetThatDrawsNothing) {
    Fixture f;
    // In turn: an empty file, cut-off JSON, no glyphs, a key of two characters, and a glyph
    // without most of its fields. Each still has to give a set that a text can be made from.
    for (const char* body : {"", "{", R"({"lineHeight": 30})", R"({"lineHeight": 30, "glyphs": {"AB": {}}})",
                             R"({"lineHeight": 30, "glyphs": {"A": {"x": 0}}})"}) {
        f.write("font/bad.json", body);
        f.write("font/bad.png", "");
        auto text = newBitmapText(f.clock, &f.stage(), f.load("font/bad.png", settings()), "AB", 0, 0);
        EXPECT_EQ(text->letterCount(), 0) << body;
    }
    EXPECT_TRUE(f.console().contains("glyph descriptor not loaded: font/bad.json"));
    auto missing = f.load("font/none.png", settings());
    EXPECT_TRUE(f.console().contains("font/none.json (missing)"));
}

TEST(BitmapText, OutEffectRunsLetterByLetterAndRestartsOnNewText) {
    Fixture f;
    auto text = newBitmapText(f.clock, &f.stage(), f.load("font/f.png", settings()), "", 0, 0);
    OutEffect e;
    e.startDelay = 1000;
    e.letterDelay = 100;
    e.targetScale = 2;
    e.duration = 500;
    // The effect is set before the letters exist; setText then starts its time.
    text->setOutEffect(e);
    text->setText("ABA");
    f.clock.advance(1050);  // first letter 50 ms into its 500
    // 50 of 500 ms is a tenth: alpha falls from 1 to 0.9 and scale rises from 1 towards 2, to 1.1.
    // The next letter starts at 1100 ms and is still untouched.
    EXPECT_NEAR(text->letterLook(0).alpha, 0.9f, 0.04f);
    EXPECT_NEAR(text->letterLook(0).scale, 1.1f, 0.04f);
    EXPECT_FLOAT_EQ(text->letterLook(1).alpha, 1);
    EXPECT_EQ(text->shownLetters(), 3);
    f.clock.advance(500);  // first done and hidden, second at 450 ms, third at 350 ms
    EXPECT_FALSE(text->letterLook(0).shown);
    EXPECT_EQ(text->shownLetters(), 2);
    // At 1850 ms the third letter, which ran from 1200 to 1700 ms, is done as well.
    f.clock.advance(300);
    EXPECT_EQ(text->shownLetters(), 0);
    text->setText("AB");
    EXPECT_EQ(text->shownLetters(), 2);
    // Without an effect the letters stay, however much time passes.
    text->setOutEffect(std::nullopt);
    f.clock.advance(5000);
    EXPECT_EQ(text->shownLetters(), 2);
}

TEST(BitmapText, LibraryScalesEveryTextOfASetAndCleansUp) {
    Fixture f;
    auto& lib = f.library;
    lib.loadCharset("F", "font/f.png", settings());
    auto a = lib.newText(&f.stage(), "F", "A");
    auto b = lib.newText(&f.stage(), "F", "AB");
    lib.setScale("F", 2);
    // The scale reaches texts already made: 12 × 2 = 24 and (12 - 2 + 12) × 2 = 44.
    EXPECT_FLOAT_EQ(a->width(), 24);
    EXPECT_FLOAT_EQ(b->width(), 44);
    lib.cleanUp();
    EXPECT_TRUE(a->removed());
    EXPECT_TRUE(b->removed());
    EXPECT_EQ(lib.charset("F"), nullptr);
    // A name the library does not hold still gives a text, only one without letters, so callers
    // need no null check here.
    auto c = lib.newText(&f.stage(), "F", "A");
    EXPECT_EQ(c->letterCount(), 0);
    EXPECT_TRUE(f.console().contains("no character set \"F\""));
}

}  // namespace pk
