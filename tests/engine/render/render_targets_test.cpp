// Targets the renderer replaces (the headless screen on a change of size, the target screen copies
// are made in) leave no pixels behind in the driver.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/render/renderer.h"
#include "tests/support/headless_screen.h"

namespace pk {

namespace {

constexpr unsigned kGlFramebuffer = 0x8D40, kGlColorAttachment0 = 0x8CE0;
constexpr unsigned kGlAttachmentObjectType = 0x8CD0, kGlTexture = 0x1702;

// How many of the driver's framebuffers still have a texture attached. SDL makes one framebuffer
// per size of target and keeps it as long as the renderer; a texture attached to one keeps its
// pixels allocated even once destroyed.
int framebuffersHoldingPictures(SDL_Renderer* renderer) {
    SDL_RenderFlush(renderer);
    auto isFramebuffer = reinterpret_cast<unsigned char (*)(unsigned)>(SDL_GL_GetProcAddress("glIsFramebuffer"));
    auto bind = reinterpret_cast<void (*)(unsigned, unsigned)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto attachment =
        reinterpret_cast<void (*)(unsigned, unsigned, unsigned, int*)>(SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    if (!isFramebuffer || !bind || !attachment) return -1;
    int holding = 0;
    for (unsigned name = 1; name < 256; ++name) {
        if (!isFramebuffer(name)) continue;
        bind(kGlFramebuffer, name);
        int type = 0;
        attachment(kGlFramebuffer, kGlColorAttachment0, kGlAttachmentObjectType, &type);
        holding += type == static_cast<int>(kGlTexture);
    }
    return holding;
}

SDL_Surface* opaquePicture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, Uint8(x), Uint8(y), 90, 255);
    return s;
}

}  // namespace

TEST(RenderTargets, ReplacedTargetsLeaveNoPicturesInTheDriver) {
    testing_support::HeadlessScreen f("render-targets");
    Renderer& renderer = f.renderer();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.sdl(), &info);
    if (!info.name || !std::string_view(info.name).starts_with("opengl")) GTEST_SKIP() << "no OpenGL renderer here";

    SDL_Surface* picture = opaquePicture(640, 480);
    const auto texture = renderer.createTexture(picture, 1, "still");
    SDL_FreeSurface(picture);
    // Each size of screen, and a still picture reaching further past its edges each time, so that
    // both the screen and the target for copies are made anew, each at a size of its own.
    const int sizes[][2] = {{960, 640}, {1136, 640}, {1280, 720}, {1600, 900}};
    float spill = 1.1f;
    for (const auto& size : sizes) {
        renderer.useTarget(size[0], size[1]);
        const Affine at = Affine::scale(spill * static_cast<float>(size[0]) / 640, spill * static_cast<float>(size[1]) / 480) *
                          Affine::translate(-20, -20);
        for (int frame = 0; frame < 2; ++frame) {
            renderer.beginFrame();
            renderer.drawTexels(*texture, {0, 0, 640, 480}, at, {255, 255, 255, 255}, BlendMode::normal);
        }
        spill += 0.05f;
    }
    EXPECT_EQ(renderer.screenCopies(), 4) << "every size of screen had its copy";
    EXPECT_EQ(framebuffersHoldingPictures(renderer.sdl()), 2) << "only the screen and the target for copies in use";
}

}  // namespace pk
