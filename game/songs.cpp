#include "game/songs.h"

#include "game/scenes/song1Scene.h"
#include "game/scenes/song2Scene.h"
#include "game/scenes/song3Scene.h"
#include "game/scenes/song4Scene.h"

namespace game {

// Exactly as many rows as the declaration counts (a row more or less does not compile), and set
// before any code runs, since lists of test cases made at start-up read it.
constinit const std::array<Song, 4> kSongs = std::to_array<Song>({
    {"song1Scene", "song1", "1", "menu/sfx/1.mp3", makeSong1Scene},
    {"song2Scene", "song2", "2", "menu/sfx/2.mp3", makeSong2Scene},
    {"song3Scene", "song3", "3", "menu/sfx/3.mp3", makeSong3Scene},
    {"song4Scene", "song4", "4", "menu/sfx/4.mp3", makeSong4Scene},
});

}  // namespace game
