// Pictures drawn cell by cell (transparent cells left out, opaque ones unblended) give the pixels
// of the same picture drawn as one quad, turned, scaled, faded and added; and coverage cells are
// judged with the margin that linear filtering reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/renderer.h"
#include "engine/render/texture_coverage.h"
#include "tests/support/headless_screen.h"

namespace pk {

namespace {

SDL_Surface* blankPicture(int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

void setTexel(SDL_Surface* s, int x, int y, SDL_Color c) {
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
}

// A patterned disc with a soft rim on a wide transparent ground, a transparent hole and a block whose
// hard edges lie on cell boundaries: every kind of cell, with colours that show a texel taken from
// the wrong place.
SDL_Surface* discPicture(int w, int h) {
    SDL_Surface* s = blankPicture(w, h, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x - w * 0.3f, y - h * 0.5f);
            const float hole = std::hypot(x - w * 0.25f, y - h * 0.4f);
            const bool block = x < 64 && y >= 288 && y < 320;
            const float a = block ? 1.0f : std::clamp((h * 0.45f - d) / 12.0f, 0.0f, 1.0f) * std::clamp((hole - 14) / 3.0f, 0.0f, 1.0f);
            setTexel(s, x, y, {Uint8(x * 7), Uint8(y * 5), Uint8(x + y), Uint8(a * 255 + 0.5f)});
        }
    return s;
}

struct Fixture : testing_support::HeadlessScreen {
    Fixture() : HeadlessScreen("render") {}
    std::shared_ptr<Texture> disc() {
        SDL_Surface* picture = discPicture(1024, 384);
        auto texture = renderer().createTexture(picture, 1, "disc");
        SDL_FreeSurface(picture);
        return texture;
    }

    // A gradient behind the picture, so that a crack or a missing cell shows.
    void ground() {
        const SDL_Vertex v[4] = {{{0, 0}, {40, 90, 160, 255}, {0, 0}},
                                 {{0, 640}, {200, 60, 30, 255}, {0, 0}},
                                 {{960, 640}, {30, 200, 90, 255}, {0, 0}},
                                 {{960, 0}, {230, 230, 40, 255}, {0, 0}}};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        renderer().drawGeometry(nullptr, v, kIndices, BlendMode::normal);
    }

    SDL_Surface* frame(const std::function<void()>& draw) {
        renderer().beginFrame();
        ground();
        draw();
        return renderer().readFrame();
    }
};

// The largest difference of any channel of any pixel.
int largestDifference(SDL_Surface* a, SDL_Surface* b) {
    int worst = 0;
    const auto* p = static_cast<const Uint8*>(a->pixels);
    const auto* q = static_cast<const Uint8*>(b->pixels);
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w * 4; ++x) worst = std::max(worst, std::abs(p[y * a->pitch + x] - q[y * b->pitch + x]));
    return worst;
}

}  // namespace

