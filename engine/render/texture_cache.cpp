#include "engine/render/texture_cache.h"

#include <SDL_image.h>

#include "engine/core/files.h"

namespace pk {

TextureCache::TextureCache(Renderer& renderer, Console& console, std::string resourceRoot)
    : renderer_(renderer), console_(console), root_(std::move(resourceRoot)) {}

std::string TextureCache::resolve(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return joinPath(root_, path);
}

std::shared_ptr<Texture> TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;

    std::string file = resolve(path);
    float pixelScale = 1;
    if (renderer_.wantsHighResolution()) {
        const std::string hi = withSuffix(file, "@2x");
        if (fileExists(hi)) {
            file = hi;
            pixelScale = 2;
        }
    }
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) {
        if (reported_.insert(path).second) console_.log("image not loaded: " + path + " (" + IMG_GetError() + ")");
        return nullptr;
    }
    auto texture = renderer_.createTexture(surface, pixelScale, path);
    SDL_FreeSurface(surface);
    if (!texture) {
        if (reported_.insert(path).second) console_.log("image not loaded: " + path + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

void TextureCache::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace pk
