/*
 * Reads the JSON descriptor beside a sheet picture and joins it with the picture's texture into an
 * ImageSheet. Sheets::load() asks descriptor() for the frame data, which comes from a map keyed by
 * image path or, on the first request, from SheetDescriptor::parse(). Parsing either yields a
 * complete descriptor or a reason for the console, and a failure is replaced by an empty
 * descriptor, so code that calls info() has an object to read. Frame numbers count from 1
 * throughout, while the vector behind them counts from 0.
 */
#include "engine/display/image_sheet.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/render/texture_cache.h"

namespace pk {

std::optional<int> SheetDescriptor::getFrameIndex(const std::string& name) const {
    auto it = frameIndex.find(name);
    if (it == frameIndex.end()) return std::nullopt;
    return it->second;
}

// Number 1 is frames[0]. Numbers outside the list, 0 included, give null, so callers test the
// result instead of the range. The pointer lives only as long as the descriptor's frames are left
// unchanged.
const SheetFrame* SheetDescriptor::frame(int number) const {
    if (number < 1 || number > static_cast<int>(frames.size())) return nullptr;
    return &frames[number - 1];
}

std::optional<SheetDescriptor> SheetDescriptor::parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<SheetDescriptor> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next line tests.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    if (!doc.contains("sheet") || !doc["sheet"].is_object()) return fail("no sheet record");
    const auto& sheet = doc["sheet"];
    if (!sheet.contains("frames") || !sheet["frames"].is_array()) return fail("no frames list");
    SheetDescriptor d;
    auto number = [](const nlohmann::json& o, const char* key, float fallback) {
        auto it = o.find(key);
        return it != o.end() && it->is_number() ? it->get<float>() : fallback;
    };
    d.sheetContentWidth = number(sheet, "sheetContentWidth", 0);
    d.sheetContentHeight = number(sheet, "sheetContentHeight", 0);
    for (const auto& f : sheet["frames"]) {
        if (!f.is_object()) return fail("a frame is not a record");
        SheetFrame frame;
        frame.x = number(f, "x", 0);
        frame.y = number(f, "y", 0);
        // The fallback -1 marks a missing or non-numeric size, so it fails below, while a size of
        // 0 is accepted.
        frame.width = number(f, "width", -1);
        frame.height = number(f, "height", -1);
        if (frame.width < 0 || frame.height < 0) return fail("a frame has no size");
        // The presence of sourceWidth alone marks a frame as trimmed; the other source fields have
        // fallbacks.
        if (f.contains("sourceWidth")) {
            frame.trimmed = true;
            frame.sourceX = number(f, "sourceX", 0);
            frame.sourceY = number(f, "sourceY", 0);
            frame.sourceWidth = number(f, "sourceWidth", frame.width);
            frame.sourceHeight = number(f, "sourceHeight", frame.height);
        }
        d.frames.push_back(frame);
    }
    if (doc.contains("frameIndex") && doc["frameIndex"].is_object()) {
        for (const auto& [name, value] : doc["frameIndex"].items()) {
            if (!value.is_number_integer()) continue;
            const int n = value.get<int>();
            // An index entry that points outside the list is dropped without failing the sheet.
            // Two names may share a number: both can be looked up, but the frame keeps the name
            // visited last.
            if (n < 1 || n > static_cast<int>(d.frames.size())) continue;
            d.frameIndex[name] = n;
            d.frames[n - 1].name = name;
        }
    }
    return d;
}

Sheets::Sheets(TextureCache& textures, Console& console, std::string resourceRoot)
    : textures_(textures), console_(console), root_(std::move(resourceRoot)) {}

// Descriptors are plain data, loaded on first request and shared for the rest of the run.
std::shared_ptr<const SheetDescriptor> Sheets::descriptor(const std::string& imagePath) {
    if (auto it = descriptors_.find(imagePath); it != descriptors_.end()) return it->second;
    const std::string file = withoutExtension(imagePath) + ".json";
    std::shared_ptr<const SheetDescriptor> d;
    std::string why;
    if (auto text = readInside(root_, file, &why)) {
        if (auto parsed = SheetDescriptor::parse(*text, &why))
            d = std::make_shared<const SheetDescriptor>(std::move(*parsed));
        else
            console_.log("sheet descriptor broken: " + file + " (" + why + ")");
    } else {
        console_.log("sheet descriptor missing: " + file + " (" + why + ")");
    }
    if (!d) d = std::make_shared<const SheetDescriptor>();
    descriptors_[imagePath] = d;
    return d;
}

std::shared_ptr<ImageSheet> Sheets::load(const std::string& imagePath) {
    auto sheet = std::make_shared<ImageSheet>();
    sheet->path_ = imagePath;
    sheet->descriptor_ = descriptor(imagePath);
    sheet->texture_ = textures_.get(imagePath);
    // The sheet keeps a bare pointer, so the console must outlive it.
    sheet->console_ = &console_;
    return sheet;
}

}  // namespace pk