TEST(TexelMesh, CellByCellDrawingMatchesOneQuad) {
    Fixture f;
    SDL_Surface* disc = discPicture(1024, 384);
    SDL_Surface* plain = blankPicture(90, 70, {250, 120, 20, 255});
    const auto discTexture = f.renderer().createTexture(disc, 1, "disc");
    const auto plainTexture = f.renderer().createTexture(plain, 1, "plain");
    SDL_FreeSurface(disc);
    SDL_FreeSurface(plain);
    ASSERT_TRUE(discTexture->coverage.measured());
    ASSERT_TRUE(plainTexture->coverage.uniform);

    struct Case {
        const char* what;
        const Texture* texture;
        TexelRect source;
        float degrees, scale;
        SDL_Color color;
        BlendMode blend;
        bool cut;  // drawn in pieces rather than as one quad
    };
    const Texture* d = discTexture.get();
    const TexelRect all{0, 0, 1024, 384};
    const Case cases[] = {
        {"upright", d, all, 0, 1, {255, 255, 255, 255}, BlendMode::normal, true},
        // The pieces kept from the last draw of a picture in the same place are not reused in another colour.
        {"upright again, tinted", d, all, 0, 1, {120, 255, 255, 255}, BlendMode::normal, true},
        {"turned and enlarged", d, all, 33, 1.6f, {255, 255, 255, 255}, BlendMode::normal, true},
        {"turned and shrunk, tinted", d, all, -71, 0.8f, {255, 180, 90, 255}, BlendMode::normal, true},
        {"half faded", d, all, 12, 1.3f, {255, 255, 255, 128}, BlendMode::normal, true},
        {"added", d, all, 48, 1.1f, {255, 255, 255, 200}, BlendMode::add, true},
        {"multiplied", d, all, 20, 1.0f, {255, 255, 255, 255}, BlendMode::multiply, false},
        {"part of it, off the cell grid, half off screen", d, {37.5f, 21, 901, 353}, 160, 2.5f, {255, 255, 255, 255},
         BlendMode::normal, true},
        {"one colour", plainTexture.get(), {0, 0, 90, 70}, 25, 2, {200, 255, 255, 180}, BlendMode::normal, false},
    };
    for (const Case& c : cases) {
        const float w = c.source.x1 - c.source.x0, h = c.source.y1 - c.source.y0;
        // Centred on (480, 320) in a 960 x 640 frame, except the one meant to reach past the edge.
        const float cx = c.scale > 2 ? 900.0f : 480.0f;
        const Affine texelToPixels = Affine::translate(cx, 320) * Affine::rotateDeg(c.degrees) *
                                     Affine::scale(c.scale, c.scale) *
                                     Affine::translate(-(c.source.x0 + w / 2), -(c.source.y0 + h / 2));
        SDL_Surface* whole = f.frame([&] {
            const float tw = float(c.texture->pixelWidth), th = float(c.texture->pixelHeight);
            const Point corners[4] = {{c.source.x0, c.source.y0}, {c.source.x0, c.source.y1},
                                      {c.source.x1, c.source.y1}, {c.source.x1, c.source.y0}};
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                const Point p = texelToPixels.apply(corners[i]);
                v[i] = SDL_Vertex{{p.x, p.y}, c.color, {corners[i].x / tw, corners[i].y / th}};
            }
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            f.renderer().drawGeometry(c.texture, v, kIndices, c.blend);
        });
        Mesh blended, opaque;
        TexelMeshOptions options = f.renderer().meshOptions(c.blend);
        options.opaqueApart = c.blend == BlendMode::normal && c.color.a == 255;
        appendTexelMesh(*c.texture, c.source, texelToPixels, c.color, options, blended, &opaque);
        EXPECT_EQ(blended.indices.size() + opaque.indices.size() > 6, c.cut) << c.what;
        SDL_Surface* cells = f.frame([&] { f.renderer().drawTexels(*c.texture, c.source, texelToPixels, c.color, c.blend); });
        EXPECT_LE(largestDifference(whole, cells), 2) << c.what;
        SDL_FreeSurface(whole);
        SDL_FreeSurface(cells);
    }
}

TEST(TextureCoverage, CellsAreJudgedWithTheirFilteringMargin) {
    constexpr SDL_Color kClear{0, 0, 0, 0}, kOpaque{10, 200, 30, 255};
    struct Case {
        const char* what;
        SDL_Color ground;
        int texelX, texelY;  // one texel of the other kind, or -1
        std::vector<CellKind> expected;  // 3 x 2 cells of 32 texels over a 70 x 40 picture
        std::vector<CellKind> coarser;   // 2 x 1 cells of 64 texels
        std::vector<int> opaqueFrom;     // per column, the texel row from which it is opaque (64: not)
    };
    using K = CellKind;
    const Case cases[] = {
        {"all transparent", kClear, -1, -1, {K::clear, K::clear, K::clear, K::clear, K::clear, K::clear}, {K::clear, K::clear}, {64, 64, 64}},
        {"all opaque", kOpaque, -1, -1, {K::opaque, K::opaque, K::opaque, K::opaque, K::opaque, K::opaque}, {K::opaque, K::opaque}, {0, 0, 0}},
        // The first texel of the second column is within the margin of the first.
        {"one opaque texel", kClear, 32, 5, {K::mixed, K::mixed, K::clear, K::clear, K::clear, K::clear}, {K::mixed, K::clear}, {64, 64, 64}},
        // A corner texel is in the margin of the three cells diagonal and beside it.
        {"one transparent texel", kOpaque, 31, 31, {K::mixed, K::mixed, K::opaque, K::mixed, K::mixed, K::opaque}, {K::mixed, K::opaque}, {64, 64, 0}},
        {"a transparent texel in the top row of cells", kOpaque, 5, 5,
         {K::mixed, K::opaque, K::opaque, K::opaque, K::opaque, K::opaque}, {K::mixed, K::opaque}, {32, 0, 0}},
        {"the last texel, in a cell cut short", kClear, 69, 39, {K::clear, K::clear, K::clear, K::clear, K::clear, K::mixed}, {K::clear, K::mixed}, {64, 64, 64}},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = blankPicture(70, 40, c.ground);
        if (c.texelX >= 0) setTexel(s, c.texelX, c.texelY, c.ground.a == 0 ? kOpaque : kClear);
        const TextureCoverage coverage = measureCoverage(s, 32);
        SDL_FreeSurface(s);
        // Cells of 32, 64 and 128 texels; the last holds the whole picture.
        ASSERT_EQ(coverage.levels.size(), 3u) << c.what;
        ASSERT_EQ(coverage.levels[0].columns, 3) << c.what;
        ASSERT_EQ(coverage.levels[0].rows, 2) << c.what;
        EXPECT_EQ(coverage.levels[0].cells, c.expected) << c.what;
        EXPECT_EQ(coverage.levels[1].cells, c.coarser) << c.what;
        ASSERT_EQ(coverage.levels[2].cells.size(), 1u) << c.what;
        EXPECT_EQ(coverage.uniform, c.texelX < 0) << c.what;
        EXPECT_EQ(coverage.opaqueFromTexelRows(), c.opaqueFrom) << c.what;
    }

    // A picture without an alpha channel is opaque throughout, whatever its layout.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 1, 2, 3));
    const TextureCoverage coverage = measureCoverage(rgb, 32);
    SDL_FreeSurface(rgb);
    EXPECT_EQ(coverage.levels[0].cells, std::vector<CellKind>(4, CellKind::opaque));
    ASSERT_TRUE(coverage.uniform);
    EXPECT_EQ(coverage.colour.b, 3);
    EXPECT_EQ(coverage.colour.a, 255);
}

}  // namespace pk

