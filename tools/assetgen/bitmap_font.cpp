/*
 * Turns a JSON recipe into a sheet of glyph pictures at single and double size, with a JSON
 * descriptor of their places and metrics. Each glyph is measured once at scale 1, its padded box
 * is packed, and it is then drawn at both scales from that same box. Everything in the descriptor
 * is therefore in base pixels and fits both sheets. Boxes are kept relative to the pen on the
 * baseline, which gives both the drawing position and the offsets.
 */
#include "bitmap_font.h"

#include <cairo.h>

#include <cmath>

#include "pack.h"
#include "raster.h"

namespace assetgen {

namespace {

// Values for keys a recipe leaves out; size and outline are in base pixels, highlight is an
// opacity. The three colours are the exception: buildBitmapFont overwrites them from its own
// default strings, so a new default belongs there.
struct Style {
    std::string family = "Comic Neue";
    bool bold = true;
    double size = 120;
    double outline = 7;
    double highlight = 0.55;
    unsigned top = 0xbfefff, bottom = 0x1560e8, outlineColor = 0x0a2a6e;
};

unsigned parseColour(const std::string& hex, const fs::path& file) {
    if (hex.size() != 7 || hex[0] != '#') throw SourceError(file, "colours are written #rrggbb");
    try {
        return static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    } catch (const std::exception&) {
        // Replaces the number parser's own exception with one that names the recipe.
        throw SourceError(file, "colours are written #rrggbb");
    }
}

void setColour(cairo_t* cr, unsigned rgb, double alpha = 1.0) {
    // Cairo takes channels from 0 to 1: 0x1560e8 splits into 21, 96 and 232, each divided by 255.
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

void selectFont(cairo_t* cr, const Style& style, double scale) {
    cairo_select_font_face(cr, style.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size * scale);
}

struct Glyph {
    std::string text;
    // Cairo's y grows downwards, so y_bearing is negative for ink above the baseline.
    cairo_text_extents_t ink{};
    Rect box;  // base px, relative to the pen on the baseline
};

// Draws one glyph into a surface sized exactly box * scale.
Surface drawGlyph(const Glyph& g, const Style& style, double scale) {
    // The cast needs a whole-number scale; a fraction would make the surface too small for the
    // drawing.
    Surface surface(g.box.width * static_cast<int>(scale), g.box.height * static_cast<int>(scale));
    cairo_t* cr = cairo_create(surface.get());
    selectFont(cr, style, scale);
    // Puts the box's top left corner on pixel 0,0: with box.x at -8 the pen starts 8 * scale
    // pixels in.
    cairo_translate(cr, -g.box.x * scale, -g.box.y * scale);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, g.text.c_str());
    // Stroking consumes the current path, so a copy is kept for the fill and the rim.
    cairo_path_t* path = cairo_copy_path(cr);

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke lies half on each side of the contour, so an outline of 7 needs a width of 14. The
    // fill drawn next covers the inner half.
    cairo_set_line_width(cr, style.outline * 2 * scale);
    setColour(cr, style.outlineColor);
    cairo_stroke(cr);

    // The gradient spans the ink, not the padded box, so both end colours are reached within the
    // letter.
    const double top = g.ink.y_bearing * scale, bottom = (g.ink.y_bearing + g.ink.height) * scale;
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(fill, 0, ((style.top >> 16) & 0xff) / 255.0, ((style.top >> 8) & 0xff) / 255.0,
                                     (style.top & 0xff) / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, ((style.bottom >> 16) & 0xff) / 255.0,
                                     ((style.bottom >> 8) & 0xff) / 255.0, (style.bottom & 0xff) / 255.0);
    cairo_append_path(cr, path);
    cairo_set_source(cr, fill);
    // Keeps the path, which the clip for the sheen needs.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);

    // Glass: a soft white sheen over the upper part of the letter, clipped to its shape.
    cairo_clip(cr);
    // For ink from -80 to 0 the sheen ends at -41.6. With the default highlight its opacity falls
    // from 0.55 to about 0.14.
    const double mid = top + (bottom - top) * 0.48;
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, top, 0, mid);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, style.highlight);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, style.highlight * 0.25);
    // Stops the sheen at mid; a gradient continues its last colour beyond its end and would
    // otherwise tint the lower half too.
    cairo_rectangle(cr, g.box.x * scale, top, g.box.width * scale, mid - top);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    // Without this the rim would lose the half of its stroke that lies outside the letter.
    cairo_reset_clip(cr);

    // A thin light rim inside the outline keeps the letters crisp on dark scenery.
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, std::max(1.0, style.outline * 0.35 * scale));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);

    cairo_path_destroy(path);
    cairo_destroy(cr);
    // Completes pending drawing before the pixels are read.
    cairo_surface_flush(surface.get());
    return surface;
}

// The first byte gives the length: 0xc3 starts a two-byte character. The text must be valid UTF-8,
// and each code point becomes a glyph of its own, combining marks included.
std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xf0) n = 4;
        else if (c >= 0xe0) n = 3;
        else if (c >= 0xc0) n = 2;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

