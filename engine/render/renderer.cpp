#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace pk {

Texture::~Texture() {
    if (sdl) SDL_DestroyTexture(sdl);
}

Letterbox computeLetterbox(int pixelWidth, int pixelHeight, float contentWidth, float contentHeight) {
    Letterbox box;
    box.pixelWidth = pixelWidth;
    box.pixelHeight = pixelHeight;
    if (pixelWidth <= 0 || pixelHeight <= 0) return box;
    box.scale = std::min(pixelWidth / contentWidth, pixelHeight / contentHeight);
    box.offsetX = (pixelWidth - contentWidth * box.scale) * 0.5f;
    box.offsetY = (pixelHeight - contentHeight * box.scale) * 0.5f;
    box.originX = -box.offsetX / box.scale;
    box.originY = -box.offsetY / box.scale;
    return box;
}

namespace {

// Once this share of a screen's pixels has been drawn since the driver last had the drawing, the
// rest waits no longer: a software OpenGL only starts filling pixels when it is handed the drawing,
// and then fills them on its own threads while this one goes on with the frame.
constexpr float kHandOverShare = 1.0f;

// p x q / 255, rounded.
Uint8 times(Uint8 p, Uint8 q) { return static_cast<Uint8>((p * q + 127) / 255); }

// Pixels the triangles cover, counting overlaps twice.
float area(std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    const size_t n = indices.empty() ? vertices.size() : indices.size();
    auto at = [&](size_t i) { return vertices[indices.empty() ? i : static_cast<size_t>(indices[i])].position; };
    float sum = 0;
    for (size_t i = 0; i + 2 < n; i += 3) {
        const SDL_FPoint a = at(i), b = at(i + 1), c = at(i + 2);
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto mix = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p + q + 1) / 2); };
    return SDL_Vertex{{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
                      {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                       mix(a.color.a, b.color.a)},
                      {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

// SDL's software triangle filler overflows (and crashes) on large textured triangles, so they are
// cut into pieces no wider or taller than this many pixels.
constexpr float kSoftwarePieceSize = 192;

void subdivide(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, std::vector<SDL_Vertex>& out, int depth) {
    const float w = std::max({a.position.x, b.position.x, c.position.x}) - std::min({a.position.x, b.position.x, c.position.x});
    const float h = std::max({a.position.y, b.position.y, c.position.y}) - std::min({a.position.y, b.position.y, c.position.y});
    if ((w <= kSoftwarePieceSize && h <= kSoftwarePieceSize) || depth > 8) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    subdivide(a, ab, ca, out, depth + 1);
    subdivide(ab, b, bc, out, depth + 1);
    subdivide(ca, bc, c, out, depth + 1);
    subdivide(ab, bc, ca, out, depth + 1);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (info.name && std::string_view(info.name).starts_with("opengl")) {
            glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
            attachToFramebuffer_ = reinterpret_cast<AttachToFramebuffer>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
            if (!attachToFramebuffer_)
                attachToFramebuffer_ = reinterpret_cast<AttachToFramebuffer>(SDL_GL_GetProcAddress("glFramebufferTexture2DEXT"));
            premultipliedBlend_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                                             SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {
// The OpenGL names glFramebufferTexture2D takes to leave a framebuffer's colour attachment empty.
constexpr unsigned kGlFramebuffer = 0x8D40, kGlColorAttachment0 = 0x8CE0, kGlTexture2D = 0x0DE1;
}  // namespace

void Renderer::destroyTarget(SDL_Texture* target) {
    // SDL's OpenGL renderer keeps a framebuffer for every size of target ever drawn into, with the
    // last target of that size attached; a destroyed texture's pixels stay allocated in the driver
    // for as long as it is attached. So the target is taken off its framebuffer first.
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    if (attachToFramebuffer_ && target != current && SDL_SetRenderTarget(renderer_, target) == 0) {
        attachToFramebuffer_(kGlFramebuffer, kGlColorAttachment0, kGlTexture2D, 0, 0);
        SDL_SetRenderTarget(renderer_, current);
        // A change of target resets the clip.
        SDL_RenderSetClipRect(renderer_, clip_ ? &*clip_ : nullptr);
    }
    SDL_DestroyTexture(target);
}

Renderer::~Renderer() {
    if (copyTarget_) SDL_DestroyTexture(copyTarget_);
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(renderer_);
}

void Renderer::useTarget(int pixelWidth, int pixelHeight) {
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            std::max(1, pixelWidth), std::max(1, pixelHeight));
    if (!target) return;
    SDL_SetRenderTarget(renderer_, target);
    if (target_) destroyTarget(target_);
    target_ = target;
    setScreenSize(pixelWidth, pixelHeight);
}

void Renderer::setScreenSize(int pixelWidth, int pixelHeight) {
    letterbox_ = computeLetterbox(pixelWidth, pixelHeight, 960, 640);
    contentToPixels_ = Affine{letterbox_.scale, 0, 0, letterbox_.scale, letterbox_.offsetX, letterbox_.offsetY};
}

void Renderer::beginFrame() {
    ++frame_;
    drawCalls_ = 0;
    unsentPixels_ = 0;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::present() { SDL_RenderPresent(renderer_); }

void Renderer::setClip(const Bounds* content) {
    if (!content) {
        clip_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // The pixels whose centres lie inside: rectangles that share an edge share no pixel.
    const Point a = contentToPixels_.apply({content->xMin, content->yMin});
    const Point b = contentToPixels_.apply({content->xMax, content->yMax});
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))), y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x))), y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    clip_ = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &*clip_);
}

