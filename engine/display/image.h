#pragma once
// Pictures: a whole image file, or one frame of an image sheet (a sprite whose frame can change).
#include <array>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/image_sheet.h"

namespace pk {

class TextureCache;

class Image : public DisplayObject {
public:
    // A whole image file shown at w x h content units (its base size when w or h is 0).
    Image(std::shared_ptr<Texture> texture, float w, float h);
    // A frame of a sheet, shown at its untrimmed size.
    Image(std::shared_ptr<ImageSheet> sheet, int frame);

    const char* type() const override { return sheet_ ? "sprite" : "image"; }
    float width() const override { return width_; }
    float height() const override { return height_; }
    void setSize(float w, float h) override { width_ = w, height_ = h; }
    void setFillColor(const Color& c) override { tint = c; }
    std::string frameName() const override;

    // Sheet images only: shows another frame of the same sheet, keeping the scale of the old one.
    void setFrame(int frame);
    int frame() const { return frame_; }
    const std::shared_ptr<ImageSheet>& sheet() const { return sheet_; }
    // The picture it draws from (for a sheet image, the whole sheet).
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    Color tint{1, 1, 1, 1};
    // Corner offsets in content units: top-left (x1, y1), bottom-left (x2, y2),
    // bottom-right (x3, y3), top-right (x4, y4).
    std::array<float, 8> corners{};

protected:
    void draw(const DrawContext& ctx) const override;

private:
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<ImageSheet> sheet_;
    int frame_ = 0;
    float width_ = 0, height_ = 0;
};

// The whole image at its own base size.
std::shared_ptr<Image> newImage(TextureCache& textures, Group* parent, const std::string& path);
// The whole image at w x h content units.
std::shared_ptr<Image> newImageRect(TextureCache& textures, Group* parent, const std::string& path, float w, float h);
// One frame of a sheet (frame numbers start at 1).
std::shared_ptr<Image> newImage(Group* parent, const std::shared_ptr<ImageSheet>& sheet, int frame);
// The frame of that name; a frame-less sprite (one line on the sheet's console) when the name is
// unknown.
std::shared_ptr<Image> newImage(Group* parent, const std::shared_ptr<ImageSheet>& sheet, const std::string& frameName);

}  // namespace pk
