#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// A scratch folder made for one test and removed after it: resources in <dir>/res, documents in
// <dir>. A test writes the few files it needs with write and writePicture.
class ScratchFolder {
public:
    // `name` keeps apart the folders of test programs running side by side.
    explicit ScratchFolder(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / ("pk-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(resources());
    }
    ~ScratchFolder() { std::filesystem::remove_all(dir); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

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
};

}  // namespace testing_support
