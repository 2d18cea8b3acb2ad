/*
 * Draws a single PNG page with a labelled grid of the frames of every sheet and bitmap font job.
 * The pictures and their JSON descriptors are read back from the output folder, so the jobs must
 * have been built first. All views are loaded before drawing because the page's height has to be
 * known when its surface is made. The height pass and the drawing pass use the same row arithmetic
 * and must stay in step, or the last rows fall off the page.
 */
#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>

#include "raster.h"

namespace assetgen {

namespace {

constexpr int kCell = 180;      // largest picture side in a cell
constexpr int kLabel = 22;
constexpr int kColumns = 8;
constexpr int kHeading = 34;
constexpr int kGap = 10;

struct SheetView {
    std::string title;
    Surface image;
    std::vector<std::pair<std::string, Rect>> frames;  // name, rectangle in the base image
};

// Two descriptor shapes are accepted: with "frameIndex", names point into a separate list of
// rectangles; otherwise the entries under "glyphs" hold their rectangles themselves. A key missing
// from either shape throws from at().
SheetView loadSheet(const fs::path& descriptorFile, const fs::path& imageFile, const std::string& title) {
    const nlohmann::json d = readJson(descriptorFile);
    SheetView view{title, Surface(cairo_image_surface_create_from_png(imageFile.c_str())), {}};
    // Cairo returns a surface object even when the file can't be opened or decoded, so the status
    // is the thing to test, not the pointer.
    if (cairo_surface_status(view.image.get()) != CAIRO_STATUS_SUCCESS) {
        throw SourceError(imageFile, "is not a readable PNG");
    }
    if (d.contains("frameIndex")) {
        const auto& frames = d.at("sheet").at("frames");
        for (const auto& [name, number] : d.at("frameIndex").items()) {
            // Frame numbers count from 1: number 1 reads element 0.
            const auto& f = frames.at(number.get<std::size_t>() - 1);
            view.frames.push_back({name, {f.at("x"), f.at("y"), f.at("width"), f.at("height")}});
        }
    } else {
        for (const auto& [name, g] : d.at("glyphs").items()) {
            view.frames.push_back({name, {g.at("x"), g.at("y"), g.at("width"), g.at("height")}});
        }
    }
    std::sort(view.frames.begin(), view.frames.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return view;
}

}  // namespace

void writeContactSheet(const std::vector<Job>& jobs, const fs::path& outRoot, const fs::path& file) {
    std::vector<SheetView> sheets;
    for (const Job& job : jobs) {
        if (job.kind == JobKind::Sheet || job.kind == JobKind::BitmapFont) {
            const fs::path image = outRoot / job.outputs[0];
            fs::path descriptor = image;
            // The descriptor's path is derived from the first output, so that output must be the
            // picture.
            descriptor.replace_extension(".json");
            sheets.push_back(loadSheet(descriptor, image, job.outputs[0].string()));
        }
    }
    int height = kGap;
    for (const SheetView& s : sheets) {
        // Division rounded up: 17 frames give (17 + 7) / 8 = 3 rows, and a sheet without frames
        // takes up its heading alone.
        const int rows = (static_cast<int>(s.frames.size()) + kColumns - 1) / kColumns;
        height += kHeading + rows * (kCell + kLabel + kGap);
    }
    const int width = kColumns * (kCell + kGap) + kGap;
    Surface page(width, height);
    cairo_t* cr = cairo_create(page.get());
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    int y = kGap;
    for (const SheetView& s : sheets) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 20);
        cairo_move_to(cr, kGap, y + 24);
        cairo_show_text(cr, s.title.c_str());
        y += kHeading;
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            const auto& [name, r] = s.frames[i];
            // Frame 9 lands in column 1 of row 1: x = 10 + 190 = 200, and 212 below the sheet's
            // first row.
            const int x = kGap + static_cast<int>(i % kColumns) * (kCell + kGap);
            const int top = y + static_cast<int>(i / kColumns) * (kCell + kLabel + kGap);
            // A checkerboard shows where the frame is transparent.
            for (int cy = 0; cy < kCell; cy += 10) {
                for (int cx = 0; cx < kCell; cx += 10) {
                    const double shade = ((cx + cy) / 10) % 2 ? 0.8 : 1.0;
                    cairo_set_source_rgb(cr, shade, shade, shade);
                    cairo_rectangle(cr, x + cx, top + cy, 10, 10);
                    cairo_fill(cr);
                }
            }
            // Capped at 1, so small frames are shown at their true size and not enlarged. A 360x90
            // frame gets 0.5 and is drawn 180x45, centred in the cell.
            const double scale = std::min(1.0, static_cast<double>(kCell) / std::max(r.width, r.height));
            cairo_save(cr);
            cairo_translate(cr, x + (kCell - r.width * scale) / 2, top + (kCell - r.height * scale) / 2);
            cairo_scale(cr, scale, scale);
            // Shifting the sheet by the frame's corner brings that corner to the origin; the
            // rectangle then keeps neighbouring frames out of the cell.
            cairo_set_source_surface(cr, s.image.get(), -r.x, -r.y);
            cairo_rectangle(cr, 0, 0, r.width, r.height);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_font_size(cr, 13);
            const std::string label = name + "  " + std::to_string(r.width) + "x" + std::to_string(r.height);
            cairo_move_to(cr, x, top + kCell + 16);
            cairo_show_text(cr, label.c_str());
        }
        const int rows = (static_cast<int>(s.frames.size()) + kColumns - 1) / kColumns;
        y += rows * (kCell + kLabel + kGap);
    }
    cairo_destroy(cr);
    writeFile(file, page.encodePng());
}

}  // namespace assetgen
