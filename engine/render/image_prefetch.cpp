/*
 * Runs one async job per file that loads, converts and measures a picture; take or clear later
 * collects the result. The job map is touched only by the calling thread, as workers get copies of
 * their arguments.
 */
#include "engine/render/image_prefetch.h"

#include "engine/render/picture_file.h"

#include "engine/core/platform.h"

namespace pk {

namespace {

SDL_Surface* decodeSurface(const std::string& file, Uint32 pixelFormat) {
    SDL_Surface* surface = loadPicture(file);
    if (!surface || pixelFormat == SDL_PIXELFORMAT_UNKNOWN || surface->format->format == pixelFormat) return surface;
    // Converted here rather than at upload, which would do it on the game thread.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, pixelFormat, 0);
    // The source is freed even when conversion fails; the null result then looks like a failed
    // load.
    SDL_FreeSurface(surface);
    return converted;
}

DecodedImage decode(const std::string& file, Uint32 pixelFormat) {
    DecodedImage image;
    image.surface = decodeSurface(file, pixelFormat);
    if (image.surface) image.coverage = measureCoverage(image.surface);
    return image;
}

}  // namespace

ImagePrefetch::~ImagePrefetch() { clear(); }

void ImagePrefetch::start(const std::vector<std::string>& files, Uint32 pixelFormat) {
    if constexpr (!kThreads) return;  // each image is decoded when it is first drawn
    for (const std::string& file : files)
        if (!jobs_.contains(file)) jobs_.emplace(file, std::async(std::launch::async, decode, file, pixelFormat));
}

DecodedImage ImagePrefetch::take(const std::string& file) {
    const auto it = jobs_.find(file);
    if (it == jobs_.end()) return {};
    // Blocks until the job ends. A future yields its value once, so the entry is erased and a
    // second take returns no surface.
    DecodedImage image = it->second.get();
    jobs_.erase(it);
    return image;
}

void ImagePrefetch::clear() {
    // Surfaces nobody took are still owned here; SDL_FreeSurface ignores the null of a failed
    // decode.
    for (auto& [file, job] : jobs_) SDL_FreeSurface(job.get().surface);
    jobs_.clear();
}

}  // namespace pk