void buildBitmapFont(const fs::path& recipeFile, const fs::path& outWithoutExtension) {
    const nlohmann::json recipe = readJson(recipeFile);
    Style style;
    style.family = jsonValue<std::string>(recipe, "family", style.family, recipeFile);
    style.bold = jsonValue<bool>(recipe, "bold", style.bold, recipeFile);
    style.size = jsonValue<double>(recipe, "size", style.size, recipeFile);
    style.outline = jsonValue<double>(recipe, "outline", style.outline, recipeFile);
    style.highlight = jsonValue<double>(recipe, "highlight", style.highlight, recipeFile);
    style.top = parseColour(jsonValue<std::string>(recipe, "top", "#bfefff", recipeFile), recipeFile);
    style.bottom = parseColour(jsonValue<std::string>(recipe, "bottom", "#1560e8", recipeFile), recipeFile);
    style.outlineColor = parseColour(jsonValue<std::string>(recipe, "outlineColor", "#0a2a6e", recipeFile), recipeFile);
    const std::string order = jsonValue<std::string>(recipe, "glyphs", "", recipeFile);
    if (order.empty() || style.size < 4 || style.size > 400 || style.outline < 0) {
        throw SourceError(recipeFile, "needs \"glyphs\", a size of 4..400 and an outline >= 0");
    }

    // A one-pixel surface is enough, as this context only measures.
    Surface probe(1, 1);
    cairo_t* cr = cairo_create(probe.get());
    selectFont(cr, style, 1.0);
    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    std::vector<Glyph> glyphs;
    std::vector<PackSize> boxes;
    for (const std::string& ch : utf8Characters(order)) {
        Glyph g;
        g.text = ch;
        cairo_text_extents(cr, ch.c_str(), &g.ink);
        // Room for the outline and one pixel for soft edges. Rounding goes outwards: with an
        // outline of 7, ink starting at 5.3 and 60.2 wide gives x0 = -3 and x1 = 74, a box 77
        // wide.
        const double margin = style.outline + 1;
        const int x0 = static_cast<int>(std::floor(g.ink.x_bearing - margin));
        const int y0 = static_cast<int>(std::floor(g.ink.y_bearing - margin));
        const int x1 = static_cast<int>(std::ceil(g.ink.x_bearing + g.ink.width + margin));
        const int y1 = static_cast<int>(std::ceil(g.ink.y_bearing + g.ink.height + margin));
        g.box = {x0, y0, x1 - x0, y1 - y0};
        boxes.push_back({g.box.width, g.box.height});
        glyphs.push_back(g);
    }
    // The distance from the top of the line to the baseline, including the outline above the
    // tallest letters.
    const int base = static_cast<int>(std::ceil(font.ascent + style.outline));
    const int lineHeight = static_cast<int>(std::ceil(font.ascent + font.descent + 2 * style.outline));

    PackSize sheetSize;
    // The places are matched to glyphs by index, so boxes and glyphs must stay in the same order.
    const std::vector<Rect> placed = packGrow(boxes, 2, sheetSize);
    Surface image(sheetSize.width, sheetSize.height);
    Surface doubled(sheetSize.width * 2, sheetSize.height * 2);
    nlohmann::json entries = nlohmann::json::object();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const Rect& at = placed[i];
        const Surface one = drawGlyph(g, style, 1.0);
        const Surface two = drawGlyph(g, style, 2.0);
        image.blit(one, {0, 0, at.width, at.height}, at.x, at.y);
        // Positions double along with sizes: a glyph at 10,20 on the first sheet is at 20,40 here.
        doubled.blit(two, {0, 0, at.width * 2, at.height * 2}, at.x * 2, at.y * 2);
        // yoffset counts from the top of the line: a base of 118 and a box starting at -90 give
        // 28. A character listed twice keeps only its later entry.
        entries[g.text] = {{"x", at.x}, {"y", at.y}, {"width", at.width}, {"height", at.height},
                           {"xoffset", g.box.x}, {"yoffset", base + g.box.y},
                           {"xadvance", static_cast<int>(std::lround(g.ink.x_advance + style.outline))}};
    }
    // The blank has no picture, only the font's own advance: words stand apart in the proportions
    // of this font, whatever its size.
    cairo_text_extents_t blank{};
    cairo_text_extents(cr, " ", &blank);
    // Set after the loop, so it replaces the entry of a blank listed among the glyphs.
    entries[" "] = {{"x", 0},       {"y", 0},       {"width", 0}, {"height", 0},
                    {"xoffset", 0}, {"yoffset", 0}, {"xadvance", static_cast<int>(std::lround(blank.x_advance + style.outline))}};
    // The measuring context has to last until here, as the blank's advance comes from its font at
    // scale 1.
    cairo_destroy(cr);
    const nlohmann::json descriptor = {{"lineHeight", lineHeight}, {"base", base}, {"glyphs", entries}};
    writeImagePair(outWithoutExtension, ".png", image, doubled);
    writeFile(outWithoutExtension.string() + ".json", descriptor.dump(1) + "\n");
}

}  // namespace assetgen
