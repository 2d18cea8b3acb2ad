/*
 * Turns a glyph descriptor and its picture into lines of text drawn as textured quads. Loading
 * parses the JSON beside the picture into a shared charset; a text then lays its string out once
 * into unscaled letters that point at the charset's glyphs. Drawing applies scale, emphasis and
 * the timed per-letter effect afresh each time, so those can change without a new layout, while
 * spacing and offsets are read only when the text is set. The library keeps charsets by name and
 * weak references to the texts it made, so that it can remove them together.
 */
#include "engine/text/bitmap_font.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/files.h"
#include "engine/render/texture_cache.h"

namespace pk {

// One bad glyph rejects the whole descriptor, so a charset has either all its glyphs or none. The
// error string is written only on failure.
std::optional<GlyphDescriptor> GlyphDescriptor::parse(const std::string& text, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::optional<GlyphDescriptor> {
        if (error) *error = why;
        return std::nullopt;
    };
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (!j.contains("glyphs") || !j["glyphs"].is_object()) return fail("no \"glyphs\" object");
    GlyphDescriptor d;
    // A field of the wrong type counts as absent rather than throwing out of the loader.
    const auto number = [&j](const char* key) {
        const auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<float>() : 0.0f;
    };
    d.lineHeight = number("lineHeight");
    d.base = number("base");
    // An absent line height reads as 0 and fails here, whereas an absent base is simply kept as 0.
    // Text height and the last fallback for the width of a blank both derive from this value.
    if (d.lineHeight <= 0) return fail("no positive \"lineHeight\"");
    for (const auto& [key, g] : j["glyphs"].items()) {
        // Glyphs are keyed by a single byte, so a key that takes several bytes in UTF-8 is
        // refused.
        if (key.size() != 1 || !g.is_object()) return fail("bad glyph entry \"" + key + "\"");
        Glyph glyph;
        for (const auto& [field, target] : {std::pair{"x", &glyph.x}, {"y", &glyph.y}, {"width", &glyph.width},
                                            {"height", &glyph.height}, {"xoffset", &glyph.xoffset},
                                            {"yoffset", &glyph.yoffset}, {"xadvance", &glyph.xadvance}}) {
            if (!g.contains(field) || !g[field].is_number()) return fail("glyph \"" + key + "\" lacks " + field);
            *target = g[field].get<float>();
        }
        d.glyphs[key[0]] = glyph;
    }
    return d;
}

// Never returns null: on failure the caller gets a charset with its settings and path but no
// glyphs or texture, and one console line. For "fonts/a.png" the descriptor read is
// "fonts/a.json".
std::shared_ptr<Charset> Charset::load(TextureCache& textures, Console& console, const std::string& root,
                                       const std::string& imagePath, const CharsetSettings& settings) {
    auto set = empty(console);
    set->settings = settings;
    set->path_ = imagePath;
    const std::string descriptorPath = withoutExtension(imagePath) + ".json";
    std::string why;
    const auto text = readInside(root, descriptorPath, &why);
    const auto descriptor = text ? GlyphDescriptor::parse(*text, &why) : std::nullopt;
    if (!descriptor) {
        console.log("glyph descriptor not loaded: " + descriptorPath + " (" + why + ")");
        return set;
    }
    set->descriptor_ = *descriptor;
    set->texture_ = textures.get(imagePath);
    return set;
}

std::shared_ptr<Charset> Charset::empty(Console& console) {
    auto set = std::make_shared<Charset>();
    set->console_ = &console;
    return set;
}

const Glyph* Charset::glyph(char c) const {
    const auto it = descriptor_.glyphs.find(c);
    return it == descriptor_.glyphs.end() ? nullptr : &it->second;
}

void Charset::reportUnknown(char c) {
    // The insert succeeds only the first time, so each character is logged once per charset
    // however many texts use it.
    if (reported_.insert(c).second)
        console_->log(std::string("no glyph for '") + c + "' in " + path_);
}

// The charset must not be null, since the layout run from here dereferences it. The anchors put
// the object's position at the middle of the line's bottom edge.
BitmapText::BitmapText(const Clock& clock, std::shared_ptr<Charset> charset, std::string text)
    : clock_(clock), charset_(std::move(charset)) {
    anchorX = 0.5f;
    anchorY = 1;
    setText(text);
}

// The stored line width is unscaled: 200 at scale 0.5 gives 100, and a later scale change shows at
// once.
float BitmapText::width() const { return lineWidth_ * charset_->settings.scale; }
float BitmapText::height() const { return charset_->descriptor().lineHeight * charset_->settings.scale; }

// Restarts the effect clock too, so a running effect begins again even if the text is the same.
void BitmapText::setText(const std::string& text) {
    text_ = text;
    layout();
    effectStart_ = clock_.now();
}

void BitmapText::setOutEffect(std::optional<OutEffect> effect) {
    effect_ = std::move(effect);
    effectStart_ = clock_.now();
}

void BitmapText::layout() {
    letters_.clear();
    const CharsetSettings& s = charset_->settings;
    // The set's own width, else the blank the font was made with, else a quarter of the line.
    const auto blank = charset_->descriptor().glyphs.find(' ');
    const float spaceWidth = s.spaceWidth > 0                              ? s.spaceWidth
                             : blank != charset_->descriptor().glyphs.end() ? blank->second.xadvance
                                                                            : charset_->descriptor().lineHeight / 4;
    float pen = 0;
    bool started = false;  // spacing goes between neighbours, not before the first
    for (int i = 0; i < static_cast<int>(text_.size()); ++i) {
        const char c = text_[size_t(i)];
        const Glyph* g = c == ' ' ? nullptr : charset_->glyph(c);
        // An unknown character is dropped before any spacing is added and takes no room, but it
        // still counts in the character indices that emphasis uses.
        if (c != ' ' && !g) {
            charset_->reportUnknown(c);
            continue;
        }
        // With spacing 2, blanks 5 wide and advances of 10, "A B" puts A at 0, the blank after 12
        // and B at 19, for a width of 29.
        if (started) pen += s.spacing;
        started = true;
        if (!g) {
            pen += spaceWidth;
            continue;
        }
        const auto offset = s.yOffsets.find(c);
        const float dy = offset == s.yOffsets.end() ? 0 : offset->second;
        // The glyph pointer stays usable because the text shares ownership of its charset. Blanks
        // get no letter, so the position in this list can differ from the character index stored
        // with it.
        letters_.push_back({g, pen + g->xoffset, g->yoffset + dy, i});
        pen += g->xadvance;
    }
    // Negative spacing or advances could pull the pen below zero.
    lineWidth_ = std::max(0.0f, pen);
}

// The range is half open and counts characters of the text, blanks included: first 2 and count 3
// light characters 2, 3 and 4.
bool BitmapText::lit(const Letter& letter) const {
    return emphasis_ && letter.charIndex >= emphasis_->firstChar &&
           letter.charIndex < emphasis_->firstChar + emphasis_->charCount;
}

std::string BitmapText::litText() const {
    if (!emphasis_) return {};
    const int first = std::clamp(emphasis_->firstChar, 0, static_cast<int>(text_.size()));
    // Clamped after the start, so the upper bound cannot be negative: in a text of 5, first 3 and
    // count 9 yield 2 characters.
    const int count = std::clamp(emphasis_->charCount, 0, static_cast<int>(text_.size()) - first);
    return text_.substr(size_t(first), size_t(count));
}

// Computes a letter's state from the clock alone, storing nothing. With no start delay, a letter
// delay of 100 and a duration of 200, the letter of rank 2 starts at 200 and is halfway at 300;
// with linear easing and target alpha 0, its alpha is then 0.5.
BitmapText::LetterLook BitmapText::letterLook(int index) const {
    if (!effect_ || index < 0 || index >= letterCount()) return {};
    const OutEffect& e = *effect_;
    // Rank is the letter's place in the order of departure; blanks take no turn.
    const int rank = e.order == LetterOrder::leftToRight ? index : letterCount() - 1 - index;
    const double elapsed = clock_.now() - (effectStart_ + e.startDelay + rank * e.letterDelay);
    if (elapsed <= 0) return {};
    if (elapsed >= e.duration && e.hideAfter) return {e.targetScale, e.targetAlpha, false};
    // A zero duration jumps straight to the end instead of dividing by zero.
    const float p = ease(e.ease, e.duration > 0 ? static_cast<float>(elapsed / e.duration) : 1.0f);
    return {1 + (e.targetScale - 1) * p, 1 + (e.targetAlpha - 1) * p, true};
}

int BitmapText::shownLetters() const {
    int shown = 0;
    for (int i = 0; i < letterCount(); ++i) {
        const LetterLook look = letterLook(i);
        shown += look.shown && look.alpha > 0;
    }
    return shown;
}

void BitmapText::draw(const DrawContext& ctx) const {
    const std::shared_ptr<Texture>& texture = charset_->texture();
    if (!texture || letters_.empty()) return;
    const float s = charset_->settings.scale;
    const float ps = texture->pixelScale;
    const float tw = static_cast<float>(texture->pixelWidth), th = static_cast<float>(texture->pixelHeight);
    const float left = -anchorX * width(), top = -anchorY * height();
    // Adding a half rounds to the nearest step, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };

    // Member buffers are reused so that their capacity survives between draws. They are cleared
    // for each pass because the two passes need different blend modes.
    std::vector<SDL_Vertex>& vertices = vertices_;
    std::vector<int>& indices = indices_;
    // The line, then its lit letters once more with the glow added on top.
    for (const bool glowPass : {false, true}) {
        if (glowPass && !emphasis_) break;
        vertices.clear();
        indices.clear();
        for (int i = 0; i < letterCount(); ++i) {
            const LetterLook look = letterLook(i);
            const Letter& l = letters_[size_t(i)];
            const bool isLit = lit(l);
            if (!look.shown || look.alpha <= 0 || (glowPass && !isLit)) continue;
            // Emphasis is read only for lit letters, and being lit implies that it is set.
            const Glyph& g = *l.glyph;
            // Each letter grows about its own centre.
            const float grow = look.scale * (isLit ? emphasis_->scale : 1.0f);
            const float cx = left + (l.x + g.width / 2) * s, cy = top + (l.y + g.height / 2) * s;
            const float hw = g.width * s * grow / 2, hh = g.height * s * grow / 2;
            const Point quad[4] = {{cx - hw, cy - hh}, {cx - hw, cy + hh}, {cx + hw, cy + hh}, {cx + hw, cy - hh}};
            // Descriptor units times the texture's pixel scale give real pixels: x 10 at pixel
            // scale 2 in a 256 pixel wide texture is 20/256.
            const float u0 = g.x * ps / tw, v0 = g.y * ps / th;
            const float u1 = (g.x + g.width) * ps / tw, v1 = (g.y + g.height) * ps / th;
            const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            const Color& tint = glowPass ? emphasis_->glow : color;
            const SDL_Color c{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a * look.alpha * ctx.alpha)};
            const int base = static_cast<int>(vertices.size());
            for (int k = 0; k < 4; ++k) {
                const Point p = ctx.world.apply(quad[k]);
                vertices.push_back(SDL_Vertex{{p.x, p.y}, c, {uv[k][0], uv[k][1]}});
            }
            // Two triangles share the diagonal from corner 0 to corner 2; the base shifts them
            // past the quads already queued.
            for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
        if (!vertices.empty())
            ctx.renderer.drawGeometry(texture.get(), vertices, indices, glowPass ? BlendMode::add : blend);
    }
}

std::shared_ptr<BitmapText> newBitmapText(const Clock& clock, Group* parent, const std::shared_ptr<Charset>& charset,
                                          const std::string& text, float x, float y) {
    auto object = make<BitmapText>(parent, clock, charset, text);
    object->setPosition(x, y);
    return object;
}

BitmapTextLibrary::BitmapTextLibrary(TextureCache& textures, Console& console, const Clock& clock, std::string resourceRoot)
    : textures_(textures), console_(console), clock_(clock), root_(std::move(resourceRoot)) {}

// A failed load is registered as well, as a charset without glyphs. Reusing a name replaces the
// entry, but existing texts keep the charset they were made with.
std::shared_ptr<Charset> BitmapTextLibrary::loadCharset(const std::string& name, const std::string& imagePath,
                                                        const CharsetSettings& settings) {
    auto set = Charset::load(textures_, console_, root_, imagePath, settings);
    charsets_[name] = set;
    return set;
}

std::shared_ptr<Charset> BitmapTextLibrary::charset(const std::string& name) const {
    const auto it = charsets_.find(name);
    return it == charsets_.end() ? nullptr : it->second;
}

// Resizes every text sharing this charset; an unknown name is ignored.
void BitmapTextLibrary::setScale(const std::string& name, float scale) {
    if (auto set = charset(name)) set->settings.scale = scale;
}

std::shared_ptr<BitmapText> BitmapTextLibrary::newText(Group* parent, const std::string& charsetName,
                                                       const std::string& text) {
    auto set = charset(charsetName);
    if (!set) {
        console_.log("no character set \"" + charsetName + "\"");
        // The caller still gets a text object, one that draws nothing. Loading the charset later
        // does not repair it.
        set = Charset::empty(console_);
    }
    auto object = make<BitmapText>(parent, clock_, set, text);
    // Dropping expired entries here keeps the list from growing as texts come and go.
    std::erase_if(texts_, [](const std::weak_ptr<BitmapText>& t) { return t.expired(); });
    texts_.push_back(object);
    return object;
}

// Reaches only texts made through the library, not those from the free function above. The locked
// pointer keeps each text alive while it removes itself.
void BitmapTextLibrary::cleanUp() {
    for (const auto& weak : texts_)
        if (auto text = weak.lock()) text->removeSelf();
    texts_.clear();
    charsets_.clear();
}

}  // namespace pk
