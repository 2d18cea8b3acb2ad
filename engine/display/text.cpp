/*
 * Draws a string as one textured quad whose texture is rendered on demand. Measuring and drawing
 * both go through ensureTexture, which renders again after the text or the letterbox scale
 * changes; the cached texture and the scale it was made for are the shared state. Sizes are in
 * content units, pixels divided by the texture's own scale.
 */
#include "engine/display/text.h"

namespace pk {

Text::Text(Fonts& fonts, std::string text, std::string font, float size, float wrapWidth, TextAlign align)
    : fonts_(fonts), text_(std::move(text)), font_(std::move(font)), size_(size), wrapWidth_(wrapWidth), align_(align) {}

void Text::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    texture_.reset();
    // Zero marks the cache as stale, so the next measure or draw renders the new string.
    renderedScale_ = 0;
}

void Text::ensureTexture() const {
    const float scale = fonts_.renderer().letterbox().scale;
    if (renderedScale_ == scale) return;
    texture_ = fonts_.render(font_, size_, text_, wrapWidth_, align_);
    // Stored even when render gave no texture, so a null result is kept until the text or scale
    // changes.
    renderedScale_ = scale;
}

float Text::width() const {
    ensureTexture();
    // A texture 200 pixels wide at pixelScale 2 measures 100 units.
    return texture_ ? texture_->pixelWidth / texture_->pixelScale : 0;
}

float Text::height() const {
    ensureTexture();
    return texture_ ? texture_->pixelHeight / texture_->pixelScale : size_;
}

void Text::drawTexture(const DrawContext& ctx, float dx, float dy, const Color& c) const {
    const float w = texture_->pixelWidth / texture_->pixelScale, h = texture_->pixelHeight / texture_->pixelScale;
    // Puts the anchor at the local origin: anchorX 0.5 with w 100 gives left = -50 before dx.
    const float left = -anchorX * w + dx, top = -anchorY * h + dy;
    const Point quad[4] = {{left, top}, {left, top + h}, {left + w, top + h}, {left + w, top}};
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    drawTexturedQuad(ctx, texture_.get(), quad, uv, c, blend);
}

void Text::draw(const DrawContext& ctx) const {
    ensureTexture();
    if (!texture_) return;
    if (embossed) {
        Color light = highlight, dark = shadow;
        light.a *= 0.8f;
        dark.a *= 0.8f;
        // Both edges go down before the main pass, which then covers all but their one-unit
        // offset.
        drawTexture(ctx, 1, 1, light);
        drawTexture(ctx, -1, -1, dark);
    }
    drawTexture(ctx, 0, 0, color);
}

std::shared_ptr<Text> newText(Fonts& fonts, Group* parent, const std::string& text, float x, float y,
                              const std::string& font, float size) {
    auto t = make<Text>(parent, fonts, text, font, size);
    t->setPosition(x, y);
    return t;
}

std::shared_ptr<Text> newEmbossedText(Fonts& fonts, Group* parent, const std::string& text, float x, float y,
                                      const std::string& font, float size) {
    auto t = newText(fonts, parent, text, x, y, font, size);
    t->embossed = true;
    return t;
}

}  // namespace pk
