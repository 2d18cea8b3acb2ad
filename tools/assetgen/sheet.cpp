/*
 * Builds a sprite sheet from a folder of SVG frames and its manifest: a 1x picture, an @2x twin
 * and a JSON descriptor. buildSheet lists and orders the frames, renders each at both scales,
 * settles which part to keep, packs those parts and copies them into place. Frames, boxes and
 * placed rectangles are matched by index, so their order must not change after listFrames returns.
 * Packing and trimming work in base pixels, and the twin uses the same numbers doubled.
 */
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "pack.h"
#include "raster.h"

namespace assetgen {

namespace {

struct Frame {
    std::string name;
    fs::path file;
    int sourceWidth = 0, sourceHeight = 0;  // base px, from the SVG
    Rect kept;                              // base px inside the source picture
    Surface base, doubled;
};

Rect explicitTrim(const nlohmann::json& value, const Frame& frame, const fs::path& manifest) {
    if (!value.is_array() || value.size() != 4 || !std::all_of(value.begin(), value.end(),
                                                               [](const auto& v) { return v.is_number_integer(); })) {
        throw SourceError(manifest, "trim of \"" + frame.name + "\" must be [x, y, width, height]");
    }
    // Given in base pixels. An empty rectangle or one reaching past the picture is refused, so the
    // sheet never holds a part without source pixels behind it.
    const Rect r{value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>()};
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > frame.sourceWidth ||
        r.y + r.height > frame.sourceHeight) {
        throw SourceError(manifest, "trim of \"" + frame.name + "\" lies outside its picture");
    }
    return r;
}

// Trims in base pixels from the sharper 2x picture, so both twins keep the same rectangle.
Rect automaticTrim(const Frame& frame) {
    const Rect ink = frame.doubled.alphaBounds();
    // A fully clear picture keeps one pixel, so the frame still has a place in the sheet and an
    // index.
    if (ink.width == 0) {
        return {0, 0, 1, 1};
    }
    // Rounds outwards to whole base pixels. Ink in 2x columns 5 to 10 has x = 5 and width = 6, so
    // x0 = 2 and x1 = 12 / 2 = 6; the kept base columns 2 to 5 cover 2x columns 4 to 11 and cut
    // nothing off.
    const int x0 = ink.x / 2, y0 = ink.y / 2;
    const int x1 = std::min(frame.sourceWidth, (ink.x + ink.width + 1) / 2);
    const int y1 = std::min(frame.sourceHeight, (ink.y + ink.height + 1) / 2);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Frame> listFrames(const fs::path& folder, const nlohmann::json& manifest, const fs::path& manifestFile) {
    std::vector<Frame> frames;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            Frame frame;
            frame.name = entry.path().stem().string();
            frame.file = entry.path();
            frames.push_back(std::move(frame));
        }
    }
    // Directory iteration has no fixed order; sorting by name keeps the frame numbers the same
    // from build to build.
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
    if (manifest.contains("order")) {
        const auto order = jsonValue<std::vector<std::string>>(manifest, "order", {}, manifestFile);
        // Equal counts, with each name found and none taken twice, make the list a full
        // reordering. For frames a and b, the order [a, a] passes this test and fails at the
        // second a.
        if (order.size() != frames.size()) {
            throw SourceError(manifestFile, "\"order\" must list every frame of the folder exactly once");
        }
        std::vector<Frame> ordered;
        for (const std::string& name : order) {
            auto it = std::find_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.name == name; });
            if (it == frames.end() || it->file.empty()) {
                throw SourceError(manifestFile, "\"order\" names \"" + name + "\", which is no frame or is named twice");
            }
            ordered.push_back(std::move(*it));
            // The moved-from frame stays in the vector, and its empty file marks it as taken. The
            // moved name alone would not do, as its content after a move is unspecified.
            it->file.clear();
        }
        frames = std::move(ordered);
    }
    if (frames.empty()) {
        throw SourceError(manifestFile, "the sheet folder holds no .svg frames");
    }
    return frames;
}

}  // namespace