void Renderer::finish() {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

SDL_BlendMode Renderer::sdlBlend(BlendMode blend) const {
    switch (blend) {
        case BlendMode::add: return SDL_BLENDMODE_ADD;
        // True screen blending, 1 - (1 - src)(1 - dst), cannot honour a picture's opacity with
        // straight-alpha textures: its faint edges would darken what lies below. Lightening by
        // the opacity-weighted colour comes close and keeps that opacity.
        case BlendMode::screen: return SDL_BLENDMODE_ADD;
        case BlendMode::multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

void Renderer::drawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                            std::span<const int> indices, BlendMode blend) {
    if (vertices.empty()) return;
    SDL_BlendMode mode = sdlBlend(blend);
    const Uint8 alpha = vertices.front().color.a;
    if (!texture && blend == BlendMode::normal &&
        std::all_of(vertices.begin(), vertices.end(), [&](const SDL_Vertex& v) { return v.color.a == alpha; })) {
        // Opaque untextured fills need no blending, which the software renderer does per pixel.
        if (alpha == 255) mode = SDL_BLENDMODE_NONE;
        // A translucent fill of one opacity goes in with its colour already multiplied by it: the
        // software OpenGL then fills it about a sixth faster (song 2's full-screen flash).
        if (alpha < 255 && premultipliedBlend_) {
            premultiplied_.assign(vertices.begin(), vertices.end());
            for (SDL_Vertex& v : premultiplied_) v.color = {times(v.color.r, alpha), times(v.color.g, alpha), times(v.color.b, alpha), alpha};
            submit(nullptr, premultiplied_, indices, *premultipliedBlend_);
            return;
        }
    }
    submit(texture ? texture->sdl : nullptr, vertices, indices, mode);
}

void Renderer::submit(SDL_Texture* tex, std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                      SDL_BlendMode mode) {
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    if (software_ && tex) {
        std::vector<SDL_Vertex> pieces;
        const size_t n = indices.empty() ? vertices.size() : indices.size();
        auto at = [&](size_t i) -> const SDL_Vertex& { return vertices[indices.empty() ? i : static_cast<size_t>(indices[i])]; };
        for (size_t i = 0; i + 2 < n; i += 3) subdivide(at(i), at(i + 1), at(i + 2), pieces, 0);
        SDL_RenderGeometry(renderer_, tex, pieces.data(), static_cast<int>(pieces.size()), nullptr, 0);
    } else {
        SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    }
    ++drawCalls_;
    if (!glFlush_) return;
    const float drawn = area(vertices, indices);
    unsentPixels_ += clip_ ? std::min(drawn, static_cast<float>(clip_->w) * static_cast<float>(clip_->h)) : drawn;
    const float screen = static_cast<float>(letterbox_.pixelWidth) * static_cast<float>(letterbox_.pixelHeight);
    if (unsentPixels_ >= kHandOverShare * screen) {
        SDL_RenderFlush(renderer_);
        glFlush_();
        unsentPixels_ = 0;
    }
}

TexelMeshOptions Renderer::meshOptions(BlendMode blend) const {
    TexelMeshOptions options;
    // Multiplying ignores opacity: a transparent texel still darkens.
    options.skipClear = blend != BlendMode::multiply;
    options.screenWidth = static_cast<float>(letterbox_.pixelWidth);
    options.screenHeight = static_cast<float>(letterbox_.pixelHeight);
    return options;
}

void Renderer::fillInColourOf(const Texture& texture, const Point (&pixels)[4], SDL_Color color, BlendMode blend) {
    const SDL_Color* one = &texture.coverage.colour;
    // Sampling costs most of a textured pixel; a picture of one colour needs none.
    const SDL_Color c{times(color.r, one->r), times(color.g, one->g), times(color.b, one->b), times(color.a, one->a)};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{{pixels[i].x, pixels[i].y}, c, {0, 0}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawGeometry(nullptr, vertices, kIndices, blend);
}

void Renderer::drawTexels(const Texture& texture, const TexelRect& source, const Affine& texelToPixels, SDL_Color color,
                          BlendMode blend) {
    if (texture.coverage.uniform) {
        const Point corners[4] = {{source.x0, source.y0}, {source.x0, source.y1}, {source.x1, source.y1}, {source.x1, source.y0}};
        Point pixels[4];
        for (int i = 0; i < 4; ++i) pixels[i] = texelToPixels.apply(corners[i]);
        fillInColourOf(texture, pixels, color, blend);
        return;
    }
    TexelPieces* same = appendTexelMesh(texture, source, texelToPixels, color, pieceOptions(blend, color), blended_, &opaque_);
    const bool copied = !opaque_.empty() && same && drawOpaqueFromCopy(texture, source, texelToPixels, color, *same);
    submitPieces(texture, blend, copied);
}

TexelMeshOptions Renderer::pieceOptions(BlendMode blend, SDL_Color color) const {
    TexelMeshOptions options = meshOptions(blend);
    // At full opacity a fully opaque texel gives the same pixel blended or not.
    options.opaqueApart = blend == BlendMode::normal && color.a == 255;
    return options;
}

void Renderer::submitPieces(const Texture& texture, BlendMode blend, bool opaqueDrawn) {
    if (!opaque_.empty() && !opaqueDrawn) submit(texture.sdl, opaque_.vertices, opaque_.indices, SDL_BLENDMODE_NONE);
    if (!blended_.empty()) submit(texture.sdl, blended_.vertices, blended_.indices, sdlBlend(blend));
    blended_.clear();
    opaque_.clear();
}

void Renderer::drawTexelQuad(const Texture& texture, const TexelQuad& quad, SDL_Color color, BlendMode blend) {
    if (texture.coverage.uniform) {
        fillInColourOf(texture, quad.pixels, color, blend);
        return;
    }
    appendTexelQuadMesh(texture, quad, color, pieceOptions(blend, color), blended_, &opaque_);
    submitPieces(texture, blend, false);
}

namespace {

// A picture that stays put and covers at least this share of the screen with opaque pieces has
// them drawn from a copy made at its place on screen: sampling the copy's pixel under each
// pixel's centre costs about 40% less than filtering the picture, and gives the same pixels (but
// for the one level of 255 that a second pass through the colour multiply may round away).
constexpr float kScreenCopyShare = 0.25f;

}  // namespace

bool Renderer::drawOpaqueFromCopy(const Texture& texture, const TexelRect& source, const Affine& texelToPixels,
                                  SDL_Color color, TexelPieces& kept) {
    TexelCopy& copy = kept.copy;
    if (!copy.texture && !copy.refused) {
        copy.refused = true;
        const float screen = static_cast<float>(letterbox_.pixelWidth) * static_cast<float>(letterbox_.pixelHeight);
        // Through SDL's own software renderer (only the fall-back, far over any budget anyway) the
        // copies came out with triangles left unfilled.
        if (software_ || area(opaque_.vertices, opaque_.indices) < kScreenCopyShare * screen) return false;
        // The copy spans every piece (pieces reach past the screen's edges), with a pixel to spare.
        Bounds b;
        for (const SDL_Vertex& v : opaque_.vertices) b.add(Point{v.position.x, v.position.y});
        const int x = static_cast<int>(std::floor(b.xMin)) - 1, y = static_cast<int>(std::floor(b.yMin)) - 1;
        const int w = static_cast<int>(std::ceil(b.xMax)) + 1 - x, h = static_cast<int>(std::ceil(b.yMax)) + 1 - y;
        if (static_cast<float>(w) * static_cast<float>(h) > 2 * screen) return false;
        SDL_Texture* target = copyTarget(w, h);
        if (!target || SDL_SetRenderTarget(renderer_, target) != 0) return false;
        // The whole rectangle, unblended: every pixel a piece can reach holds the picture's own
        // filtered colour, whichever way a pixel on a piece's edge falls.
        const float tw = static_cast<float>(texture.pixelWidth), th = static_cast<float>(texture.pixelHeight);
        const Point corners[4] = {{source.x0, source.y0}, {source.x0, source.y1}, {source.x1, source.y1}, {source.x1, source.y0}};
        SDL_Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Point p = texelToPixels.apply(corners[i]);
            quad[i] = SDL_Vertex{{p.x - static_cast<float>(x), p.y - static_cast<float>(y)}, color, {corners[i].x / tw, corners[i].y / th}};
        }
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        submit(texture.sdl, quad, kIndices, SDL_BLENDMODE_NONE);
        SDL_Texture* still = stillCopyOfTarget(w, h);
        SDL_SetRenderTarget(renderer_, target_);
        // A change of target resets the clip.
        SDL_RenderSetClipRect(renderer_, clip_ ? &*clip_ : nullptr);
        if (!still) return false;
        // The same triangles, each pixel taking the copy's pixel under its centre.
        copy.vertices.clear();
        for (const SDL_Vertex& v : opaque_.vertices)
            copy.vertices.push_back(SDL_Vertex{v.position, {255, 255, 255, 255},
                                               {(v.position.x - static_cast<float>(x)) / static_cast<float>(w),
                                                (v.position.y - static_cast<float>(y)) / static_cast<float>(h)}});
        copy.texture.reset(still, SDL_DestroyTexture);
        copy.refused = false;
        ++screenCopies_;
    }
    if (!copy.texture) return false;
    submit(copy.texture.get(), copy.vertices, opaque_.indices, SDL_BLENDMODE_NONE);
    return true;
}

SDL_Texture* Renderer::copyTarget(int w, int h) {
    if (copyTarget_ && w <= copyTargetWidth_ && h <= copyTargetHeight_) return copyTarget_;
    // Grown to the screen at once, so that the copies of a run need one or two sizes at most.
    const int width = std::max({w, copyTargetWidth_, letterbox_.pixelWidth});
    const int height = std::max({h, copyTargetHeight_, letterbox_.pixelHeight});
    if (copyTarget_) destroyTarget(copyTarget_);
    copyTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    copyTargetWidth_ = copyTarget_ ? width : 0;
    copyTargetHeight_ = copyTarget_ ? height : 0;
    return copyTarget_;
}

SDL_Texture* Renderer::stillCopyOfTarget(int w, int h) {
    // A software OpenGL finishes everything drawn so far before it samples a texture that can be
    // drawn into, which would split every later frame in two; a plain texture it samples at once.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels) return nullptr;
    SDL_Texture* still = nullptr;
    const SDL_Rect area{0, 0, w, h};
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) == 0)
        still = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (still && SDL_UpdateTexture(still, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(still);
        still = nullptr;
    }
    SDL_FreeSurface(pixels);
    if (still) SDL_SetTextureScaleMode(still, SDL_ScaleModeNearest);
    return still;
}

Uint32 Renderer::uploadFormat() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return SDL_PIXELFORMAT_UNKNOWN;
    const auto begin = info.texture_formats, end = info.texture_formats + info.num_texture_formats;
    // Bytes in R, G, B, A order: a software OpenGL takes them several times faster than the others.
    if (std::find(begin, end, Uint32(SDL_PIXELFORMAT_ABGR8888)) != end) return SDL_PIXELFORMAT_ABGR8888;
    const auto alpha = std::find_if(begin, end, [](Uint32 f) { return !SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f); });
    return alpha == end ? Uint32(SDL_PIXELFORMAT_UNKNOWN) : *alpha;
}

