#pragma once
// One headless runtime for the whole fuzzing process, over a temporary resource folder that
// holds the system font and a small picture. It is never torn down: libFuzzer ends the process.
#include <unistd.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/runtime.h"

namespace fuzzing {

inline const std::filesystem::path& fuzzFolder() {
    static const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pk-fuzz-" + std::to_string(getpid()));
    return dir;
}

inline void writeFile(const std::filesystem::path& path, const char* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

inline pk::Runtime& fuzzRuntime() {
    static pk::Runtime* runtime = [] {
        const std::filesystem::path res = fuzzFolder() / "res";
        std::filesystem::remove_all(fuzzFolder());
        std::filesystem::create_directories(res / "fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", res / "fonts/System.ttf");
        pk::RuntimeOptions o;
        o.pixelWidth = 96;
        o.pixelHeight = 64;
        o.folders.resources = res.string();
        o.folders.documents = fuzzFolder().string();
        o.echoConsole = false;
        o.renderEveryFrame = true;
        auto* rt = new pk::Runtime(o);
        // A 16 x 16 picture that image references in the inputs can name.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
        IMG_SavePNG(s, (res / "block.png").string().c_str());
        SDL_FreeSurface(s);
        return rt;
    }();
    return *runtime;
}

}  // namespace fuzzing
