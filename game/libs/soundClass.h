#pragma once
// The effect bank of a song scene: short effects loaded whole under their file names without
// ".mp3"/".wav", played on a given channel or the lowest free one above the reserved channels,
// on the mix's effects bus.
// One bank per app run; a song scene's destruction calls unload so the next visit starts fresh.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"

namespace game::soundClass {

struct Options {
    int channel = 0;  // 0: the lowest free channel above the reserved ones
    float volume = 1;
};

// loadSfx, then reserves the lowest `reservedChannels` channels.
void init(const std::string& folder, const std::vector<std::string>& files, int reservedChannels = 3);
// A new bank from folder + "/" + each file; a name given twice keeps the file loaded last.
void loadSfx(const std::string& folder, const std::vector<std::string>& files);
// Nothing when the name is not in the bank (or its file did not load); otherwise the channel
// played on, 0 when every channel above the reserved ones is busy.
std::optional<int> play(const std::string& name, const Options& options = {});
// Stops every channel, releases the effects, sets every channel's volume back to 1 and
// reserves no channel any more.
void cleanUp();
// True between loadSfx and cleanUp.
bool isLoaded();
// The module as freshly loaded: no bank (effects still held are released).
void unload();

// "pop1.mp3" -> "pop1"; only the literal endings ".mp3" and ".wav" are taken off.
std::string nameFromFile(const std::string& file);

// What a run keeps (in the game's state): the loaded effects by name, none until init.
struct Bank {
    std::optional<std::unordered_map<std::string, pk::SoundId>> sfx;
};

}  // namespace game::soundClass
