#pragma once
// The song track player of a song scene: tracks streamed from their files under their file
// names without ".mp3"/".wav", one at a time on channel 1 on the mix's music bus.
// playWithCallback reports a track that played to its very end, and only that. One player per
// app run; a song scene's destruction calls unload so the next visit starts fresh.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"

namespace game::musicClass {

void init(const std::string& folder, const std::vector<std::string>& files);
// A new player from folder + "/" + each file, each opened as a stream.
void loadMusic(const std::string& folder, const std::vector<std::string>& files);
// Nothing when the name is not in the player (or its file did not open), and onDone never runs.
// Otherwise stops channel 1, plays the track from its start at volume 1 on channel 1 and returns
// 1; onDone runs when that playback reaches the end, never after a stop, fade-out or newer play.
std::optional<int> playWithCallback(const std::string& name, std::function<void()> onDone);
// Stops every channel and releases every track.
void cleanUp();
bool isLoaded();
// The module as freshly loaded: no player (tracks still held are released).
void unload();

// What a run keeps (in the game's state): the loaded tracks by name, none until init.
struct Player {
    std::optional<std::unordered_map<std::string, pk::SoundId>> music;
};

}  // namespace game::musicClass
