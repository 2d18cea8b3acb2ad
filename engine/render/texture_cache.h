#pragma once
// Images by resource path, loaded once and shared. On high-resolution screens the "@2x" file of
// the same name is taken instead when it exists; callers always name the base file.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/console.h"
#include "engine/render/image_prefetch.h"
#include "engine/render/renderer.h"

namespace pk {

class TextureCache {
public:
    TextureCache(Renderer& renderer, Console& console, std::string resourceRoot);

    // nullptr (with one console line per path) when the file is missing or does not decode.
    std::shared_ptr<Texture> get(const std::string& path);
    // Starts decoding, on worker threads, every picture under a resource folder (at the resolution
    // get() would pick), so that a later get() of one of them only uploads it.
    void prefetchFolder(const std::string& folder);
    // Frees the prefetched pictures nobody asked for.
    void dropPrefetched() { prefetch_.clear(); }
    // Drops every texture nobody holds any more.
    void releaseUnused();
    // After the screen has grown past the scale that chooses "@2x" pictures: each picture in use
    // that was taken at 1x is taken again from its twin, in place, so that everything showing it
    // is drawn sharp at the same size. Returns how many were taken again.
    int matchResolution();
    // A folder or file under the resources, as a path to open.
    std::string resolve(const std::string& path) const;
    size_t size() const { return textures_.size(); }

private:
    Renderer& renderer_;
    Console& console_;
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_set<std::string> reported_;
    ImagePrefetch prefetch_;

    DecodedImage load(const std::string& file);
    // The file a picture's name stands for, inside the resources and regular; or nothing and why.
    std::optional<std::string> find(const std::string& path, std::string* why) const;
};

}  // namespace pk
