/*
 * Reads and writes the window's size, place and full-screen flag as a small JSON file. load
 * accepts the file whole or falls back to the defaults with a message in problem, while save
 * writes the same keys that load looks for.
 */
#include "game/windowSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"

namespace game::windowSettings {

namespace {

constexpr uint64_t kMaxBytes = 4096;
constexpr int kMinSize = 200, kMaxSize = 16384;
constexpr int kMaxOffset = 1 << 16;  // window places far beyond any desktop are noise

// Both limits are allowed values. A number written as 1280.0 is refused because it is not an
// integer, and out is untouched on failure.
bool intIn(const nlohmann::json& j, const char* key, int low, int high, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // Read wide and checked before narrowing, so 5000000000 is refused instead of wrapping to some
    // other int.
    const long long v = it->get<long long>();
    if (v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

Loaded load(const std::string& documents) {
    Loaded loaded;
    const std::string path = pk::joinPath(documents, kFile);
    const pk::BoundedRead file = pk::readRegularFile(path, kMaxBytes);
    // Having no file yet is normal and leaves problem unset.
    if (file.status == pk::BoundedRead::Status::missing) return loaded;
    const auto bad = [&](const std::string& why) {
        // Clears what was already read, such as a good width followed by a bad height.
        loaded.placement = {};
        loaded.problem = "window settings " + path + " " + why + "; using the defaults";
        return loaded;
    };
    if (file.status != pk::BoundedRead::Status::ok) return bad("cannot be read");
    // With exceptions off, broken text gives a discarded value, which the object test below turns
    // away.
    const nlohmann::json j = nlohmann::json::parse(file.bytes, nullptr, false);
    if (!j.is_object()) return bad("hold no settings");
    pk::WindowPlacement& p = loaded.placement;
    if (!intIn(j, "width", kMinSize, kMaxSize, p.width) || !intIn(j, "height", kMinSize, kMaxSize, p.height))
        return bad("hold no usable size");
    const auto fullscreen = j.find("fullscreen");
    if (fullscreen == j.end() || !fullscreen->is_boolean()) return bad("hold no full-screen flag");
    p.fullscreen = fullscreen->get<bool>();
    SDL_Point place{};
    const bool hasX = j.contains("x"), hasY = j.contains("y");
    // A place needs both numbers: x alone is refused, and neither leaves the position unset.
    if (hasX || hasY) {
        if (!intIn(j, "x", -kMaxOffset, kMaxOffset, place.x) || !intIn(j, "y", -kMaxOffset, kMaxOffset, place.y))
            return bad("hold no usable place");
        p.position = place;
    }
    return loaded;
}

bool save(const std::string& documents, const pk::WindowPlacement& placement) {
    nlohmann::json j = {{"width", placement.width}, {"height", placement.height}, {"fullscreen", placement.fullscreen}};
    // Without a position both keys are left out, which load accepts.
    if (placement.position) {
        j["x"] = placement.position->x;
        j["y"] = placement.position->y;
    }
    return pk::writeFileAtomically(pk::joinPath(documents, kFile), j.dump(1) + "\n");
}

}  // namespace game::windowSettings
