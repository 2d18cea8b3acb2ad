/*
 * Lays out a local HTML page with litehtml and paints it into an SDL surface in software. Loading
 * parses the page, checks the parsed tree against the limits and lays it out; painting sets a
 * scale and a target and lets litehtml call back for each piece of text, background, border,
 * marker and clip. Layout stays in CSS pixels and only the drawing callbacks multiply by the
 * scale, so one layout can be painted at several sizes. PagePainter itself just forwards to its
 * Container, which holds the document, the fonts and the image cache.
 */
#include "engine/web/page_painter.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <litehtml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/picture_file.h"
#include "engine/web/page_limits.h"

namespace pk {

namespace {

// What a browser's built-in style sheet gives every page; litehtml ships none of its own.
constexpr const char* kMasterCss = R"(
html, body, div, p, ul, ol, dl, dt, dd, h1, h2, h3, h4, h5, h6, blockquote, pre, address, center,
section, article, header, footer, nav, aside, main, figure, figcaption, form, hr { display: block; }
head, style, script, title, meta, link, noscript, template { display: none; }
li { display: list-item; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; } tbody { display: table-row-group; } tfoot { display: table-footer-group; }
tr { display: table-row; } td, th { display: table-cell; padding: 1px; } th { font-weight: bold; }
img { display: inline-block; }
body { margin: 8px; }
p, blockquote, ul, ol, dl, pre { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
ul, ol { padding-left: 40px; } ul { list-style-type: disc; } ol { list-style-type: decimal; }
ul ul { list-style-type: circle; }
dd { margin-left: 40px; }
b, strong { font-weight: bold; } i, em, cite { font-style: italic; }
u, ins { text-decoration: underline; } s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; } big { font-size: 1.17em; }
pre, code, tt { font-family: monospace; } pre { white-space: pre; }
center { text-align: center; }
a { color: #0000ee; text-decoration: underline; }
hr { border: 1px inset #808080; margin: 0.5em 0; }
)";

// How deep the parsed page nests elements, and tables or cells within tables or cells: layout
// time doubles with each table inside another, whatever made it one.
std::optional<std::string> beyondLayoutLimits(const litehtml::element::ptr& root, const PageLimits& limits = {}) {
    // One element still to visit, with the counts of its ancestors. Keeping these on an explicit
    // stack instead of recursing means a very deep tree cannot overflow the call stack here.
    struct Open {
        litehtml::element::ptr element;
        int depth, tables, cells;
    };
    std::vector<Open> open{{root, 0, 0, 0}};
    while (!open.empty()) {
        auto [element, depth, tables, cells] = open.back();
        open.pop_back();
        if (!element) continue;
        const litehtml::style_display display = element->get_display();
        tables += display == litehtml::display_table || display == litehtml::display_inline_table;
        cells += display == litehtml::display_table_cell;
        // The larger count decides, not the sum: a plain table with a cell gives 1 and 1, which
        // passes a limit of 1. A table inside that cell gives 2 tables, and a cell styled inside
        // another cell gives 2 cells even where no second table exists.
        if (const int nested = std::max(tables, cells); nested > limits.tableDepth)
            return std::to_string(nested) + " tables within tables, more than " + std::to_string(limits.tableDepth);
        if (depth > limits.depth)
            return std::to_string(depth) + " elements deep, more than " + std::to_string(limits.depth);
        for (size_t k = 0; k < element->get_children_count(); ++k)
            open.push_back({element->get_child(static_cast<int>(k)), depth + 1, tables, cells});
    }
    return std::nullopt;
}

// Addresses that name a scheme ("http:", "data:", "//host") never load: the page stays local.
bool isRemote(const std::string& src) {
    if (src.rfind("//", 0) == 0) return true;
    const size_t colon = src.find(':');
    // A colon before any slash marks a scheme. "data:x" has no slash, and npos is greater than
    // every position, so it counts as remote; in "a/b:c" the slash comes first, so it is a local
    // name.
    return colon != std::string::npos && src.find('/') > colon;
}

// Rounds outwards, so boxes that touch in CSS pixels leave no gap between them in the target. At
// scale 1.5 a box from x = 3 to 8 spans 4.5 to 12 and becomes x = 4, width 8.
SDL_Rect scaled(const litehtml::position& p, float s) {
    const int x0 = static_cast<int>(std::floor(p.x * s)), y0 = static_cast<int>(std::floor(p.y * s));
    const int x1 = static_cast<int>(std::ceil(p.right() * s)), y1 = static_cast<int>(std::ceil(p.bottom() * s));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Fills with blending, which SDL_FillRect does not do.
void fillRect(SDL_Surface* target, const SDL_Rect& rect, const litehtml::web_color& c) {
    if (c.alpha == 0 || rect.w <= 0 || rect.h <= 0) return;
    if (c.alpha == 255) {
        SDL_FillRect(target, &rect, SDL_MapRGBA(target->format, c.red, c.green, c.blue, 255));
        return;
    }
    // A single translucent pixel stretched over the rectangle does the blending. Like
    // SDL_FillRect, the blit keeps to the target's clip rectangle, which the callbacks below rely
    // on.
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dot) return;
    SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, c.red, c.green, c.blue, c.alpha));
    SDL_SetSurfaceBlendMode(dot, SDL_BLENDMODE_BLEND);
    // A copy, because SDL writes the clipped result back into the destination rectangle.
    SDL_Rect to = rect;
    SDL_BlitScaled(dot, nullptr, target, &to);
    SDL_FreeSurface(dot);
}

}  // namespace

