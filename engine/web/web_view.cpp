/*
 * Takes a local HTML page through checks, layout and drawing, and turns touches, keys and the
 * wheel into scrolling or opened links. loadPage vets a resource file and hands its text to
 * loadHTML, which resets the view and has the painter lay the page out. Scrolling by wheel, key or
 * drag goes through scrollTo, which keeps the offset in range. draw first offers the page to the
 * platform; otherwise it caches the painted page as a texture and shows the part at the offset, so
 * scrolling needs no repaint.
 */
#include "engine/web/web_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/files.h"
#include "engine/core/console.h"
#include "engine/input/input.h"
#include "engine/render/fonts.h"
#include "engine/render/renderer.h"
#include "engine/web/page_limits.h"
#include "engine/web/page_painter.h"

namespace pk {

namespace {
constexpr float kTapSlop = 8;        // content units a finger may wander in a tap
constexpr int kMaxTextureSide = 8192;  // what software and most GPU renderers accept
constexpr float kLine = 40;            // content units a wheel notch or an arrow key scrolls

// Whether bytes are UTF-8 text without NUL characters: a page file that is not is damaged.
bool isText(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many continuation bytes follow: 0xC3 shifted right by 5 is 0x6,
        // so one follows, while a stray 0x80 matches no pattern and gives -1. A sequence cut off
        // by the end of the text is refused before its missing bytes are read.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (c == 0 || extra < 0 || i + extra >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) return false;
        i += 1 + extra;
    }
    return true;
}

}  // namespace

