#pragma once
// The drawing server: one SDL renderer, the letterbox that maps the 960 x 640 content area onto
// the screen, textures and triangle geometry with blend modes. Display objects talk to it through
// drawGeometry() with vertices already in pixel space.
#include <SDL.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texel_mesh.h"
#include "engine/render/texture_coverage.h"

namespace pk {

enum class BlendMode { normal, add, screen, multiply };

struct Texture {
    SDL_Texture* sdl = nullptr;
    int pixelWidth = 0, pixelHeight = 0;
    float pixelScale = 1;  // texture pixels per base pixel: 2 for an "@2x" file
    std::string path;
    TextureCoverage coverage;
    mutable TexelCuts cuts;  // filled as rectangles of it are drawn

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();
};

struct Letterbox {
    float scale = 1;            // screen pixels per content unit
    float offsetX = 0, offsetY = 0;
    float originX = 0, originY = 0;  // content coordinates of the screen's top-left pixel
    int pixelWidth = 0, pixelHeight = 0;
};

// Uniform fit of a content area into a screen, centred.
Letterbox computeLetterbox(int pixelWidth, int pixelHeight, float contentWidth, float contentHeight);

class Renderer {
public:
    // Takes ownership of the SDL renderer.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setScreenSize(int pixelWidth, int pixelHeight);
    // Headless: draw into an offscreen target of this size (textures survive a change of size).
    void useTarget(int pixelWidth, int pixelHeight);
    const Letterbox& letterbox() const { return letterbox_; }
    // Content units -> screen pixels.
    const Affine& contentToPixels() const { return contentToPixels_; }
    bool wantsHighResolution() const { return letterbox_.scale >= 1.5f; }

    void beginFrame();
    void present();
    // Frames begun so far: what the platform shows beside the canvas follows the last one.
    long frame() const { return frame_; }
    // Draws only inside this content rectangle until called again with nullptr.
    void setClip(const Bounds* content);
    // Waits until every drawing command so far has reached the pixels (for honest timings).
    void finish();

    void drawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices, BlendMode blend);

    // Draws the texels `source` of a picture through texelToPixels in one colour (tint and
    // opacity). Its transparent cells and whatever lies wholly off screen are left out, and
    // opaque cells drawn without blending where that gives the same pixels; a picture of one
    // colour is drawn as a plain fill.
    void drawTexels(const Texture& texture, const TexelRect& source, const Affine& texelToPixels, SDL_Color color,
                    BlendMode blend);
    // The same for texels drawn onto a quad of pixels as two triangles (a picture with moved corners).
    void drawTexelQuad(const Texture& texture, const TexelQuad& quad, SDL_Color color, BlendMode blend);
    // What drawTexels leaves out: everything beyond the screen, and transparent cells unless
    // they still change pixels in this blend.
    TexelMeshOptions meshOptions(BlendMode blend) const;

    // `coverage` is measured here when not given.
    std::shared_ptr<Texture> createTexture(SDL_Surface* surface, float pixelScale, const std::string& path,
                                           std::optional<TextureCoverage> coverage = std::nullopt);
    // The pixel format with alpha that createTexture uploads fastest (UNKNOWN when none).
    Uint32 uploadFormat() const;
    // The current frame as an RGBA surface (caller frees), for screenshots.
    SDL_Surface* readFrame() const;
    SDL_Renderer* sdl() const { return renderer_; }
    int drawCalls() const { return drawCalls_; }
    // How many times pictures that stay put were copied to be drawn from the copy.
    int screenCopies() const { return screenCopies_; }
    bool isSoftware() const { return software_; }

private:
    SDL_BlendMode sdlBlend(BlendMode blend) const;
    // A picture of one colour, as a plain fill of the quad `pixels`.
    void fillInColourOf(const Texture& texture, const Point (&pixels)[4], SDL_Color color, BlendMode blend);
    void submit(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                SDL_BlendMode mode);
    // meshOptions, with opaque cells apart where that gives the same pixels.
    TexelMeshOptions pieceOptions(BlendMode blend, SDL_Color color) const;
    // Sends the pieces in opaque_ (unless already drawn) and blended_, and empties both.
    void submitPieces(const Texture& texture, BlendMode blend, bool opaqueDrawn);
    // Draws opaque_ from the copy kept with `kept`, making the copy first; false when the pieces
    // cover too little of the screen for a copy to pay.
    bool drawOpaqueFromCopy(const Texture& texture, const TexelRect& source, const Affine& texelToPixels,
                            SDL_Color color, TexelPieces& kept);
    // The current target's top-left w x h pixels as a texture that is only ever drawn from; null
    // on failure.
    SDL_Texture* stillCopyOfTarget(int w, int h);
    // A target of at least w x h pixels for making copies in, kept for the next copy.
    SDL_Texture* copyTarget(int w, int h);
    // Destroys a target texture that is not the current one, so that the driver frees its pixels.
    void destroyTarget(SDL_Texture* target);

    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    // One target for every copy, grown when a copy needs more: SDL keeps a framebuffer for each
    // size of target ever drawn into.
    SDL_Texture* copyTarget_ = nullptr;
    int copyTargetWidth_ = 0, copyTargetHeight_ = 0;
    Letterbox letterbox_;
    Affine contentToPixels_;
    bool software_ = false;
    int drawCalls_ = 0, screenCopies_ = 0;
    long frame_ = 0;
    void (*glFlush_)() = nullptr;  // when an OpenGL renderer draws
    using AttachToFramebuffer = void (*)(unsigned target, unsigned attachment, unsigned textureTarget, unsigned texture, int level);
    AttachToFramebuffer attachToFramebuffer_ = nullptr;
    float unsentPixels_ = 0;       // drawn this frame since the driver last had the drawing
    std::optional<SDL_BlendMode> premultipliedBlend_;  // where the renderer takes custom blending
    std::vector<SDL_Vertex> premultiplied_;
    std::optional<SDL_Rect> clip_;  // in pixels
    Mesh blended_, opaque_;
};

// An SDL renderer for drawing offscreen (headless runs, tests): OpenGL on a hidden window where
// the video system allows one, else SDL's software renderer on a surface. The caller frees what
// was made (`window` or `surface`) after the renderer; nullptr when neither could be made.
SDL_Renderer* makeOffscreenRenderer(SDL_Window*& window, SDL_Surface*& surface);

}  // namespace pk
