#pragma once
// An image sheet: one picture file holding many frames, described by a JSON descriptor beside it
// ("menu/images/menu.png" is described by "menu/images/menu.json").
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/console.h"
#include "engine/render/renderer.h"

namespace pk {

class TextureCache;

struct SheetFrame {
    float x = 0, y = 0, width = 0, height = 0;  // kept rectangle, base pixels
    bool trimmed = false;
    float sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;  // untrimmed picture
    std::string name;

    float fullWidth() const { return trimmed ? sourceWidth : width; }
    float fullHeight() const { return trimmed ? sourceHeight : height; }
};

struct SheetDescriptor {
    std::vector<SheetFrame> frames;  // numbered from 1
    float sheetContentWidth = 0, sheetContentHeight = 0;
    std::unordered_map<std::string, int> frameIndex;

    // The frame number for a name, or nothing.
    std::optional<int> getFrameIndex(const std::string& name) const;
    const SheetFrame* frame(int number) const;

    // Parses the descriptor JSON; nothing (with a reason) when it is malformed.
    static std::optional<SheetDescriptor> parse(const std::string& text, std::string* error = nullptr);
};

class ImageSheet {
public:
    const std::string& path() const { return path_; }
    const SheetDescriptor& info() const { return *descriptor_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    std::optional<int> frameIndex(const std::string& name) const { return descriptor_->getFrameIndex(name); }
    int frameCount() const { return static_cast<int>(descriptor_->frames.size()); }
    // Where a name that is no frame of the sheet is reported.
    Console& console() const { return *console_; }

private:
    friend class Sheets;
    std::string path_;
    std::shared_ptr<const SheetDescriptor> descriptor_;
    std::shared_ptr<Texture> texture_;
    Console* console_ = nullptr;
};

// The image sheets of one run: each descriptor is read once per path and shared, each picture
// comes through the texture cache.
class Sheets {
public:
    Sheets(TextureCache& textures, Console& console, std::string resourceRoot);

    // Loads the descriptor beside the image and the image itself. Never null: a missing or broken
    // sheet gives an empty sheet (one console line).
    std::shared_ptr<ImageSheet> load(const std::string& imagePath);
    std::shared_ptr<const SheetDescriptor> descriptor(const std::string& imagePath);

private:
    TextureCache& textures_;
    Console& console_;
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<const SheetDescriptor>> descriptors_;
};

}  // namespace pk