// The host litehtml talks to. The document keeps a pointer to this object and calls it while
// parsing, laying out, drawing and being destroyed, so the container has to outlive its document.
class PagePainter::Container : public litehtml::document_container {
public:
    Container(Console& console, PageFonts fonts) : console_(console), fonts_(std::move(fonts)) {
        context_.load_master_stylesheet(kMasterCss);
    }

    ~Container() {
        // The document goes first because its destructor hands its fonts back through delete_font.
        // Left to member order, fontsMade_ would be destroyed before document_, which is declared
        // earlier.
        document_.reset();
        for (auto& [path, image] : images_)
            if (image) SDL_FreeSurface(image);
    }

    bool load(const std::string& html, const std::string& root, const std::string& folder, int widthPx, int heightPx) {
        // Dropping the old page up front means a failed load leaves no page at all rather than the
        // previous one.
        document_.reset();
        root_ = root;
        folder_ = folder;
        width_ = widthPx;
        height_ = heightPx;
        // The folders and sizes are set before this call because parsing already calls back for
        // style sheets and media features.
        document_ = litehtml::document::createFromUTF8(html.c_str(), this, &context_);
        if (!document_) {
            console_.log("web view: page could not be read");
            return false;
        }
        // The text's check cannot see every table: a stray end tag the parser ignores, or a style
        // that makes any element a table or a cell. The parsed tree shows them all.
        if (const auto beyond = beyondLayoutLimits(document_->root())) {
            // Without this the refused page would still count as loaded and could be painted.
            document_.reset();
            console_.log("web view: page refused (" + *beyond + ")");
            return false;
        }
        // Layout runs only after the check, since its time is what the limits hold down.
        document_->render(width_);
        return true;
    }

    // The new surface belongs to the caller, who frees it. The scaled page height is raised to
    // minHeightPx and then cut to maxHeightPx, so the maximum wins when the two conflict. Returns
    // null without a page or when SDL cannot make the surface.
    SDL_Surface* paint(float scale, int minHeightPx, int maxHeightPx) {
        if (!document_) return nullptr;
        scale_ = scale;
        const int w = std::max(1, static_cast<int>(std::ceil(width_ * scale)));
        const int pageH = std::max(minHeightPx, static_cast<int>(std::ceil(document_->height() * scale)));
        const int h = std::clamp(pageH, 1, std::max(1, maxHeightPx));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return nullptr;
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        // The clip is in CSS pixels, so the height is divided back: 1000 target pixels at scale 2
        // are 500. Rounding up keeps a partly visible last row.
        const litehtml::position clip(0, 0, width_, static_cast<int>(std::ceil(h / scale)));
        // Drawing callbacks get the surface as their hdc argument, but set_clip and del_clip get
        // none and reach it through target_.
        target_ = surface;
        document_->draw(reinterpret_cast<litehtml::uint_ptr>(surface), 0, 0, &clip);
        // Clips left on the stack would otherwise carry over into the next paint.
        clips_.clear();
        target_ = nullptr;
        return surface;
    }

    // Takes page positions in CSS pixels, not scaled ones. The press and release run through
    // litehtml, which calls on_anchor_click before returning if a link was hit; otherwise the
    // result is empty. Page and window positions are given as equal, so scrolling has to be added
    // by the caller.
    std::string click(int x, int y) {
        clicked_.clear();
        if (!document_) return {};
        litehtml::position::vector redraw;
        document_->on_lbutton_down(x, y, x, y, redraw);
        document_->on_lbutton_up(x, y, x, y, redraw);
        return clicked_;
    }

