#pragma once
// Lays out one local HTML page with litehtml and paints it into a software surface with
// SDL_ttf. Nothing remote is ever fetched and scripts are never run: only regular files inside
// the resources folder are read.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/console.h"
#include "engine/core/math.h"

namespace pk {

struct PageFonts {
    // Font family name -> TrueType file.
    std::function<std::string(const std::string& family)> fileFor;
};

// Where the page is in the frame being drawn.
struct PagePlace {
    Affine toScreen;  // the page's CSS pixels, its top-left corner at 0,0 -> the renderer's pixels
    float alpha = 1;
    float scrollY = 0;  // CSS pixels
    long frame = 0;     // the renderer's frame
};

class PagePainter {
public:
    PagePainter(Console& console, PageFonts fonts);
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // html: the page's text; its images and style sheets are named relative to `folder`, a folder
    // inside `root`, and are refused outside `root`; the size is the viewport's, in CSS pixels.
    // False, with one console line saying why, for a page that cannot be read or laid out in time.
    bool load(const std::string& html, const std::string& root, const std::string& folder, int widthPx, int heightPx);
    bool loaded() const;
    void unload();
    int pageHeight() const;  // CSS pixels

    // Paints the page at `scale` device pixels per CSS pixel on a white canvas, as a browser
    // would, at least minHeightPx high (caller frees the surface).
    SDL_Surface* paint(float scale, int minHeightPx, int maxHeightPx);

    // A platform that shows the page in its own layout, beside the renderer (the browser), puts it
    // where the view is drawn and returns true; one that paints into a surface returns false.
    bool place(const PagePlace& where);

    // A click at a page point: the address of the link under it, or empty.
    std::string click(int x, int y);

private:
    class Container;
    std::unique_ptr<Container> container_;
};

}  // namespace pk
