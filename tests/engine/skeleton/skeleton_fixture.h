#pragma once
// A small rig and a sheet whose frames are solid blocks, written to a scratch resource folder,
// shared by the skeleton engine tests and the SkeletonHelper tests.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/skeleton/skeleton_data.h"
#include "tests/support/scratch_folder.h"

namespace skeleton_test {

// root -> body -> arm. The arm's slot is tinted; a hat changes with the skin; a right-angled
// triangle (corner at the arm's origin) is the arm's bounding box. "wave" turns the arm from 0
// to 90 degrees in one second, "hold" keeps it at 90, "rest" at 0; "drop" (0.5 s) hides the hat
// at 0.25 s; "front" brings the body in front of the arm and the hat.
inline const char* const kRig = R"({
 "skeleton": {"spine": "3.8.99", "width": 100, "height": 100},
 "bones": [
  {"name": "root"},
  {"name": "body", "parent": "root", "y": 10, "length": 20, "rotation": 90},
  {"name": "arm", "parent": "body", "x": 20, "length": 10}
 ],
 "slots": [
  {"name": "body", "bone": "body", "attachment": "body"},
  {"name": "arm", "bone": "arm", "color": "ff000080", "attachment": "arm"},
  {"name": "hat", "bone": "body", "attachment": "hat"},
  {"name": "box", "bone": "arm", "attachment": "armBox"}
 ],
 "skins": {
  "default": {
   "body": {"body": {"width": 20, "height": 30}},
   "arm": {"arm": {"x": 5, "width": 10, "height": 4}, "glove": {"width": 6, "height": 6}},
   "box": {"armBox": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 10, 0, 0, 6]}}
  },
  "red": {"hat": {"hat": {"name": "hat-red", "width": 8, "height": 8}}},
  "blue": {"hat": {"hat": {"name": "hat-blue", "width": 8, "height": 8}}}
 },
 "animations": {
  "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
  "hold": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}},
  "rest": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
  "drop": {"slots": {"hat": {"attachment": [{"time": 0.25, "name": null}]}},
           "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}]}}},
  "front": {"drawOrder": [{"time": 0, "offsets": [{"slot": "body", "offset": 2}]}]}
 }
})";

inline const std::vector<std::string> kRigFrames = {"body", "arm", "glove", "hat-red", "hat-blue"};

// A sheet of 16 x 16 frames side by side, each a different solid colour, and its descriptor.
inline void writeSheet(const testing_support::ScratchFolder& folder, const std::string& image,
                       const std::vector<std::string>& frames) {
    const int n = static_cast<int>(frames.size());
    for (const int scale : {1, 2}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16 * n * scale, 16 * scale, 32, SDL_PIXELFORMAT_RGBA32);
        for (int i = 0; i < n; ++i) {
            const SDL_Rect r{16 * i * scale, 0, 16 * scale, 16 * scale};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 40 * i, 255 - 40 * i, 128, 255));
        }
        const std::string file = scale == 1 ? image : image.substr(0, image.size() - 4) + "@2x.png";
        std::filesystem::create_directories((folder.resources() / file).parent_path());
        IMG_SavePNG(s, (folder.resources() / file).c_str());
        SDL_FreeSurface(s);
    }
    std::string json = R"({"sheet": {"frames": [)";
    std::string index;
    for (int i = 0; i < n; ++i) {
        json += (i ? "," : "") + std::string(R"({"x": )") + std::to_string(16 * i) + R"(, "y": 0, "width": 16, "height": 16})";
        index += (i ? "," : "") + std::string("\"") + frames[i] + "\": " + std::to_string(i + 1);
    }
    json += "], \"sheetContentWidth\": " + std::to_string(16 * n) + ", \"sheetContentHeight\": 16}, \"frameIndex\": {" +
            index + "}}";
    folder.write(image.substr(0, image.size() - 4) + ".json", json);
}

// The scratch folder with the console and the skeletons of a run.
struct Fixture : testing_support::ScratchFolder {
    explicit Fixture(const std::string& tag) : ScratchFolder("skeleton-" + tag) { console.setEcho(false); }

    void writeSheet(const std::string& image, const std::vector<std::string>& frames) const {
        skeleton_test::writeSheet(*this, image, frames);
    }
    bool consoleHas(const std::string& fragment) const { return console.contains(fragment); }

    pk::Console console;
    pk::Skeletons skeletons{console, resources().string()};
};

}  // namespace skeleton_test
