// Pictures decoded ahead on worker threads look the same as pictures loaded on demand, at both
// resolutions, and a broken one is still reported once.
#include <gtest/gtest.h>

#include <SDL_image.h>


#include <filesystem>

#include "engine/display/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/display/display_screen.h"

namespace pk {

namespace {

// Prefetches a folder of pictures, draws one in the middle of the stage and checks its size and
// colour at screen scales 1 and 2. The fixture is itself the headless screen, with a helper that
// writes square pictures and one that draws the stage and returns the middle pixel. Files must be
// written before the prefetch, and the prefetch must come before the image is created, or the
// picture would be loaded on demand instead.
struct Fixture : testing_support::DisplayScreen {
    explicit Fixture(int scale) : DisplayScreen("prefetch-" + std::to_string(scale), 960 * scale, 640 * scale) {}

    void writePicture(const std::string& name, int size, SDL_Color color) const {
        DisplayScreen::writePicture(name, size, size, color);
    }

    SDL_Color centre() {
        // Draws first, so the pixel reflects the stage as it is now.
        draw();
        SDL_Surface* f = renderer().readFrame();
        Uint8 r, g, b, a;
        const Uint32 v = static_cast<Uint32*>(f->pixels)[(f->h / 2) * (f->pitch / 4) + f->w / 2];
        SDL_GetRGBA(v, f->format, &r, &g, &b, &a);
        SDL_FreeSurface(f);
        return {r, g, b, a};
    }
};

}  // namespace

TEST(Prefetch, PrefetchedPicturesMatchThoseLoadedOnDemand) {
    for (int scale : {1, 2}) {
        Fixture f(scale);
        // Distinct channels show a red/blue swap from a wrong pixel format.
        f.writePicture("song/images/pic.png", 64, {200, 30, 90, 255});
        f.writePicture("song/images/pic@2x.png", 128, {20, 180, 240, 255});
        f.write("song/images/broken.png", "not a picture");
        // The broken file is in place by now, so a failure during the prefetch must not disturb
        // the good pictures.
        f.textures().prefetchFolder("song");

        auto img = newImage(f.textures(), &f.stage(), "song/images/pic.png");
        img->x = 480, img->y = 320;
        // The size is in content units: the 128-pixel twin also counts as 64 wide.
        EXPECT_FLOAT_EQ(img->width(), 64) << "content size at scale " << scale;
        const SDL_Color c = f.centre();
        const SDL_Color want = scale == 1 ? SDL_Color{200, 30, 90, 255} : SDL_Color{20, 180, 240, 255};
        EXPECT_NEAR(c.r, want.r, 2) << scale;
        EXPECT_NEAR(c.g, want.g, 2) << scale;
        EXPECT_NEAR(c.b, want.b, 2) << scale;

        // A failed prefetch must end like a failed load: null on both calls and one report between
        // them.
        EXPECT_EQ(f.textures().get("song/images/broken.png"), nullptr);
        EXPECT_EQ(f.textures().get("song/images/broken.png"), nullptr);
        int lines = 0;
        // Comparing with 0 requires the message to stand at the start of the line.
        for (const auto& l : f.console().lines()) lines += l.find("image not loaded: song/images/broken.png") == 0;
        EXPECT_EQ(lines, 1);
        f.textures().dropPrefetched();
    }
}

}  // namespace pk