    // Null until a load succeeds, and again after a failed load or an unload.
    litehtml::document::ptr document_;

    // --- litehtml::document_container ---

    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        auto font = std::make_unique<Font>();
        // Only the first name of the family list is looked up; the later ones are not tried.
        font->file = fonts_.fileFor(firstFamily(faceName ? faceName : ""));
        font->size = std::max(1, size);
        // Weights from 600 up count as bold, so 500 is drawn regular and 700 bold.
        font->style = (weight >= 600 ? TTF_STYLE_BOLD : 0) | (italic == litehtml::fontStyleItalic ? TTF_STYLE_ITALIC : 0);
        font->decoration = decoration;
        // Comes after file and style are filled in, because open() reads both.
        font->measure = open(*font, font->size);
        // A zero handle is what text_width and draw_text take as "no font": the text measures 0
        // wide and is not drawn.
        if (!font->measure) return 0;
        if (fm) {
            fm->ascent = TTF_FontAscent(font->measure);
            // SDL_ttf gives the descent as a negative number, litehtml expects it positive.
            fm->descent = -TTF_FontDescent(font->measure);
            fm->height = TTF_FontHeight(font->measure);
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            // maxy is the top of the "x" above the baseline; half the ascent stands in when the
            // font gives no metrics.
            fm->x_height = TTF_GlyphMetrics(font->measure, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : fm->ascent / 2;
            // Decorated text needs its spaces drawn too, or an underline would break between
            // words.
            fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
        }
        Font* raw = font.get();
        // The vector holds pointers, so the Font keeps its address as the vector grows and the
        // handle stays valid until delete_font.
        fontsMade_.push_back(std::move(font));
        return reinterpret_cast<litehtml::uint_ptr>(raw);
    }

    void delete_font(litehtml::uint_ptr handle) override {
        std::erase_if(fontsMade_, [&](const auto& f) { return reinterpret_cast<litehtml::uint_ptr>(f.get()) == handle; });
    }

