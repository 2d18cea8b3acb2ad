#pragma once
// The drawing half of a run without the runtime, for the tests of the modules below it: a console,
// an offscreen renderer of a given size, the texture cache and the fonts, over a scratch folder of
// resources (tests/support/scratch_folder.h).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/console.h"
#include "engine/render/fonts.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "tests/support/scratch_folder.h"

namespace testing_support {

class HeadlessScreen : public ScratchFolder {
public:
    explicit HeadlessScreen(const std::string& name, int pixelWidth = 960, int pixelHeight = 640) : ScratchFolder(name) {
        console_.setEcho(false);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_Init(SDL_INIT_TIMER);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
        SDL_Renderer* sdl = pk::makeOffscreenRenderer(window_, surface_);
        if (!sdl) throw std::runtime_error(std::string("no offscreen renderer: ") + SDL_GetError());
        renderer_ = std::make_unique<pk::Renderer>(sdl);
        renderer_->useTarget(pixelWidth, pixelHeight);
        textures_ = std::make_unique<pk::TextureCache>(*renderer_, console_, resources().string());
        fonts_ = std::make_unique<pk::Fonts>(*renderer_, console_, resources().string());
    }
    ~HeadlessScreen() {
        fonts_.reset();
        textures_.reset();
        renderer_.reset();
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
    }

    pk::Console& console() { return console_; }
    pk::Renderer& renderer() { return *renderer_; }
    pk::TextureCache& textures() { return *textures_; }
    pk::Fonts& fonts() { return *fonts_; }
    std::string resourceRoot() const { return resources().string(); }

private:
    pk::Console console_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<pk::Renderer> renderer_;
    std::unique_ptr<pk::TextureCache> textures_;
    std::unique_ptr<pk::Fonts> fonts_;
};

}  // namespace testing_support
