#pragma once
// Bitmap text: character sets made from a glyph image and its descriptor, and text objects that
// draw a line of glyphs, optionally letting the letters leave one by one (the out-effect).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/clock.h"
#include "engine/core/console.h"
#include "engine/display/display_object.h"

namespace pk {

class TextureCache;

// One glyph's rectangle in the image and its placement, in base pixels.
struct Glyph {
    float x = 0, y = 0, width = 0, height = 0;
    float xoffset = 0, yoffset = 0, xadvance = 0;
};

// The descriptor beside a glyph image: "font/Name.png" is described by "font/Name.json".
struct GlyphDescriptor {
    float lineHeight = 0, base = 0;
    std::unordered_map<char, Glyph> glyphs;

    // Nothing (with a reason) when the text is not a well-formed descriptor.
    static std::optional<GlyphDescriptor> parse(const std::string& text, std::string* error = nullptr);
};

struct CharsetSettings {
    float scale = 1;
    float spacing = 0;     // added between neighbouring glyphs (negative draws them closer)
    float spaceWidth = 0;  // 0: the descriptor's " " advance, or without one a quarter of the line height
    std::unordered_map<char, float> yOffsets;  // per glyph, positive is lower
};

// A glyph image with its descriptor and settings. Sizes are in glyph pixels times `scale`.
class Charset {
public:
    // Never null: a missing or broken descriptor or image gives a set that draws nothing
    // (one console line). The descriptor is read from inside `root`, the resources folder.
    static std::shared_ptr<Charset> load(TextureCache& textures, Console& console, const std::string& root,
                                         const std::string& imagePath, const CharsetSettings& settings);
    // A set with no glyphs, which reports each character asked of it.
    static std::shared_ptr<Charset> empty(Console& console);

    CharsetSettings settings;
    const GlyphDescriptor& descriptor() const { return descriptor_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Glyph* glyph(char c) const;
    // Logs one console line the first time a character is missing from this set.
    void reportUnknown(char c);

private:
    GlyphDescriptor descriptor_;
    std::shared_ptr<Texture> texture_;
    std::string path_;
    Console* console_ = nullptr;
    std::unordered_set<char> reported_;
};

enum class LetterOrder { leftToRight, rightToLeft };

// Letters leave one after another: each grows or shrinks to targetScale and fades to targetAlpha.
struct OutEffect {
    double startDelay = 0;   // ms after the text is set
    double letterDelay = 0;  // ms between letters
    LetterOrder order = LetterOrder::leftToRight;
    float targetScale = 1, targetAlpha = 0;
    double duration = 1000;
    Ease ease = Ease::linear;
    bool hideAfter = true;   // letters stay hidden once their effect has run
};

// Part of a line drawn lit: a glow added over its letters, each grown about its own centre.
struct Emphasis {
    int firstChar = 0, charCount = 0;  // characters of the text, blanks counted
    Color glow{1, 1, 1, 1};            // added on top of the letters, times its alpha
    float scale = 1;
};

// A line of bitmap text, positioned by its bottom centre unless the anchor is changed.
class BitmapText : public DisplayObject {
public:
    // The out-effect runs on `clock`.
    BitmapText(const Clock& clock, std::shared_ptr<Charset> charset, std::string text = {});

    const char* type() const override { return "bitmapText"; }
    float width() const override;
    float height() const override;
    std::string textValue() const override { return text_; }
    void setFillColor(const Color& c) override { color = c; }

    // A change of text restarts the out-effect, when one is attached.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setOutEffect(std::optional<OutEffect> effect);
    const std::optional<OutEffect>& outEffect() const { return effect_; }
    // Kept until changed; a change of text does not move it.
    void setEmphasis(std::optional<Emphasis> emphasis) { emphasis_ = emphasis; }
    const std::optional<Emphasis>& emphasis() const { return emphasis_; }
    // The characters lit, "" when none are.
    std::string litText() const override;

    struct LetterLook {
        float scale = 1, alpha = 1;
        bool shown = true;
    };
    // Letter i (glyphs only, blanks skipped) as it is drawn now.
    LetterLook letterLook(int index) const;
    int letterCount() const { return static_cast<int>(letters_.size()); }
    int shownLetters() const;

    Color color{1, 1, 1, 1};

protected:
    void draw(const DrawContext& ctx) const override;

private:
    struct Letter {
        const Glyph* glyph;
        float x, y;     // top-left in glyph pixels from the line's left edge and top
        int charIndex;  // where it stands in the text
    };
    bool lit(const Letter& letter) const;
    void layout();

    const Clock& clock_;
    std::shared_ptr<Charset> charset_;
    std::string text_;
    std::vector<Letter> letters_;
    float lineWidth_ = 0;  // glyph pixels
    std::optional<OutEffect> effect_;
    double effectStart_ = 0;
    std::optional<Emphasis> emphasis_;
    mutable std::vector<SDL_Vertex> vertices_;  // reused from frame to frame
    mutable std::vector<int> indices_;
};

std::shared_ptr<BitmapText> newBitmapText(const Clock& clock, Group* parent, const std::shared_ptr<Charset>& charset,
                                          const std::string& text, float x, float y);

// The character sets and text objects of one run, by name.
class BitmapTextLibrary {
public:
    BitmapTextLibrary(TextureCache& textures, Console& console, const Clock& clock, std::string resourceRoot);

    std::shared_ptr<Charset> loadCharset(const std::string& name, const std::string& imagePath,
                                         const CharsetSettings& settings);
    std::shared_ptr<Charset> charset(const std::string& name) const;
    // Sets the scale of every glyph of a set; its text objects follow at once.
    void setScale(const std::string& name, float scale);
    // A text object of a registered set (an empty set, one console line, for an unknown name).
    std::shared_ptr<BitmapText> newText(Group* parent, const std::string& charsetName, const std::string& text);
    // Removes every text object made here and forgets every character set.
    void cleanUp();

private:
    TextureCache& textures_;
    Console& console_;
    const Clock& clock_;
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<Charset>> charsets_;
    std::vector<std::weak_ptr<BitmapText>> texts_;
};

}  // namespace pk
