/*
 * Keeps a map from track name to open stream in the game state and plays its entries on one fixed
 * channel. loadMusic fills the map, playWithCallback looks names up in it, and cleanUp and unload
 * dispose what it holds. An absent map means nothing is loaded, and a play request then returns
 * nothing.
 */
#include "game/libs/musicClass.h"

#include <unordered_map>

#include "engine/audio/audio.h"
#include "game/gameState.h"
#include "game/globals.h"
#include "game/libs/soundClass.h"

namespace game::musicClass {

namespace {

constexpr int kTrackChannel = 1;

Player& player() { return gameState().music; }

void release(Player& p) {
    if (!p.music) return;
    for (const auto& [name, id] : *p.music) rt().audio().dispose(id);
    p.music.reset();
}

}  // namespace

void init(const std::string& folder, const std::vector<std::string>& files) { loadMusic(folder, files); }

void loadMusic(const std::string& folder, const std::vector<std::string>& files) {
    Player& p = player();
    release(p);
    p.music.emplace();
    pk::Audio& audio = rt().audio();
    for (const std::string& file : files) {
        const pk::SoundId id = audio.loadStream(rt().resourcePath(folder + "/" + file));
        pk::SoundId& slot = (*p.music)[soundClass::nameFromFile(file)];
        // For a name met twice, the slot holds the earlier stream, which is disposed before its id
        // is overwritten and lost.
        audio.dispose(slot);
        slot = id;
    }
}

std::optional<int> playWithCallback(const std::string& name, std::function<void()> onDone) {
    Player& p = player();
    if (!p.music) return std::nullopt;
    const auto it = p.music->find(name);
    if (it == p.music->end() || it->second == pk::SoundId::none) return std::nullopt;

    pk::Audio& audio = rt().audio();
    // The channel may still be playing, perhaps this very stream, so it is stopped before the
    // rewind.
    audio.stop(kTrackChannel);
    audio.rewind(it->second);
    audio.setVolume(1, kTrackChannel);
    pk::PlayOptions once;
    once.channel = kTrackChannel;
    once.bus = pk::AudioBus::music;
    once.onComplete = [onDone = std::move(onDone)](const pk::AudioCompletion& end) {
        // An empty onDone is skipped, since calling an empty std::function throws.
        if (end.completed && onDone) onDone();
    };
    return audio.play(it->second, once);
}

void cleanUp() {
    rt().audio().stop(0);
    release(player());
}

bool isLoaded() { return player().music.has_value(); }

void unload() { release(player()); }

}  // namespace game::musicClass
