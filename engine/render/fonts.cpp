/*
 * Renders text to textures through SDL_ttf. A call to render turns the content size into pixels at
 * the renderer's current scale, fetches the font for that name and pixel size from a cache, and
 * uploads the resulting surface. Fonts stay open until destruction, so each new scale can add
 * entries.
 */
#include "engine/render/fonts.h"

#include <cmath>

#include "engine/core/files.h"

namespace pk {

Fonts::Fonts(Renderer& renderer, Console& console, std::string resourceRoot)
    : renderer_(renderer), console_(console), root_(std::move(resourceRoot)) {
    if (!TTF_WasInit()) TTF_Init();
}

Fonts::~Fonts() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

std::string Fonts::fileFor(const std::string& fontName) const {
    if (fontName == "Cartoon") return joinPath(root_, "fonts/Cartoon.otf");
    if (fontName == "GoodDog") return joinPath(root_, "fonts/GoodDog.ttf");
    return joinPath(root_, "fonts/System.ttf");
}

TTF_Font* Fonts::font(const std::string& fontName, int pixelSize) {
    const auto key = std::make_pair(fontName, pixelSize);
    // A failed load is cached as null as well, so the file is not tried again and the error is
    // logged once per name and size.
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fileFor(fontName).c_str(), pixelSize);
    if (!f) console_.log("font not loaded: " + fontName + " from " + fileFor(fontName) + " (" + TTF_GetError() + ")");
    fonts_[key] = f;
    return f;
}

std::shared_ptr<Texture> Fonts::render(const std::string& fontName, float size, const std::string& text,
                                       float wrapWidth, TextAlign align) {
    if (text.empty()) return nullptr;
    const float scale = renderer_.letterbox().scale;
    // Size 20 at scale 1.5 opens a 30 pixel font; the floor of 1 keeps tiny scales from asking for
    // size 0.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
    TTF_Font* f = font(fontName, pixelSize);
    if (!f) return nullptr;
    // Alignment is state of the cached font, which other texts share, so it is set before every
    // render.
    switch (align) {
        case TextAlign::left: TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_LEFT); break;
        case TextAlign::center: TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER); break;
        case TextAlign::right: TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_RIGHT); break;
    }
    // The wrap width is in pixels too: 200 units at scale 1.5 wrap at 300.
    const Uint32 wrap = wrapWidth > 0 ? static_cast<Uint32>(wrapWidth * scale) : 0;
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!surface) {
        console_.log("text not drawn in " + fontName + " from " + fileFor(fontName) + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    // Text is drawn as one quad: its coverage would go unused.
    auto texture = renderer_.createTexture(surface, scale, "text:" + text, TextureCoverage{});
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace pk