namespace pk {

// A translucent fill of one opacity (sent with its colour premultiplied) gives the same pixels as
// blending its colour over what lies below.
TEST(Render, TranslucentFillBlendsItsColourOverWhatLiesBelow) {
    Fixture f;
    struct Case {
        SDL_Color below, fill;
    };
    const Case cases[] = {{{10, 200, 30, 255}, {246, 248, 255, 100}}, {{250, 250, 250, 255}, {0, 40, 90, 1}}, {{0, 0, 0, 255}, {255, 128, 7, 254}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    auto quad = [&](SDL_Color c) {
        const SDL_Vertex v[4] = {{{0, 0}, c, {0, 0}}, {{0, 640}, c, {0, 0}}, {{960, 640}, c, {0, 0}}, {{960, 0}, c, {0, 0}}};
        f.renderer().drawGeometry(nullptr, v, kIndices, BlendMode::normal);
    };
    for (const Case& c : cases) {
        f.renderer().beginFrame();
        quad(c.below);
        quad(c.fill);
        SDL_Surface* frame = f.renderer().readFrame();
        ASSERT_NE(frame, nullptr);
        const Uint8* p = static_cast<const Uint8*>(frame->pixels) + (frame->h / 2) * frame->pitch + (frame->w / 2) * 4;
        const Uint8 want[3] = {c.below.r, c.below.g, c.below.b}, fill[3] = {c.fill.r, c.fill.g, c.fill.b};
        for (int k = 0; k < 3; ++k) {
            const double expected = (fill[k] * c.fill.a + want[k] * (255.0 - c.fill.a)) / 255.0;
            EXPECT_NEAR(p[k], expected, 1.0) << "channel " << k << " of a fill at alpha " << int(c.fill.a);
        }
        EXPECT_EQ(p[3], 255) << "the frame stays opaque";
        SDL_FreeSurface(frame);
    }
}

// A large picture that stays put is drawn from a copy from its second frame on, with the pixels of
// before (within the one level of 255 that the copy's second pass through the rasteriser's colour
// multiply may round away): turned, reaching past the screen's edges, clipped, and tinted; moved
// or tinted anew, it is drawn afresh.
TEST(TexelMesh, PictureThatStaysPutIsDrawnFromACopyWithTheSamePixels) {
    Fixture f;
    const auto texture = f.disc();
    const TexelRect all{0, 0, 1024, 384};
    auto place = [](float x, float degrees) {
        return Affine::translate(x, 330) * Affine::rotateDeg(degrees) * Affine::scale(2.2f, 2.2f) * Affine::translate(-512, -192);
    };
    const Bounds clip{100, 40, 900, 600};
    auto draw = [&](const Affine& at, SDL_Color color) {
        return f.frame([&] {
            f.renderer().setClip(&clip);
            f.renderer().drawTexels(*texture, all, at, color, BlendMode::normal);
            f.renderer().setClip(nullptr);
        });
    };
    const SDL_Color white{255, 255, 255, 255}, tint{255, 200, 150, 255};
    SDL_Surface* first = draw(place(420, 8), white);
    EXPECT_EQ(f.renderer().screenCopies(), 0) << "nothing is copied on the first frame";
    for (int i = 0; i < 2; ++i) {
        SDL_Surface* again = draw(place(420, 8), white);
        EXPECT_LE(largestDifference(first, again), 1) << "frame " << i + 2;
        SDL_FreeSurface(again);
    }
    EXPECT_EQ(f.renderer().screenCopies(), 1);

    SDL_Surface* moved = draw(place(450, 8), white);
    SDL_Surface* movedAgain = draw(place(450, 8), white);
    EXPECT_LE(largestDifference(moved, movedAgain), 1);
    EXPECT_GT(largestDifference(first, moved), 1);
    SDL_Surface* tinted = draw(place(450, 8), tint);
    SDL_Surface* tintedAgain = draw(place(450, 8), tint);
    EXPECT_LE(largestDifference(tinted, tintedAgain), 1);
    EXPECT_GT(largestDifference(moved, tinted), 1) << "the tint is not taken from the untinted copy";
    EXPECT_EQ(f.renderer().screenCopies(), 3);
    for (SDL_Surface* s : {first, moved, movedAgain, tinted, tintedAgain}) SDL_FreeSurface(s);
}

}  // namespace pk

namespace pk {

// A picture whose corners have moved (a swaying tree) is still drawn cell by cell, cut along the
// diagonal its two triangles share, with the pixels of the two triangles drawn whole.
TEST(TexelMesh, QuadWithMovedCornersCutCellByCellMatchesItsTwoTriangles) {
    Fixture f;
    const auto texture = f.disc();
    struct Case {
        const char* what;
        TexelRect source;
        Point pixels[4];  // top-left, bottom-left, bottom-right, top-right
        SDL_Color color;
    };
    const Case cases[] = {
        {"top corners swayed", {0, 0, 1024, 384}, {{120, 80}, {60, 560}, {900, 560}, {840, 60}}, {255, 255, 255, 255}},
        // Corners off the pixel grid: a pixel centre exactly on the quad's outline may fall either
        // way when the outline is made of pieces.
        {"a kite, tinted", {0, 0, 1024, 384}, {{300.37f, 40.21f}, {40.13f, 420.29f}, {700.41f, 620.17f}, {930.23f, 150.31f}},
         {255, 200, 120, 255}},
        {"part of it, half faded, past the edge", {37.5f, 21, 901, 353}, {{-200, 100}, {-90, 600}, {700, 500}, {650, 30}},
         {255, 255, 255, 140}},
    };
    for (const Case& c : cases) {
        SDL_Surface* whole = f.frame([&] {
            const float tw = float(texture->pixelWidth), th = float(texture->pixelHeight);
            const Point texels[4] = {{c.source.x0, c.source.y0}, {c.source.x0, c.source.y1},
                                     {c.source.x1, c.source.y1}, {c.source.x1, c.source.y0}};
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{c.pixels[i].x, c.pixels[i].y}, c.color, {texels[i].x / tw, texels[i].y / th}};
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            f.renderer().drawGeometry(texture.get(), v, kIndices, BlendMode::normal);
        });
        const TexelQuad quad{c.source, {c.pixels[0], c.pixels[1], c.pixels[2], c.pixels[3]}};
        Mesh blended, opaque;
        TexelMeshOptions options = f.renderer().meshOptions(BlendMode::normal);
        options.opaqueApart = c.color.a == 255;
        appendTexelQuadMesh(*texture, quad, c.color, options, blended, &opaque);
        EXPECT_GT(blended.indices.size() + opaque.indices.size(), 6u) << c.what << ": drawn in pieces";
        SDL_Surface* cells = f.frame([&] { f.renderer().drawTexelQuad(*texture, quad, c.color, BlendMode::normal); });
        EXPECT_LE(largestDifference(whole, cells), 2) << c.what;
        SDL_FreeSurface(whole);
        SDL_FreeSurface(cells);
    }
}

}  // namespace pk
