// The display tree on a headless screen: letterbox geometry, bounds and anchors, sheet
// frames (trimmed and "@2x"), and what actually reaches the pixels.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/display/display_screen.h"

namespace pk {

namespace {

// Builds small display trees on a headless screen, draws them and reads single pixels back to
// compare with positions worked out by hand. The fixture owns the screen and writes image files to
// its resource folder, which has to happen before a test loads them. Objects are placed in units
// of a 960 x 640 content area, while pixels are read in screen coordinates, so tests on other
// screen sizes convert between the two. A pixel shows the stage as it was at the last draw, not
// later changes to the tree.
struct Fixture {
    std::unique_ptr<testing_support::DisplayScreen> rt;
    std::filesystem::path dir;

    explicit Fixture(int w = 960, int h = 640, bool software = false) {
        // The variable has to be set before the screen is constructed, and is removed straight
        // after so that the choice does not carry over to the next fixture in this process.
        if (software) setenv("PK_SOFTWARE_RENDERER", "1", 1);
        // ctest runs tests in parallel processes: one folder per process and size.
        rt = std::make_unique<testing_support::DisplayScreen>("display-" + std::to_string(w) + "x" + std::to_string(h), w, h);
        unsetenv("PK_SOFTWARE_RENDERER");
        dir = rt->dir;
    }

    // A sheet image of one solid colour, 64 x 64 base pixels at the given scale.
    void writeSheet(const std::string& name, int scale, SDL_Color color, int size = 64) {
        // The scale multiplies the pixel size: 64 at scale 2 gives a 128 x 128 file.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size * scale, size * scale, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
        IMG_SavePNG(s, (dir / "res" / name).c_str());
        SDL_FreeSurface(s);
    }

    SDL_Color pixel(int x, int y) {
        SDL_Surface* f = rt->renderer().readFrame();
        Uint8 r, g, b, a;
        // The pitch is the row length in bytes and may include padding, so the row step is pitch /
        // 4 for four-byte pixels rather than the width.
        const Uint32 v = static_cast<Uint32*>(f->pixels)[y * (f->pitch / 4) + x];
        SDL_GetRGBA(v, f->format, &r, &g, &b, &a);
        SDL_FreeSurface(f);
        return {r, g, b, a};
    }

