/*
 * Wraps cairo image surfaces and fills them from SVG files through librsvg. loadSvg opens a file
 * and settles its pixel size for both svgSize and renderSvg; renderSvg draws it at a scale into a
 * new Surface, and writeImagePair encodes a 1x and a 2x surface side by side. A Surface owns its
 * cairo surface and can be moved but not copied. Failures to load or draw an SVG are thrown as
 * SourceError with the file attached.
 */
#include "raster.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

namespace assetgen {

Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

// Drops the surface held so far, then takes over the other one. Clearing other.surface_ keeps its
// destructor from releasing the same surface a second time, and the self check keeps a self-move
// from destroying what it is about to keep.
Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        if (surface_) {
            cairo_surface_destroy(surface_);
        }
        surface_ = other.surface_;
        other.surface_ = nullptr;
    }
    return *this;
}

Surface::~Surface() {
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

int Surface::width() const { return cairo_image_surface_get_width(surface_); }
int Surface::height() const { return cairo_image_surface_get_height(surface_); }

Rect Surface::alphaBounds() const {
    // Cairo may hold drawing back; flushing makes the pixels complete before they are read
    // directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The bounds start inside out, so the first inked pixel sets all four. If x1 is still -1 after
    // the scan, no pixel had alpha. A single pixel at (3, 5) gives {3, 5, 1, 1}.
    int x0 = width(), y0 = height(), x1 = -1, y1 = -1;
    for (int y = 0; y < height(); ++y) {
        // Rows are found by the stride, which is in bytes and may exceed width * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width(); ++x) {
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void Surface::blit(const Surface& source, const Rect& from, int x, int y) {
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces the target pixels, alpha included, where the default operator would blend
    // and let old content show through clear areas.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Shifts the whole source so that the corner of from lands on (x, y): with from.x = 10 and x =
    // 4 the source starts at -6, and its column 10 falls on column 4. The rectangle below then
    // limits what is copied.
    cairo_set_source_surface(cr, source.get(), x - from.x, y - from.y);
    cairo_rectangle(cr, x, y, from.width, from.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void appendStb(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

struct RsvgHandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, RsvgHandleDeleter>;

HandlePtr loadSvg(const fs::path& file, SvgSize& size) {
    GError* error = nullptr;
    HandlePtr handle(rsvg_handle_new_from_file(file.c_str(), &error));
    if (!handle) {
        const std::string message = error ? error->message : "unreadable SVG";
        g_clear_error(&error);
        throw SourceError(file, message);
    }
    // The resolution must be set before the size is asked for, since units such as inches are
    // converted with it: 1in becomes 96 px.
    rsvg_handle_set_dpi(handle.get(), 96.0);
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &size.width, &size.height) ||
        size.width <= 0 || size.height <= 0) {
        throw SourceError(file, "the <svg> element needs width and height attributes in px");
    }
    return handle;
}

}  // namespace

std::string Surface::encodePng() const {
    std::string bytes;
    cairo_surface_write_to_png_stream(surface_, appendToString, &bytes);
    return bytes;
}

std::string Surface::encodeJpeg(int quality) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width() * height() * 3));
    for (int y = 0; y < height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width(); ++x) {
            // Premultiplied colour over white: c + (255 - a).
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned char* out = &rgb[static_cast<std::size_t>((y * width() + x) * 3)];
            // A premultiplied channel is at most a, so the sum stays within 255. Half-clear red
            // with a = 128 and channels 128, 0, 0 becomes 255, 127, 127.
            out[0] = static_cast<unsigned char>(((p >> 16) & 0xff) + 255 - a);
            out[1] = static_cast<unsigned char>(((p >> 8) & 0xff) + 255 - a);
            out[2] = static_cast<unsigned char>((p & 0xff) + 255 - a);
        }
    }
    std::string bytes;
    stbi_write_jpg_to_func(appendStb, &bytes, width(), height(), 3, rgb.data(), quality);
    return bytes;
}

SvgSize svgSize(const fs::path& file) {
    SvgSize size;
    loadSvg(file, size);
    return size;
}

Surface renderSvg(const fs::path& file, double scale) {
    SvgSize size;
    const HandlePtr handle = loadSvg(file, size);
    // A partial pixel gets a full one, while the small subtraction keeps rounding noise just above
    // a whole number from adding a column. A width of 10.5 gives 11 at 1x and 21 at 2x, so the
    // larger picture is exactly double only for whole sizes.
    const int width = static_cast<int>(std::ceil(size.width * scale - 1e-6));
    const int height = static_cast<int>(std::ceil(size.height * scale - 1e-6));
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.get());
    // The viewport keeps the unrounded size, so the drawing is not stretched to fill the
    // rounded-up surface.
    const RsvgRectangle viewport{0, 0, size.width * scale, size.height * scale};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    // Released before the result is checked, so the throwing path does not leak it.
    cairo_destroy(cr);
    if (!ok) {
        const std::string message = error ? error->message : "cannot be drawn";
        g_clear_error(&error);
        throw SourceError(file, message);
    }
    cairo_surface_flush(surface.get());
    return surface;
}

void writeImagePair(const fs::path& outWithoutExtension, const std::string& extension,
                    const Surface& base, const Surface& doubled) {
    const bool jpeg = extension == ".jpg";
    // The suffix is appended as text instead of using replace_extension, which would cut a name
    // such as icon.small down to icon.
    writeFile(outWithoutExtension.string() + extension, jpeg ? base.encodeJpeg(90) : base.encodePng());
    writeFile(outWithoutExtension.string() + "@2x" + extension,
              jpeg ? doubled.encodeJpeg(90) : doubled.encodePng());
}

}  // namespace assetgen