void buildSheet(const fs::path& folder, const fs::path& outWithoutExtension) {
    const fs::path manifestFile = folder / kSheetManifest;
    const nlohmann::json manifest = readJson(manifestFile);
    // In base pixels, so the default of 2 becomes a gap of 4 in the @2x sheet.
    const int padding = jsonValue<int>(manifest, "padding", 2, manifestFile);
    const bool trimAll = jsonValue<bool>(manifest, "trim", false, manifestFile);
    const nlohmann::json frameOptions = manifest.value("frames", nlohmann::json::object());

    std::vector<Frame> frames = listFrames(folder, manifest, manifestFile);
    // Without this check a misspelt frame name would be ignored silently, and its options would
    // have no effect.
    for (auto it = frameOptions.begin(); it != frameOptions.end(); ++it) {
        if (std::none_of(frames.begin(), frames.end(), [&](const Frame& f) { return f.name == it.key(); })) {
            throw SourceError(manifestFile, "options for \"" + it.key() + "\", which is no frame");
        }
    }

    std::vector<PackSize> boxes;
    for (Frame& frame : frames) {
        const SvgSize size = svgSize(frame.file);
        // Whole sizes make the 2x rendering exactly twice the base, so a rectangle can be doubled
        // without landing between pixels.
        if (std::abs(size.width - std::round(size.width)) > 1e-6 || std::abs(size.height - std::round(size.height)) > 1e-6) {
            throw SourceError(frame.file, "width and height must be whole pixels");
        }
        frame.sourceWidth = static_cast<int>(std::lround(size.width));
        frame.sourceHeight = static_cast<int>(std::lround(size.height));
        frame.base = renderSvg(frame.file, 1.0);
        frame.doubled = renderSvg(frame.file, 2.0);
        frame.kept = {0, 0, frame.sourceWidth, frame.sourceHeight};
        const nlohmann::json options = frameOptions.value(frame.name, nlohmann::json::object());
        // A frame's own trim beats the setting of the sheet, so false here keeps a single picture
        // whole in a sheet that trims the rest.
        const nlohmann::json trim = options.value("trim", nlohmann::json(trimAll));
        if (trim.is_array()) {
            frame.kept = explicitTrim(trim, frame, manifestFile);
        } else if (trim.is_boolean() && trim.get<bool>()) {
            frame.kept = automaticTrim(frame);
        } else if (!trim.is_boolean()) {
            throw SourceError(manifestFile, "trim of \"" + frame.name + "\" must be true, false or [x, y, width, height]");
        }
        boxes.push_back({frame.kept.width, frame.kept.height});
    }

    PackSize sheetSize;
    std::vector<Rect> placed;
    // With a size in the manifest the sheet has exactly that size, even if much of it stays empty,
    // and frames that do not fit are an error. Otherwise packGrow fills in sheetSize, which has to
    // happen before the surfaces are created.
    if (manifest.contains("size")) {
        const auto size = jsonValue<std::vector<int>>(manifest, "size", {}, manifestFile);
        if (size.size() != 2 || size[0] <= 0 || size[1] <= 0) {
            throw SourceError(manifestFile, "\"size\" must be [width, height]");
        }
        sheetSize = {size[0], size[1]};
        auto fitted = packFixed(boxes, sheetSize, padding);
        if (!fitted) {
            throw SourceError(manifestFile, "the frames do not fit into " + std::to_string(size[0]) + " x " +
                                                std::to_string(size[1]));
        }
        placed = std::move(*fitted);
    } else {
        placed = packGrow(boxes, padding, sheetSize);
    }

    // New cairo image surfaces start fully transparent, so the padding between frames stays clear.
    Surface base(sheetSize.width, sheetSize.height);
    Surface doubled(sheetSize.width * 2, sheetSize.height * 2);
    nlohmann::json jsonFrames = nlohmann::json::array();
    nlohmann::json frameIndex = nlohmann::json::object();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        const Rect& at = placed[i];
        base.blit(frame.base, frame.kept, at.x, at.y);
        // A kept part of {2, 3, 4, 5} is read from {4, 6, 8, 10} in the 2x rendering.
        const Rect kept2{frame.kept.x * 2, frame.kept.y * 2, frame.kept.width * 2, frame.kept.height * 2};
        doubled.blit(frame.doubled, kept2, at.x * 2, at.y * 2);

        nlohmann::json entry = {{"x", at.x}, {"y", at.y}, {"width", at.width}, {"height", at.height}};
        // The source fields tell where the kept part sat in the full picture. They are left out
        // when trimming removed nothing, even if it was asked for.
        if (frame.kept != Rect{0, 0, frame.sourceWidth, frame.sourceHeight}) {
            entry["sourceX"] = frame.kept.x;
            entry["sourceY"] = frame.kept.y;
            entry["sourceWidth"] = frame.sourceWidth;
            entry["sourceHeight"] = frame.sourceHeight;
        }
        jsonFrames.push_back(entry);
        // Frame numbers start at 1, so the first entry of frames is number 1.
        frameIndex[frame.name] = i + 1;
    }
    // One descriptor serves both pictures: its coordinates and sheet size are in base pixels and
    // must be doubled to address the @2x sheet.
    const nlohmann::json descriptor = {
        {"sheet", {{"frames", jsonFrames}, {"sheetContentWidth", sheetSize.width}, {"sheetContentHeight", sheetSize.height}}},
        {"frameIndex", frameIndex}};
    writeImagePair(outWithoutExtension, ".png", base, doubled);
    writeFile(outWithoutExtension.string() + ".json", descriptor.dump(1) + "\n");
}

}  // namespace assetgen
