#pragma once
// An in-app view of a fixed size showing one local HTML page. Drag to scroll; a tapped link
// opens through the platform, and only http, https and mailto addresses do.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace pk {

class Console;
class Fonts;
class Input;
class PagePainter;

// What a web view reaches outside itself: the console, the fonts its text maps to, the input that
// follows a drag, the resources folder its pages come from, and the platform that opens a link.
struct WebViewContext {
    Console& console;
    Fonts& fonts;
    Input& input;
    std::string resources;
    std::function<void(const std::string& address)> openURL;
};

class WebView : public DisplayObject {
public:
    WebView(WebViewContext context, float width, float height);
    ~WebView() override;
    const char* type() const override { return "webView"; }
    float width() const override { return width_; }
    float height() const override { return height_; }
    std::string textValue() const override { return page_; }

    // A page from the resource folder; false, with one console line, when it cannot be shown.
    bool loadPage(const std::string& resourcePath);
    // A page given as text; its images and style sheets are named relative to `folder`, inside
    // `root`, and only files inside `root` are read.
    bool loadHTML(const std::string& html, const std::string& root, const std::string& folder = {});

    float pageHeight() const;
    float scrollY() const { return scrollY_; }
    void scrollTo(float y);
    // As a browser scrolls a page: the wheel by lines (positive down); the keys "up" and "down" by
    // a line, "pageup", "pagedown" and "space" by a view less a line, "home" and "end" to the ends.
    void scrollByWheel(float lines);
    // False, and nothing moves, for any other key.
    bool scrollByKey(const std::string& key);

    // A tap at a content point: opens the link there, if any. True when a link was opened.
    bool tapAt(Point content);

protected:
    void draw(const DrawContext& ctx) const override;

private:
    bool handleTouch(const TouchEvent& event);

    WebViewContext context_;
    float width_, height_;
    std::string page_;
    std::unique_ptr<PagePainter> painter_;
    float scrollY_ = 0;
    float dragStartScroll_ = 0;
    // The page painted at the renderer's current scale, redone when the scale changes.
    mutable std::shared_ptr<Texture> texture_;
    mutable float paintedScale_ = 0;
};

std::shared_ptr<WebView> newWebView(const WebViewContext& context, Group* parent, float x, float y, float width,
                                    float height);

// Whether a link address may leave the app (http, https and mailto only).
bool isOpenableLink(const std::string& address);

}  // namespace pk
