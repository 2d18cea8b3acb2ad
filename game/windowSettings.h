#pragma once
// The desktop window's size, place and full screen, remembered from one run to the next in a
// small file beside the saved record. A file that cannot be read gives one console line and the
// defaults; it never stops the game from starting.
#include <string>

#include "engine/runtime/runtime.h"

namespace game::windowSettings {

inline constexpr const char* kFile = "window.json";

struct Loaded {
    pk::WindowPlacement placement;
    std::string problem;  // empty when the file was fine or absent
};

Loaded load(const std::string& documents);
bool save(const std::string& documents, const pk::WindowPlacement& placement);

}  // namespace game::windowSettings