    // Measures with the layout font whatever the painting scale, so line breaks are the same at
    // each size.
    int text_width(const char* text, litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<Font*>(handle);
        int w = 0;
        if (font && text && *text) TTF_SizeUTF8(font->measure, text, &w, nullptr);
        return w;
    }

    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle, litehtml::web_color color,
                   const litehtml::position& pos) override {
        auto* font = reinterpret_cast<Font*>(handle);
        if (!font || !text || !*text) return;
        TTF_Font* ttf = paintFont(*font);
        if (!ttf) return;
        SDL_Surface* target = reinterpret_cast<SDL_Surface*>(hdc);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(ttf, text, SDL_Color{color.red, color.green, color.blue, color.alpha});
        if (!glyphs) return;
        // The baseline is found with the layout font and scaled afterwards, so text of any scale
        // sits where layout put it. With a box bottom of 20, a descent of -4 and scale 2 it is (20
        // - 4) * 2 = 32; a painting font with an ascent of 26 then starts at y = 6.
        const float baseline = (pos.bottom() - static_cast<float>(-TTF_FontDescent(font->measure))) * scale_;
        SDL_Rect to{static_cast<int>(std::lround(pos.x * scale_)), static_cast<int>(std::lround(baseline)) - TTF_FontAscent(ttf),
                    glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, target, &to);
        // About one pixel for each 14 of the scaled font size, and at least one: size 16 at scale
        // 2 gives 32 / 14, rounded to 2.
        const int thickness = std::max(1, static_cast<int>(std::lround(scale_ * font->size / 14.0f)));
        // The argument is already in target pixels, despite its name.
        auto line = [&](float yCss) {
            fillRect(target, SDL_Rect{to.x, static_cast<int>(std::lround(yCss)), glyphs->w, thickness}, color);
        };
        if (font->decoration & litehtml::font_decoration_underline) line(baseline + thickness);
        if (font->decoration & litehtml::font_decoration_linethrough) line(baseline - TTF_FontAscent(ttf) / 3.0f);
        if (font->decoration & litehtml::font_decoration_overline) line(static_cast<float>(to.y));
        SDL_FreeSurface(glyphs);
    }

    // 96 pixels to 72 points, cut to a whole number: 12pt gives 16, 10pt gives 13.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        SDL_Surface* target = reinterpret_cast<SDL_Surface*>(hdc);
        if (!marker.image.empty()) {
            if (SDL_Surface* image = imageFor(marker.image)) {
                SDL_Rect to = scaled(marker.pos, scale_);
                SDL_BlitScaled(image, nullptr, target, &to);
            }
            return;
        }
        const SDL_Rect box = scaled(marker.pos, scale_);
        switch (marker.marker_type) {
            case litehtml::list_style_type_square: fillRect(target, box, marker.color); break;
            case litehtml::list_style_type_disc:
            case litehtml::list_style_type_circle: {
                // A disc row by row; a circle is a disc with its middle left out.
                const float r = box.w / 2.0f, cx = box.x + r, cy = box.y + box.h / 2.0f;
                // Radius of the hole; -1 makes a disc, as the test below then never finds one. A
                // circle 10 wide at scale 2 has r = 5 and a hole of 3, so its ring is 2 thick.
                const float inner = marker.marker_type == litehtml::list_style_type_circle ? std::max(0.0f, r - std::max(1.0f, scale_)) : -1;
                for (int y = box.y; y < box.y + box.h; ++y) {
                    // Each row is measured at its middle, hence the half pixel.
                    const float dy = y + 0.5f - cy;
                    // A box taller than it is wide has rows outside the disc, where the square
                    // root below would be of a negative number.
                    if (std::abs(dy) > r) continue;
                    const float half = std::sqrt(r * r - dy * dy);
                    // Rows above and below the hole fall through to the full-width fill, which
                    // closes the ring at its top and bottom.
                    if (inner > 0 && std::abs(dy) < inner) {
                        const float hole = std::sqrt(inner * inner - dy * dy);
                        fillRect(target, SDL_Rect{static_cast<int>(cx - half), y, static_cast<int>(half - hole + 0.5f), 1}, marker.color);
                        fillRect(target, SDL_Rect{static_cast<int>(cx + hole), y, static_cast<int>(half - hole + 0.5f), 1}, marker.color);
                    } else {
                        fillRect(target, SDL_Rect{static_cast<int>(cx - half), y, static_cast<int>(2 * half + 0.5f), 1}, marker.color);
                    }
                }
                break;
            }
            default: break;  // numbered markers come as text through draw_text
        }
    }

    // Fills the cache during parsing. Loading finishes within the call, so there is no later
    // redraw to ask for.
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override { imageFor(src ? src : ""); }

    // Image pixels are taken as CSS pixels. An image that could not be loaded is 0 by 0.
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        SDL_Surface* image = imageFor(src ? src : "");
        sz.width = image ? image->w : 0;
        sz.height = image ? image->h : 0;
    }

    // Paints the colour first and the image tiles over it, all held inside the background's clip
    // box.
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        SDL_Surface* target = reinterpret_cast<SDL_Surface*>(hdc);
        const SDL_Rect clip = scaled(bg.clip_box, scale_);
        SDL_Rect saved;
        SDL_GetClipRect(target, &saved);
        SDL_Rect limited;
        // Narrowing the clip already in force, not replacing it, keeps the background inside any
        // overflow clip set earlier. It is put back at the end.
        if (!SDL_IntersectRect(&saved, &clip, &limited)) return;
        SDL_SetClipRect(target, &limited);
        fillRect(target, clip, bg.color);
        SDL_Surface* image = bg.image.empty() ? nullptr : imageFor(bg.image);
        // Sizes must be positive: they divide below and are the loops' step, and a step of 0 would
        // never end.
        if (image && bg.image_size.width > 0 && bg.image_size.height > 0) {
            const int tileW = bg.image_size.width, tileH = bg.image_size.height;
            // litehtml hands over the image's place on the page, origin box already applied.
            int x0 = bg.position_x, y0 = bg.position_y;
            const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
            const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
            // Moves the first tile to the left of the box in whole tiles, so the pattern keeps its
            // phase. With the box at 10, the image at 35 and tiles of 20 it goes back 40, to -5. A
            // tile that falls wholly outside is cut off by the clip.
            if (repeatX) x0 -= ((x0 - bg.clip_box.x) / tileW + 1) * tileW;
            if (repeatY) y0 -= ((y0 - bg.clip_box.y) / tileH + 1) * tileH;
            // An axis that does not repeat ends one past its start, so its loop runs once.
            const int x1 = repeatX ? bg.clip_box.right() : x0 + 1, y1 = repeatY ? bg.clip_box.bottom() : y0 + 1;
            for (int y = y0; y < y1; y += tileH)
                for (int x = x0; x < x1; x += tileW) {
                    SDL_Rect to = scaled(litehtml::position(x, y, tileW, tileH), scale_);
                    SDL_BlitScaled(image, nullptr, target, &to);
                }
        }
        SDL_SetClipRect(target, &saved);
    }

    // Each side is a plain filled strip, whatever its line style, with square corners. The left
    // and right strips fit between the top and bottom ones, so a translucent colour is not blended
    // twice in the corners.
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                      bool root) override {
        SDL_Surface* target = reinterpret_cast<SDL_Surface*>(hdc);
        const SDL_Rect box = scaled(pos, scale_);
        auto width = [&](const litehtml::border& b) {
            const bool shown = b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
            // A visible border keeps at least one pixel at small scales; a hidden one gets 0, and
            // fillRect skips it.
            return shown ? std::max(1, static_cast<int>(std::lround(b.width * scale_))) : 0;
        };
        const int l = width(borders.left), t = width(borders.top), r = width(borders.right), b = width(borders.bottom);
        fillRect(target, SDL_Rect{box.x, box.y, box.w, t}, borders.top.color);
        fillRect(target, SDL_Rect{box.x, box.y + box.h - b, box.w, b}, borders.bottom.color);
        fillRect(target, SDL_Rect{box.x, box.y + t, l, box.h - t - b}, borders.left.color);
        fillRect(target, SDL_Rect{box.x + box.w - r, box.y + t, r, box.h - t - b}, borders.right.color);
    }

    void set_caption(const char*) override {}
    void set_base_url(const char*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // Only notes the address. Nothing is opened here; click() returns it to the caller.
    void on_anchor_click(const char* url, const litehtml::element::ptr&) override { clicked_ = url ? url : ""; }
    void set_cursor(const char*) override {}

    // Works byte by byte. In the "C" locale only ASCII letters change, so the bytes of longer
    // UTF-8 characters stay intact.
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        else if (tt == litehtml::text_transform_lowercase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        else if (tt == litehtml::text_transform_capitalize && !text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }

    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
        if (isRemote(url)) {
            console_.log("web view: refused remote style sheet " + url);
            return;
        }
        std::string why;
        const auto file = inside(url, &why);
        // On failure the page goes on without this sheet. The console line gives the reason from
        // the path check, or "unreadable" when the path was fine but the file could not be read.
        if (auto css = file ? readFile(*file) : std::nullopt)
            text = *css;
        else
            console_.log("web view: style sheet refused: " + url + " (" + (file ? "unreadable" : why) + ")");
    }

    // Clips nest (overflow: hidden inside overflow: hidden); rounded corners are clipped square.
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        // Kept in CSS pixels and converted when applied.
        clips_.push_back(pos);
        applyClip();
    }
    void del_clip() override {
        if (!clips_.empty()) clips_.pop_back();
        applyClip();
    }

    void get_client_rect(litehtml::position& client) const override { client = litehtml::position(0, 0, width_, height_); }

    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        // Null tells litehtml to build its own element for the tag.
        return nullptr;
    }

    // Media queries see the size given to load and a fixed 96 dpi, never the painting scale, so
    // the chosen styles do not change with it.
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = width_;
        media.height = media.device_height = height_;
        media.color = 8;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

