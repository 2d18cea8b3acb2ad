#pragma once
// Pictures decoded on worker threads ahead of their use: a scene that is known to come next has
// its images decoded while the current one still plays, so its build only uploads them.
#include <SDL.h>

#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture_coverage.h"

namespace pk {

struct DecodedImage {
    SDL_Surface* surface = nullptr;  // the taker owns it
    std::optional<TextureCoverage> coverage;  // measured with the decoding, off the game thread
};

class ImagePrefetch {
public:
    ImagePrefetch() = default;
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // Starts decoding each file (absolute paths) not already under way, converted to pixelFormat
    // (SDL_PIXELFORMAT_UNKNOWN keeps the file's own).
    void start(const std::vector<std::string>& files, Uint32 pixelFormat);
    // The decoded picture of file, waiting for it if it is still being decoded. No surface when
    // it was not prefetched or did not decode (the caller then loads it itself and reports the
    // error).
    DecodedImage take(const std::string& file);
    // Drops every picture nobody took, once its decoding has ended.
    void clear();
    size_t pending() const { return jobs_.size(); }

private:
    std::unordered_map<std::string, std::future<DecodedImage>> jobs_;
};

}  // namespace pk
