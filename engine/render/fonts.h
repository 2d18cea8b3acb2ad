#pragma once
// TrueType text: the app's named fonts mapped to shipped font files, and text rendered to
// textures in white (display objects tint them).
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/console.h"
#include "engine/render/renderer.h"

namespace pk {

enum class TextAlign { left, center, right };

class Fonts {
public:
    Fonts(Renderer& renderer, Console& console, std::string resourceRoot);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The file a font name maps to ("Cartoon", "GoodDog", anything else: the system font).
    std::string fileFor(const std::string& fontName) const;
    // What the text is rendered for: its scale decides the pixel size.
    const Renderer& renderer() const { return renderer_; }
    // Renders text at `size` content units; the texture is drawn pixel for pixel at the
    // renderer's current scale. wrapWidth 0 means one line per "\n"-separated line.
    std::shared_ptr<Texture> render(const std::string& fontName, float size, const std::string& text,
                                    float wrapWidth, TextAlign align);

private:
    TTF_Font* font(const std::string& fontName, int pixelSize);

    Renderer& renderer_;
    Console& console_;
    std::string root_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace pk