private:
    // What a litehtml font handle points to. `measure` lives as long as the handle; `painted` is
    // opened when a scale other than 1 first needs it and replaced when the scale changes.
    struct Font {
        std::string file;
        int size = 16;
        int style = 0;
        unsigned decoration = 0;
        TTF_Font* measure = nullptr;  // at CSS pixels, for layout
        TTF_Font* painted = nullptr;  // at the painting scale
        float paintedScale = 0;
        // Closing needs SDL_ttf still running, so the container has to be gone before TTF_Quit.
        ~Font() {
            if (painted && painted != measure) TTF_CloseFont(painted);
            if (measure) TTF_CloseFont(measure);
        }
    };

    // Cuts the list at its first comma and drops quotes and outer blanks: "'My Font', serif" gives
    // "My Font". A blank first entry gives an empty name.
    static std::string firstFamily(const std::string& families) {
        std::string first = families.substr(0, families.find(','));
        std::erase_if(first, [](char c) { return c == '"' || c == '\''; });
        const size_t b = first.find_first_not_of(' '), e = first.find_last_not_of(' ');
        return b == std::string::npos ? std::string() : first.substr(b, e - b + 1);
    }

    // The caller owns the result. The style belongs to each opened font, so it is set again for
    // every size.
    TTF_Font* open(const Font& font, int pixelSize) {
        TTF_Font* ttf = TTF_OpenFont(font.file.c_str(), pixelSize);
        if (!ttf) {
            console_.log("web view: font not loaded: " + font.file);
            return nullptr;
        }
        TTF_SetFontStyle(ttf, font.style);
        return ttf;
    }

    TTF_Font* paintFont(Font& font) {
        // Near scale 1 the layout font already has the right size, so no second one is opened.
        if (std::abs(scale_ - 1) < 1e-3f) return font.measure;
        if (font.paintedScale != scale_) {
            if (font.painted) TTF_CloseFont(font.painted);
            font.painted = open(font, std::max(1, static_cast<int>(std::lround(font.size * scale_))));
            // Noted even when opening failed, so the same scale is not tried, and logged, again
            // for each piece of text.
            font.paintedScale = scale_;
        }
        return font.painted;
    }

    // SDL holds a single clip rectangle and cannot undo an intersection, so the whole stack is
    // intersected afresh after each push or pop. Does nothing outside painting.
    void applyClip() {
        if (!target_) return;
        SDL_Rect clip{0, 0, target_->w, target_->h};
        for (const litehtml::position& p : clips_) {
            const SDL_Rect r = scaled(p, scale_);
            // Clips that do not meet leave an empty rectangle, which hides everything. It stays
            // empty through the remaining clips.
            if (!SDL_IntersectRect(&clip, &r, &clip)) clip = SDL_Rect{0, 0, 0, 0};
        }
        SDL_SetClipRect(target_, &clip);
    }

    // The surface stays with the cache, so callers must not free it.
    SDL_Surface* imageFor(const std::string& src) {
        if (src.empty()) return nullptr;
        if (auto it = images_.find(src); it != images_.end()) return it->second;
        SDL_Surface* image = nullptr;
        if (isRemote(src)) {
            console_.log("web view: refused remote image " + src);
        } else {
            std::string why;
            if (const auto file = inside(src, &why)) {
                image = loadPicture(*file);
                // Read at once, before another SDL call can replace the message.
                if (!image) why = SDL_GetError();
            }
            if (!image) console_.log("web view: image not loaded: " + src + " (" + why + ")");
        }
        if (image) SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_BLEND);
        // Failures are stored as null too, so a missing image is looked for and logged once, not
        // at each layout or paint.
        images_[src] = image;
        return image;
    }

    Console& console_;
    PageFonts fonts_;
    litehtml::context context_;
    std::string root_, folder_;

    // A name in the page, relative to its folder, as a file inside the root.
    std::optional<std::string> inside(const std::string& name, std::string* why) const {
        // A name starting with "/" is passed on without the page's folder; "img/a.png" is joined
        // to it first. Style sheets and images both go through this check before a file is read.
        return resolveInside(root_, name.empty() || name[0] == '/' ? name : joinPath(folder_, name), why);
    }
    // The size given to the last load, in CSS pixels.
    int width_ = 0, height_ = 0;
    // Target pixels per CSS pixel, set at the start of each paint.
    float scale_ = 1;
    std::vector<std::unique_ptr<Font>> fontsMade_;
    // Keyed by the name as the page writes it. The surfaces are freed in the destructor.
    std::map<std::string, SDL_Surface*> images_;
    std::vector<litehtml::position> clips_;
    SDL_Surface* target_ = nullptr;  // while painting
    std::string clicked_;
};

PagePainter::PagePainter(Console& console, PageFonts fonts) : container_(std::make_unique<Container>(console, std::move(fonts))) {}

// Defined here, where Container is a complete type, because destroying container_ needs its
// destructor.
PagePainter::~PagePainter() = default;

bool PagePainter::load(const std::string& html, const std::string& root, const std::string& folder, int widthPx,
                       int heightPx) {
    return container_->load(html, root, folder, widthPx, heightPx);
}

bool PagePainter::loaded() const { return container_->document_ != nullptr; }

// Lets go of the document and, through delete_font, its fonts; cached images stay.
void PagePainter::unload() { container_->document_.reset(); }

// In CSS pixels, before any scale; 0 without a page.
int PagePainter::pageHeight() const { return loaded() ? container_->document_->height() : 0; }

SDL_Surface* PagePainter::paint(float scale, int minHeightPx, int maxHeightPx) {
    return container_->paint(scale, minHeightPx, maxHeightPx);
}

bool PagePainter::place(const PagePlace&) { return false; }

std::string PagePainter::click(int x, int y) { return container_->click(x, y); }

}  // namespace pk