std::shared_ptr<Texture> Renderer::createTexture(SDL_Surface* surface, float pixelScale, const std::string& path,
                                                 std::optional<TextureCoverage> coverage) {
    SDL_Texture* tex = nullptr;
    // A picture already in the upload format goes up as it is; SDL's own path would first convert
    // it to the renderer's first format.
    if (surface->format->format == uploadFormat() && !SDL_MUSTLOCK(surface)) {
        tex = SDL_CreateTexture(renderer_, surface->format->format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
        if (tex && SDL_UpdateTexture(tex, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    if (!tex) tex = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!tex) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->sdl = tex;
    texture->pixelWidth = surface->w;
    texture->pixelHeight = surface->h;
    texture->pixelScale = pixelScale;
    texture->path = path;
    texture->coverage = coverage ? std::move(*coverage) : measureCoverage(surface);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return texture;
}

SDL_Surface* Renderer::readFrame() const {
    const int w = letterbox_.pixelWidth, h = letterbox_.pixelHeight;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// Headless frames are drawn into offscreen targets. The first choice is an OpenGL renderer on an
// offscreen window (a software rasteriser such as llvmpipe where there is no GPU), which is many
// times faster than SDL's own software renderer; that one is the fall-back.
SDL_Renderer* makeOffscreenRenderer(SDL_Window*& window, SDL_Surface*& surface) {
    if (!SDL_getenv("PK_SOFTWARE_RENDERER")) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            window = SDL_CreateWindow("plinkaroo", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (window) {
                if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE))
                    return r;
                SDL_DestroyWindow(window);
                window = nullptr;
            }
        }
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    return surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
}

}  // namespace pk