bool isOpenableLink(const std::string& address) {
    std::string lower = address.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

WebView::WebView(WebViewContext context, float width, float height)
    : context_(std::move(context)), width_(width), height_(height) {
    Fonts& fonts = context_.fonts;
    // The lambda keeps a reference to the fonts, not a copy, so they must outlive the painter.
    painter_ = std::make_unique<PagePainter>(context_.console, PageFonts{[&fonts](const std::string& family) { return fonts.fileFor(family); }});
    onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

// Defined here because the header only forward-declares PagePainter, and unique_ptr needs the
// complete type to delete it.
WebView::~WebView() = default;

bool WebView::loadPage(const std::string& resourcePath) {
    Console& console = context_.console;
    std::string why;
    const auto path = resolveInside(context_.resources, resourcePath, &why);
    if (!path) {
        console.log(why == "missing" ? "web view: page not found: " + resourcePath
                                          : "web view: page refused: " + resourcePath + " (" + why + ")");
        return false;
    }
    const BoundedRead file = readRegularFile(*path, PageLimits{}.bytes);
    if (file.status != BoundedRead::Status::ok) {
        console.log("web view: page refused: " + resourcePath + " (" +
                         (file.status == BoundedRead::Status::tooLarge
                              ? std::to_string(file.size) + " bytes, more than " + std::to_string(PageLimits{}.bytes)
                              : "unreadable") +
                         ")");
        return false;
    }
    const std::string& html = file.bytes;
    if (!isText(html)) {
        console.log("web view: page is not text: " + resourcePath);
        return false;
    }
    // loadHTML tests the same limits, but testing here lets the message name the file and leaves
    // the page now showing untouched, since loadHTML clears the view first.
    if (const auto beyond = beyondPageLimits(html)) {
        console.log("web view: page refused: " + resourcePath + " (" + *beyond + ")");
        return false;
    }
    // "help/about.html" gives the folder "help"; a name without a slash gives an empty folder.
    const size_t slash = resourcePath.find_last_of('/');
    if (!loadHTML(html, context_.resources, slash == std::string::npos ? std::string{} : resourcePath.substr(0, slash)))
        return false;
    // Set only now because loadHTML clears it; a page given as text therefore keeps an empty name.
    page_ = resourcePath;
    return true;
}

bool WebView::loadHTML(const std::string& html, const std::string& root, const std::string& folder) {
    // draw repaints only for a missing texture or a changed scale, so without this reset a new
    // page at the same scale would show the old picture.
    texture_.reset();
    paintedScale_ = 0;
    scrollY_ = 0;
    page_.clear();
    Console& console = context_.console;
    // Refused before the layout sees it: past these limits the layout would stall the game.
    if (const auto beyond = beyondPageLimits(html)) {
        console.log("web view: page refused (" + *beyond + ")");
        return false;
    }
    if (!painter_->load(html, root, folder, static_cast<int>(std::lround(width_)), static_cast<int>(std::lround(height_))))
        return false;  // the painter said why
    // The height is known only after layout. Unloading makes draw skip the refused page.
    if (const int height = painter_->pageHeight(); height > PageLimits{}.height) {
        painter_->unload();
        console.log("web view: page refused (laid out " + std::to_string(height) + " pixels tall, more than " +
                    std::to_string(PageLimits{}.height) + ")");
        return false;
    }
    return true;
}

float WebView::pageHeight() const { return static_cast<float>(painter_->pageHeight()); }

// A 1000-high page in a 400-high view scrolls from 0 to 600. The inner max keeps the upper bound
// at 0 for a page shorter than the view, as clamp needs its bounds in order.
void WebView::scrollTo(float y) { scrollY_ = std::clamp(y, 0.0f, std::max(0.0f, pageHeight() - height_)); }

void WebView::scrollByWheel(float lines) { scrollTo(scrollY_ + lines * kLine); }

bool WebView::scrollByKey(const std::string& key) {
    // A 400-high view pages by 360; a 60-high one by 40, never less than a line.
    const float page = std::max(kLine, height_ - kLine);
    if (key == "down") scrollTo(scrollY_ + kLine);
    else if (key == "up") scrollTo(scrollY_ - kLine);
    else if (key == "pagedown" || key == "space") scrollTo(scrollY_ + page);
    else if (key == "pageup") scrollTo(scrollY_ - page);
    else if (key == "home") scrollTo(0);
    else if (key == "end") scrollTo(pageHeight());
    else return false;
    return true;
}

bool WebView::tapAt(Point content) {
    const Point local = contentToLocal(content);
    // Local coordinates start at the anchor; this moves the origin to the top-left corner. With a
    // width of 300 and anchorX 0.5, local x -150 becomes 0.
    const float px = local.x + anchorX * width_, py = local.y + anchorY * height_;
    if (px < 0 || py < 0 || px > width_ || py > height_) return false;
    const std::string address = painter_->click(static_cast<int>(px), static_cast<int>(py + scrollY_));
    if (address.empty()) return false;
    if (!isOpenableLink(address)) {
        context_.console.log("web view: link not opened: " + address);
        return false;
    }
    context_.openURL(address);
    return true;
}

bool WebView::handleTouch(const TouchEvent& e) {
    Input& input = context_.input;
    switch (e.phase) {
        case TouchPhase::began:
            dragStartScroll_ = scrollY_;
            // shared_from_this needs the view to be owned by a shared_ptr, as newWebView arranges.
            input.setFocus(shared_from_this(), e.id);
            break;
        // Measured from the touch's start rather than the last move, so rounding and clamping do
        // not build up. From offset 100, a finger moving up 30 at yScale 0.5 gives 160; the 0.01
        // floor prevents division by zero.
        case TouchPhase::moved: scrollTo(dragStartScroll_ - (e.y - e.yStart) / std::max(0.01f, std::abs(yScale))); break;
        case TouchPhase::ended:
            input.setFocus(nullptr, e.id);
            if (std::hypot(e.x - e.xStart, e.y - e.yStart) < kTapSlop) tapAt({e.x, e.y});
            break;
        case TouchPhase::cancelled: input.setFocus(nullptr, e.id); break;
    }
    return true;
}

void WebView::draw(const DrawContext& ctx) const {
    if (!painter_->loaded()) return;
    const float left = -anchorX * width_, top = -anchorY * height_;
    if (painter_->place({ctx.world * Affine::translate(left, top), ctx.alpha, scrollY_, ctx.renderer.frame()})) return;
    // Paint at the pixels the view covers on screen, so text stays sharp after the letterbox.
    const float scale = std::clamp(std::hypot(ctx.world.a, ctx.world.b), 0.25f, 4.0f);
    // The tolerance keeps tiny float differences in scale from causing a repaint. If painting
    // fails, paintedScale_ stays as it was and the next draw tries again.
    if (!texture_ || std::abs(scale - paintedScale_) > 1e-3f) {
        const int viewHeight = static_cast<int>(std::ceil(height_ * scale));
        SDL_Surface* surface = painter_->paint(scale, std::min(viewHeight, kMaxTextureSide), kMaxTextureSide);
        if (!surface) return;
        texture_ = ctx.renderer.createTexture(surface, scale, "web:" + page_);
        SDL_FreeSurface(surface);
        paintedScale_ = scale;
        if (!texture_) return;
    }
    const float texW = static_cast<float>(texture_->pixelWidth), texH = static_cast<float>(texture_->pixelHeight);
    // Only what the texture still holds below the offset is shown: 800 rows at scale 2 are 400 CSS
    // pixels, so at offset 150 a 300-high view shows 250.
    const float shownH = std::min(height_, texH / scale - scrollY_);
    if (shownH <= 0) return;
    // Continuing that example, v0 is 150 * 2 / 800 = 0.375 and v1 is 1.
    const float v0 = scrollY_ * scale / texH, v1 = (scrollY_ + shownH) * scale / texH;
    const float u1 = std::min(1.0f, width_ * scale / texW);
    // Corners run top-left, bottom-left, bottom-right, top-right; uv must keep the same order.
    const Point quad[4] = {{left, top}, {left, top + shownH}, {left + width_, top + shownH}, {left + width_, top}};
    const float uv[4][2] = {{0, v0}, {0, v1}, {u1, v1}, {u1, v0}};
    drawTexturedQuad(ctx, texture_.get(), quad, uv, Color{1, 1, 1, 1}, blend);
}

std::shared_ptr<WebView> newWebView(const WebViewContext& context, Group* parent, float x, float y, float width,
                                    float height) {
    auto view = make<WebView>(parent, context, width, height);
    view->setPosition(x, y);
    return view;
}

}  // namespace pk
