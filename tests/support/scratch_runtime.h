#pragma once
// A headless runtime over a scratch folder made for one test and removed after it: resources in
// <dir>/res, documents in <dir>. A test writes the few files it needs with write and
// writePicture; the runtime reads resources when they are asked for, so files may come after it.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/runtime.h"

namespace testing_support {

class ScratchRuntime {
public:
    // `name` keeps apart the folders of test programs running side by side.
    explicit ScratchRuntime(const std::string& name, const pk::RuntimeOptions& given = {})
        : dir(std::filesystem::temp_directory_path() / ("pk-" + name + "-" + std::to_string(getpid()))) {
        pk::RuntimeOptions options = given;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(resources());
        options.folders.resources = resources().string();
        options.folders.documents = dir.string();
        options.echoConsole = false;
        rt = std::make_unique<pk::Runtime>(options);
    }
    ~ScratchRuntime() {
        rt.reset();
        std::filesystem::remove_all(dir);
    }
    ScratchRuntime(const ScratchRuntime&) = delete;
    ScratchRuntime& operator=(const ScratchRuntime&) = delete;

    std::filesystem::path resources() const { return dir / "res"; }

    // A text file under the resources, with its folders.
    void write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path path = resources() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // A PNG of one colour under the resources, with its folders.
    void writePicture(const std::string& relative, int width, int height, SDL_Color color) const {
        const std::filesystem::path path = resources() / relative;
        std::filesystem::create_directories(path.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }

    const std::filesystem::path dir;
    std::unique_ptr<pk::Runtime> rt;
};

}  // namespace testing_support
