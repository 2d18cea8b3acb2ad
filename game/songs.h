#pragma once
// The songs, in the order of the menu's signs (the first hangs top left): the one list the menu,
// the app's scene registration and the tests read to show, open and play each song.
#include <array>
#include <memory>

#include "engine/scene/scene_manager.h"

namespace game {

struct Song {
    const char* scene;      // the scene it is registered and opened under
    const char* folder;     // its pictures and sounds, decoded ahead while the signs fall
    const char* signFrame;  // its sign's frame on the menu sheet
    const char* jingle;     // played as its sign is tapped
    std::unique_ptr<pk::Scene> (*make)();
};

extern const std::array<Song, 4> kSongs;

}  // namespace game
