#include "engine/render/renderer.h"

#include <algorithm>

namespace pk {

Texture::~Texture() {
    if (sdl) SDL_DestroyTexture(sdl);
}

Letterbox computeLetterbox(int pixelWidth, int pixelHeight, float contentWidth, float contentHeight) {
    Letterbox box;
    box.pixelWidth = pixelWidth;
    box.pixelHeight = pixelHeight;
    if (pixelWidth <= 0 || pixelHeight <= 0) return box;
    box.scale = std::min(pixelWidth / contentWidth, pixelHeight / contentHeight);
    box.offsetX = (pixelWidth - contentWidth * box.scale) * 0.5f;
    box.offsetY = (pixelHeight - contentHeight * box.scale) * 0.5f;
    box.originX = -box.offsetX / box.scale;
    box.originY = -box.offsetY / box.scale;
    return box;
}

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // Screen blending (1 - (1 - src)(1 - dst)) where the backend can compose it; additive otherwise.
    const SDL_BlendMode screen = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    if (SDL_SetRenderDrawBlendMode(renderer_, screen) == 0) {
        screenBlend_ = screen;
        screenBlendSupported_ = true;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(renderer_);
}

void Renderer::useTarget(int pixelWidth, int pixelHeight) {
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            std::max(1, pixelWidth), std::max(1, pixelHeight));
    if (!target) return;
    SDL_SetRenderTarget(renderer_, target);
    if (target_) SDL_DestroyTexture(target_);
    target_ = target;
    setScreenSize(pixelWidth, pixelHeight);
}

void Renderer::setScreenSize(int pixelWidth, int pixelHeight) {
    letterbox_ = computeLetterbox(pixelWidth, pixelHeight, 960, 640);
    contentToPixels_ = Affine{letterbox_.scale, 0, 0, letterbox_.scale, letterbox_.offsetX, letterbox_.offsetY};
}

void Renderer::beginFrame() {
    drawCalls_ = 0;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::present() { SDL_RenderPresent(renderer_); }

SDL_BlendMode Renderer::sdlBlend(BlendMode blend) const {
    switch (blend) {
        case BlendMode::add: return SDL_BLENDMODE_ADD;
        case BlendMode::screen: return screenBlend_;
        case BlendMode::multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

void Renderer::drawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                            std::span<const int> indices, BlendMode blend) {
    if (vertices.empty()) return;
    SDL_BlendMode mode = sdlBlend(blend);
    // Opaque untextured fills need no blending, which the software renderer does per pixel.
    if (!texture && blend == BlendMode::normal &&
        std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; }))
        mode = SDL_BLENDMODE_NONE;
    SDL_Texture* tex = texture ? texture->sdl : nullptr;
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    ++drawCalls_;
}

std::shared_ptr<Texture> Renderer::createTexture(SDL_Surface* surface, float pixelScale, const std::string& path) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!tex) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->sdl = tex;
    texture->pixelWidth = surface->w;
    texture->pixelHeight = surface->h;
    texture->pixelScale = pixelScale;
    texture->path = path;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return texture;
}

SDL_Surface* Renderer::readFrame() const {
    const int w = letterbox_.pixelWidth, h = letterbox_.pixelHeight;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace pk