    void draw() { rt->draw(); }
};

}  // namespace

TEST(Letterbox, FitsTheContentAreaToScreens) {
    struct Case {
        int w, h;
        float scale, originX, originY;
    };
    // The scale is the smaller of w / 960 and h / 640, and the origin is minus half the spare
    // space in content units. 1136 x 640 has scale 1 and 176 spare, so -88. 1024 x 768 has scale
    // 1.0667 and 85.33 spare pixels; half of that is 42.67, or 40 units, so originY is -40.
    const Case cases[] = {
        {960, 640, 1, 0, 0},
        {1136, 640, 1, -88, 0},
        {1024, 768, 1024.0f / 960, 0, -(768 - 640 * 1024.0f / 960) / 2 / (1024.0f / 960)},
        {2436, 1125, 1125.0f / 640, -(2436 - 960 * 1125.0f / 640) / 2 / (1125.0f / 640), 0},
    };
    for (const auto& c : cases) {
        const Letterbox b = computeLetterbox(c.w, c.h, 960, 640);
        EXPECT_NEAR(b.scale, c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(b.originX, c.originX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(b.originY, c.originY, 1e-3) << c.w << "x" << c.h;
        // The visible width in content units covers the whole screen.
        EXPECT_NEAR((960 - 2 * b.originX) * b.scale, c.w, 0.5f);
    }
}

TEST(DisplayTree, BoundsFollowAnchorsScalesAndGroups) {
    Fixture f;
    auto g = newGroup(&f.rt->stage());
    g->x = 100, g->y = 50;
    auto r = newRect(g.get(), 10, 20, 40, 20);
    // The left edge sits at x, 100 + 10 = 110, and the doubled width of 80 ends at 190. The bottom
    // edge sits at y, 50 + 20 = 70, with the top 20 above it at 50.
    r->anchorX = 0, r->anchorY = 1;
    r->xScale = 2;
    const Bounds b = r->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, 110);
    EXPECT_FLOAT_EQ(b.xMax, 190);
    EXPECT_FLOAT_EQ(b.yMin, 50);
    EXPECT_FLOAT_EQ(b.yMax, 70);

    // A group anchored on its children turns about their centre.
    auto h = newGroup(&f.rt->stage());
    // The children's centre, x 50, lands on the group's x of 300, so the half turn leaves
    // 250..350. Turning about the group's own origin would give 200..300 instead.
    h->anchorChildren = true;
    newRect(h.get(), 0, 0, 100, 50)->anchorX = 0;  // spans x 0..100
    h->x = 300, h->y = 300;
    h->rotation = 180;
    const Bounds hb = h->contentBounds();
    EXPECT_NEAR(hb.xMin, 250, 1e-3);
    EXPECT_NEAR(hb.xMax, 350, 1e-3);

    // Stacking order.
    auto a = newRect(g.get(), 0, 0, 1, 1);
    a->name = "a";
    a->toBack();
    EXPECT_EQ(g->child(0)->name, "a");
    a->toFront();
    EXPECT_EQ(g->child(g->numChildren() - 1)->name, "a");
    // The square is already in this group, so inserting it again has to move it from the front to
    // index 0.
    g->insert(0, a);
    EXPECT_EQ(g->indexOf(a.get()), 0);
    // The search starts at the stage but has to reach into the nested group.
    EXPECT_EQ(f.rt->stage().find("a"), a);
}

TEST(DisplayTree, ShapesReachThePixels) {
    Fixture f(1136, 640);
    // This screen shows 88 extra units on either side, so x -88 is pixel column 0 and the
    // rectangle fills the screen.
    auto bg = newRect(&f.rt->stage(), -88, 0, 1136, 640);
    bg->anchorX = bg->anchorY = 0;
    bg->fill = Paint::linear(Color::rgb255(10, 114, 221), Color::rgb255(175, 206, 238));
    bg->strokeWidth = 40;
    bg->strokeColor = {1, 1, 1, 1};
    auto c = newCircle(&f.rt->stage(), 480, 320, 50);
    c->setFillColor({1, 0, 0, 1});
    f.draw();
    const SDL_Color edge = f.pixel(2, 320);  // the border reaches the screen's left edge
    EXPECT_EQ(edge.r, 255);
    EXPECT_EQ(edge.b, 255);
    // The 40-unit border lies half inside the outline, covering rows 0..20 and 620..640. Rows 30
    // and 600 are clear of it and show the gradient.
    const SDL_Color top = f.pixel(300, 30), bottom = f.pixel(300, 600);
    EXPECT_LT(top.r, bottom.r);  // gradient from deep to light blue
    EXPECT_NEAR(top.b, 221, 10);
    // Content x 480 plus the 88-unit side margin is pixel 568.
    const SDL_Color centre = f.pixel(568, 320);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
}

TEST(DisplayTree, APillsBorderStaysOnItsOutline) {
    // Rounded as far as they go, across and along: the arcs meet at the ends.
    for (const bool across : {true, false}) {
        // The long side runs from 380 to 580 across, or 220 to 420 along. The 4-unit border
        // reaches 2 beyond that, to 378 and 582 or 218 and 422, so the outer samples miss it by 2.
        Fixture f;
        auto pill = across ? newRoundedRect(&f.rt->stage(), 480, 320, 200, 20, 10) : newRoundedRect(&f.rt->stage(), 480, 320, 20, 200, 10);
        pill->setFillColor({1, 1, 1, 1});
        pill->strokeColor = {1, 0, 0, 1};
        pill->strokeWidth = 4;
        f.draw();
        // Beyond the ends by more than half the border, nothing is drawn.
        const SDL_Color before = across ? f.pixel(376, 320) : f.pixel(480, 216);
        // White fill and red border both have full red, so a spill of either would show in this
        // channel.
        const SDL_Color after = across ? f.pixel(584, 320) : f.pixel(480, 424);
        EXPECT_EQ(before.r, 0) << across;
        EXPECT_EQ(after.r, 0) << across;
        const SDL_Color end = across ? f.pixel(381, 320) : f.pixel(480, 221);
        EXPECT_EQ(end.r, 255) << "the border goes round the end " << across;
    }
}

TEST(Sheets, TrimmedFramesKeepTheirUntrimmedPlaceAndHighResolutionTwinsAreUsed) {
    for (int screen : {1, 2}) {
        Fixture f(960 * screen, 640 * screen);
        // The two files differ in colour, so a pixel tells which one was used: red for the base
        // file, green for the twin.
        f.writeSheet("s.png", 1, {255, 0, 0, 255});
        f.writeSheet("s@2x.png", 2, {0, 255, 0, 255});
        std::ofstream(f.dir / "res" / "s.json") << R"({"sheet": {"frames": [
            {"x": 0, "y": 0, "width": 58, "height": 58, "sourceX": 3, "sourceY": 3, "sourceWidth": 64, "sourceHeight": 64},
            {"x": 0, "y": 0, "width": 20, "height": 10}],
            "sheetContentWidth": 64, "sheetContentHeight": 64}, "frameIndex": {"home": 1, "bar": 2}})";
        // The descriptor is looked up under the image's name with a json ending, so it must be
        // written before this call.
        auto sheet = f.rt->sheets().load("s.png");
        auto home = newImage(&f.rt->stage(), sheet, "home");
        home->anchorX = home->anchorY = 0;
        home->x = 100, home->y = 100;
        EXPECT_FLOAT_EQ(home->width(), 64);
        EXPECT_EQ(home->frameName(), "home");
        f.draw();
        const int s = screen;
        // The trimmed picture starts 3 units in, at 103. Unit 104 is therefore inside it and 101
        // in the margin; both are multiplied by the screen's scale to get pixels.
        const SDL_Color inside = f.pixel(104 * s, 104 * s), margin = f.pixel(101 * s, 101 * s);
        EXPECT_EQ(margin.r + margin.g, 0) << "the 3-unit trim margin stays empty";
        if (screen == 1)
            EXPECT_EQ(inside.r, 255);
        else
            EXPECT_EQ(inside.g, 255) << "a screen of scale 2 shows the @2x file";
        // Frame numbers start at 1, so this is the second frame. It has no source size, and its
        // own width of 20 counts.
        home->setFrame(2);
        EXPECT_FLOAT_EQ(home->width(), 20);
    }
}

