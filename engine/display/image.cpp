/*
 * Draws a whole texture, or one numbered frame of a sheet, as a rectangle or as a quad with moved
 * corners. The constructors and setFrame() settle the size in content units, while draw() looks
 * the frame up again at each call and turns its rectangle into texture pixels. Sheet frames are
 * measured in base pixels, so they have to be multiplied by the texture's pixelScale before they
 * address the texture. The free functions at the end resolve a path or frame name and insert the
 * new image into its parent.
 */
#include "engine/display/image.h"

#include "engine/render/texture_cache.h"

namespace pk {

// Pixels over pixelScale give the base size: 200 pixels at pixelScale 2 make 100 units. Width and
// height fall back separately, and without a texture the fallback is 0.
Image::Image(std::shared_ptr<Texture> texture, float w, float h) : texture_(std::move(texture)) {
    const float baseW = texture_ ? texture_->pixelWidth / texture_->pixelScale : 0;
    const float baseH = texture_ ? texture_->pixelHeight / texture_->pixelScale : 0;
    width_ = w > 0 ? w : baseW;
    height_ = h > 0 ? h : baseH;
}

// An unknown frame number is still stored, but the size stays 0 and draw() then returns at once.
Image::Image(std::shared_ptr<ImageSheet> sheet, int frame) : sheet_(std::move(sheet)) {
    if (sheet_) texture_ = sheet_->texture();
    frame_ = frame;
    if (const SheetFrame* f = sheet_ ? sheet_->info().frame(frame) : nullptr) {
        width_ = f->fullWidth();
        height_ = f->fullHeight();
    }
}

std::string Image::frameName() const {
    if (!sheet_) return {};
    const SheetFrame* f = sheet_->info().frame(frame_);
    return f ? f->name : std::string{};
}

void Image::setFrame(int frame) {
    if (!sheet_) return;
    const SheetFrame* old = sheet_->info().frame(frame_);
    const SheetFrame* next = sheet_->info().frame(frame);
    frame_ = frame;
    if (!next) return;
    // An image 150 wide on a frame 100 wide has scale 1.5, so a next frame 60 wide is shown at 90.
    // With no usable old frame the scale is 1.
    const float sx = old && old->fullWidth() > 0 ? width_ / old->fullWidth() : 1;
    const float sy = old && old->fullHeight() > 0 ? height_ / old->fullHeight() : 1;
    width_ = next->fullWidth() * sx;
    height_ = next->fullHeight() * sy;
}

void Image::draw(const DrawContext& ctx) const {
    if (!texture_ || width_ <= 0 || height_ <= 0) return;
    const float ps = texture_->pixelScale;
    // Source rectangle in texture pixels, and the drawn rectangle inside the untrimmed picture.
    float u0 = 0, v0 = 0, u1 = static_cast<float>(texture_->pixelWidth), v1 = static_cast<float>(texture_->pixelHeight);
    float left = -anchorX * width_, top = -anchorY * height_;
    float right = left + width_, bottom = top + height_;
    if (sheet_) {
        const SheetFrame* f = sheet_->info().frame(frame_);
        if (!f) return;
        u0 = f->x * ps, v0 = f->y * ps, u1 = (f->x + f->width) * ps, v1 = (f->y + f->height) * ps;
        if (f->trimmed) {
            // Size and anchor refer to the untrimmed picture, so the kept part is placed inside
            // it. With width 200, anchorX 0.5, sourceWidth 100, sourceX 30 and a kept width of 40,
            // sx is 2 and the part runs from -100 + 60 = -40 to 40.
            const float sx = width_ / f->sourceWidth, sy = height_ / f->sourceHeight;
            left += f->sourceX * sx;
            top += f->sourceY * sy;
            right = left + f->width * sx;
            bottom = top + f->height * sy;
        }
    }
    if (corners == std::array<float, 8>{} && u1 > u0 && v1 > v0) {
        // A rectangle: drawn cell by cell, leaving out what is transparent or off screen.
        const float sx = (right - left) / (u1 - u0), sy = (bottom - top) / (v1 - v0);
        // The offset makes texel u0 land on left and v0 on top.
        const Affine texelToLocal{sx, 0, 0, sy, left - u0 * sx, top - v0 * sy};
        ctx.renderer.drawTexels(*texture_, {u0, v0, u1, v1}, ctx.world * texelToLocal, vertexColor(tint, ctx.alpha), blend);
        return;
    }
    const Point quad[4] = {{left + corners[0], top + corners[1]},
                           {left + corners[2], bottom + corners[3]},
                           {right + corners[4], bottom + corners[5]},
                           {right + corners[6], top + corners[7]}};
    if (u1 > u0 && v1 > v0) {
        // Moved corners: the picture's two triangles, still drawn cell by cell.
        TexelQuad onScreen{{u0, v0, u1, v1}, {}};
        for (int i = 0; i < 4; ++i) onScreen.pixels[i] = ctx.world.apply(quad[i]);
        ctx.renderer.drawTexelQuad(*texture_, onScreen, vertexColor(tint, ctx.alpha), blend);
        return;
    }
    const float tw = static_cast<float>(texture_->pixelWidth), th = static_cast<float>(texture_->pixelHeight);
    const float uv[4][2] = {{u0 / tw, v0 / th}, {u0 / tw, v1 / th}, {u1 / tw, v1 / th}, {u1 / tw, v0 / th}};
    drawTexturedQuad(ctx, texture_.get(), quad, uv, tint, blend);
}

std::shared_ptr<Image> newImage(TextureCache& textures, Group* parent, const std::string& path) {
    return make<Image>(parent, textures.get(path), 0.0f, 0.0f);
}

std::shared_ptr<Image> newImageRect(TextureCache& textures, Group* parent, const std::string& path, float w, float h) {
    return make<Image>(parent, textures.get(path), w, h);
}

std::shared_ptr<Image> newImage(Group* parent, const std::shared_ptr<ImageSheet>& sheet, int frame) {
    return make<Image>(parent, sheet, frame);
}

std::shared_ptr<Image> newImage(Group* parent, const std::shared_ptr<ImageSheet>& sheet, const std::string& frameName) {
    // Frame numbers start at 1, so the fallback 0 matches no frame.
    const auto index = sheet ? sheet->frameIndex(frameName) : std::nullopt;
    if (!index && sheet) sheet->console().log("no frame \"" + frameName + "\" in " + sheet->path());
    auto image = make<Image>(parent, sheet, index.value_or(0));
    image->name = frameName;
    return image;
}

}  // namespace pk
