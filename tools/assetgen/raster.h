// Pixel surfaces: SVG rendering, cropping, alpha bounds and PNG/JPEG encoding (cairo ARGB32).
#pragma once

#include <cairo.h>

#include <string>

#include "util.h"

namespace assetgen {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

class Surface {
public:
    Surface() = default;
    Surface(int width, int height);
    explicit Surface(cairo_surface_t* owned) : surface_(owned) {}
    Surface(Surface&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    cairo_surface_t* get() const { return surface_; }
    int width() const;
    int height() const;

    // Smallest rectangle holding every pixel with alpha above zero; empty when all clear.
    Rect alphaBounds() const;
    // Copies `from` of `source` to (x, y), replacing what is there.
    void blit(const Surface& source, const Rect& from, int x, int y);

    std::string encodePng() const;
    // JPEG has no alpha: the picture is flattened onto white.
    std::string encodeJpeg(int quality) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

struct SvgSize {
    double width = 0, height = 0;
};

// The base size comes from the root element's width and height attributes.
SvgSize svgSize(const fs::path& file);
Surface renderSvg(const fs::path& file, double scale);

// Writes `name`.png (or .jpg) with the image at 1x and its @2x twin next to it.
void writeImagePair(const fs::path& outWithoutExtension, const std::string& extension,
                    const Surface& base, const Surface& doubled);

}  // namespace assetgen