TEST(Render, BothRenderersDrawLargeTurnedPictures) {
    // SDL's software renderer overflows on large textured triangles unless they are cut up.
    for (bool software : {false, true}) {
        Fixture f(1920, 1080, software);
        // Confirms that the variable took effect; otherwise both rounds could test the same
        // renderer.
        EXPECT_EQ(f.rt->renderer().isSoftware(), software);
        f.writeSheet("big.png", 1, {0, 0, 255, 255}, 1024);
        auto img = newImage(f.rt->textures(), &f.rt->stage(), "big.png");
        // The middle of the content area is the middle of the screen, pixel 960, 540. At scale
        // 1.6875 the picture is 1728 pixels a side, large enough to exercise the cutting.
        img->x = 480, img->y = 320;
        img->rotation = 30;
        f.draw();
        const SDL_Color centre = f.pixel(960, 540);
        EXPECT_EQ(centre.b, 255) << (software ? "software" : "accelerated");
    }
}

TEST(Render, BothRenderersDrawAStillPictureTheSameFrameAfterFrame) {
    // A large picture that stays put is drawn from a copy from its second frame on.
    for (bool software : {false, true}) {
        Fixture f(960, 640, software);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 800, 560, 32, SDL_PIXELFORMAT_RGBA32);
        // Colours change from pixel to pixel and wrap past 255, so a copy drawn slightly shifted
        // or scaled would differ from the first frame, which one flat colour would hide.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                    SDL_MapRGBA(s->format, Uint8(x * 3), Uint8(y * 2), Uint8(x + y), 255);
        IMG_SavePNG(s, (f.dir / "res" / "still.png").c_str());
        SDL_FreeSurface(s);
        auto img = newImage(f.rt->textures(), &f.rt->stage(), "still.png");
        img->x = 480, img->y = 320;
        auto frame = [&] {
            f.draw();
            return f.rt->renderer().readFrame();
        };
        // The first frame is the direct drawing, the second should be the first from the copy, and
        // the third shows that the copy holds up when used again.
        SDL_Surface* first = frame();
        SDL_Surface* second = frame();
        SDL_Surface* third = frame();
        // Largest difference in a single colour byte over both later frames. A difference of 1 is
        // accepted as rounding.
        int worst = 0;
        for (SDL_Surface* later : {second, third})
            for (int i = 0; i < first->h * first->pitch; ++i)
                worst = std::max(worst, std::abs(static_cast<const Uint8*>(first->pixels)[i] - static_cast<const Uint8*>(later->pixels)[i]));
        EXPECT_LE(worst, 1) << (software ? "software" : "accelerated");
        for (SDL_Surface* frame : {first, second, third}) SDL_FreeSurface(frame);
    }
}

TEST(Sheets, BrokenOrMissingInputsAreReportedOnce) {
    Fixture f;
    std::ofstream(f.dir / "res" / "bad.json") << "{ not json";
    auto bad = f.rt->sheets().load("bad.png");
    // A broken descriptor still yields a sheet object, with no frames, so callers can use the
    // result without a null check.
    EXPECT_EQ(bad->frameCount(), 0);
    EXPECT_TRUE(f.rt->console().contains("sheet descriptor broken: bad.json"));
    auto none = f.rt->sheets().load("none.png");
    EXPECT_TRUE(f.rt->console().contains("sheet descriptor missing: none.json"));
    auto img = newImage(&f.rt->stage(), none, "anything");
    EXPECT_TRUE(f.rt->console().contains("no frame \"anything\""));
    f.draw();  // nothing to draw, nothing breaks

    // Asked for twice on purpose: both calls return null, but the count below allows one log line.
    EXPECT_EQ(f.rt->textures().get("missing.png"), nullptr);
    EXPECT_EQ(f.rt->textures().get("missing.png"), nullptr);
    int lines = 0;
    for (const auto& l : f.rt->console().lines()) lines += l.find("image not loaded: missing.png") != std::string::npos;
    EXPECT_EQ(lines, 1);

    // A frame without its y, width and height makes the whole descriptor fail, whereas an index
    // out of range costs just that name.
    EXPECT_FALSE(SheetDescriptor::parse(R"({"sheet": {"frames": [{"x": 1}]}})").has_value());
    auto d = SheetDescriptor::parse(R"({"sheet": {"frames": [{"x":0,"y":0,"width":1,"height":1}]}, "frameIndex": {"a": 1, "b": 9}})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->getFrameIndex("a"), 1);
    EXPECT_FALSE(d->getFrameIndex("b").has_value()) << "an index past the frames is dropped";
    EXPECT_FALSE(d->getFrameIndex("zzz").has_value());
}

}  // namespace pk
