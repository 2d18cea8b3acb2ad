/*
 * Turns picture names into shared textures, decoding a file at most once while its texture stays
 * in the cache. A request goes from the name to a file, then to decoded pixels (ready from the
 * prefetch or read on the spot), then to an upload whose result is stored under the base name.
 * That key stays the same when the pixels came from the "@2x" twin, which lets a later change of
 * resolution find the twin again. Failures are not stored, so they are retried on every request
 * but logged once per name.
 */
#include "engine/render/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/render/picture_file.h"

namespace pk {

TextureCache::TextureCache(Renderer& renderer, Console& console, std::string resourceRoot)
    : renderer_(renderer), console_(console), root_(std::move(resourceRoot)) {}

std::string TextureCache::resolve(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return joinPath(root_, path);
}

std::optional<std::string> TextureCache::find(const std::string& path, std::string* why) const {
    // An absolute path comes from code, never from a data file.
    if (!path.empty() && path[0] == '/') return path;
    return resolveInside(root_, path, why);
}

std::shared_ptr<Texture> TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;

    std::string why;
    const std::optional<std::string> file = find(path, &why);
    float pixelScale = 1;
    DecodedImage image;
    if (file && renderer_.wantsHighResolution()) {
        // A missing or broken twin is reported, and the ordinary picture is shown instead.
        const std::string hiName = withSuffix(path, "@2x");
        std::string hiWhy;
        const std::optional<std::string> hi = find(hiName, &hiWhy);
        if (!hi || !fileExists(*hi)) {
            if (reported_.insert(hiName).second) {
                // hiWhy is still empty when find() gave a path but no file is there, as with
                // absolute paths, which find() passes on unchecked.
                console_.log(hiWhy.empty() || hiWhy == "missing"
                                 ? "image not found: " + hiName + ", using the 1x picture"
                                 : "image not loaded: " + hiName + " (" + hiWhy + "), using the 1x picture");
            }
        } else if ((image = load(*hi)).surface) {
            pixelScale = 2;
        } else if (reported_.insert(hiName).second) {
            console_.log("image not loaded: " + hiName + " (" + IMG_GetError() + "), using the 1x picture");
        }
    }
    if (file && !image.surface) {
        // Reached at 1x and also when the twin failed; pixelScale is then still 1, which matches
        // these pixels.
        image = load(*file);
        if (!image.surface) why = IMG_GetError();
    }
    SDL_Surface* surface = image.surface;
    if (!surface) {
        if (reported_.insert(path).second) console_.log("image not loaded: " + path + " (" + why + ")");
        return nullptr;
    }
    auto texture = renderer_.createTexture(surface, pixelScale, path, std::move(image.coverage));
    SDL_FreeSurface(surface);
    if (!texture) {
        if (reported_.insert(path).second) console_.log("image not loaded: " + path + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

DecodedImage TextureCache::load(const std::string& file) {
    // A prefetched picture without a surface is decoded again here, so a failure leaves its error
    // on the calling thread, where get() reads it.
    if (DecodedImage image = prefetch_.take(file); image.surface) return image;
    return DecodedImage{loadPicture(file), std::nullopt};
}

void TextureCache::prefetchFolder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resolve(folder), ec)) {
        const std::string file = entry.path().string();
        if (!entry.is_regular_file() || (entry.path().extension() != ".png" && entry.path().extension() != ".jpg") ||
            file.find("@2x.") != std::string::npos)
            continue;
        // Cuts the root and its slash to get the key get() uses: with root "res", "res/ui/a.png"
        // is cut at 4 and gives "ui/a.png". The min keeps substr from throwing on a shorter path.
        if (textures_.contains(file.substr(std::min(file.size(), root_.size() + 1)))) continue;
        const std::string hi = withSuffix(file, "@2x");
        files.push_back(renderer_.wantsHighResolution() && fileExists(hi) ? hi : file);
    }
    prefetch_.start(files, renderer_.uploadFormat());
}

int TextureCache::matchResolution() {
    if (!renderer_.wantsHighResolution()) return 0;
    // Done first so that no twin is decoded for a picture only the cache still holds.
    releaseUnused();
    int taken = 0;
    for (auto& [path, texture] : textures_) {
        if (texture->pixelScale != 1) continue;
        const std::optional<std::string> hi = find(withSuffix(path, "@2x"), nullptr);
        if (!hi || !fileExists(*hi)) continue;  // reported when first asked for at 2x
        DecodedImage image = load(*hi);
        if (!image.surface) continue;
        // Only a carrier for the new pixels: they move into the existing Texture, because its
        // holders share that object and would not see a new map entry.
        const std::shared_ptr<Texture> sharp = renderer_.createTexture(image.surface, 2, path, std::move(image.coverage));
        SDL_FreeSurface(image.surface);
        if (!sharp) continue;
        // The sizes in base pixels stay as they were; what was cut from the old texels is void.
        std::swap(texture->sdl, sharp->sdl);
        texture->pixelWidth = sharp->pixelWidth;
        texture->pixelHeight = sharp->pixelHeight;
        texture->pixelScale = 2;
        texture->coverage = std::move(sharp->coverage);
        // Cut costs are indexed by coverage level and worked out only when empty, so old ones
        // would be applied to the new levels. Clearing also ends the life of every TexelPieces
        // pointer handed out for this picture.
        texture->cuts.byRectangle.clear();
        ++taken;
    }
    return taken;
}

void TextureCache::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the map's own reference.
        if (it->second.use_count() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace pk
