/*
 * Holds a string with its font settings and a lazily rendered texture of it. The const measuring
 * and drawing methods fill that cache when needed, and setText empties it. Colours are applied at
 * draw time, so they can change without a new render.
 */
#pragma once
// TrueType text in a named font, plain or embossed (a light edge below right, a dark one above left).
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/render/fonts.h"

namespace pk {

class Text : public DisplayObject {
public:
    Text(Fonts& fonts, std::string text, std::string font, float size, float wrapWidth = 0,
         TextAlign align = TextAlign::center);

    const char* type() const override { return embossed ? "embossedText" : "text"; }
    float width() const override;
    float height() const override;
    void setFillColor(const Color& c) override { color = c; }
    std::string textValue() const override { return text_; }

    void setText(const std::string& text);
    const std::string& text() const { return text_; }

    Color color{1, 1, 1, 1};
    bool embossed = false;
    Color highlight{1, 1, 1, 1};
    Color shadow{0, 0, 0, 1};

protected:
    void draw(const DrawContext& ctx) const override;

private:
    void ensureTexture() const;
    void drawTexture(const DrawContext& ctx, float dx, float dy, const Color& c) const;

    // Kept by reference and used on later renders, so it must outlive the text.
    Fonts& fonts_;
    std::string text_, font_;
    float size_, wrapWidth_;
    TextAlign align_;
    // Mutable because width, height and draw are const yet may have to render first. Null before
    // the first render, after setText and when rendering gives nothing.
    mutable std::shared_ptr<Texture> texture_;
    mutable float renderedScale_ = 0;
};

std::shared_ptr<Text> newText(Fonts& fonts, Group* parent, const std::string& text, float x, float y,
                              const std::string& font, float size);
std::shared_ptr<Text> newEmbossedText(Fonts& fonts, Group* parent, const std::string& text, float x, float y,
                                      const std::string& font, float size);

}  // namespace pk
