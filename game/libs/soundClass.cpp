/*
 * Keeps a map from effect name to loaded sound in the game state and plays entries on a requested
 * or free channel. init loads the map and then reserves channels, which play relies on when it
 * asks for a free one. An absent map means no bank: play returns nothing, which differs from the 0
 * it returns when no channel is free.
 */
#include "game/libs/soundClass.h"

#include <unordered_map>

#include "engine/audio/audio.h"
#include "game/gameState.h"
#include "game/globals.h"

namespace game::soundClass {

namespace {

// The bank lives in the run's game state, so a test's fresh app starts with a fresh bank.
Bank& bank() { return gameState().sounds; }

void release(Bank& b) {
    if (!b.sfx) return;
    for (const auto& [name, id] : *b.sfx) rt().audio().dispose(id);
    b.sfx.reset();
}

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string nameFromFile(const std::string& file) {
    // Both endings are four characters long, which the fixed cut below depends on.
    for (const char* ending : {".mp3", ".wav"})
        if (endsWith(file, ending)) return file.substr(0, file.size() - 4);
    return file;
}

void init(const std::string& folder, const std::vector<std::string>& files, int reservedChannels) {
    loadSfx(folder, files);
    rt().audio().reserveChannels(reservedChannels);
}

void loadSfx(const std::string& folder, const std::vector<std::string>& files) {
    Bank& b = bank();
    // The bank it replaces is released rather than left loaded for the rest of the run.
    release(b);
    b.sfx.emplace();
    pk::Audio& audio = rt().audio();
    std::vector<std::string> paths;
    for (const std::string& file : files) paths.push_back(rt().resourcePath(folder + "/" + file));
    // The ids are read by index below, so paths keeps the order of files and ids[i] belongs to
    // files[i].
    const std::vector<pk::SoundId> ids = audio.loadSounds(paths);
    for (size_t i = 0; i < files.size(); ++i) {
        pk::SoundId& slot = (*b.sfx)[nameFromFile(files[i])];
        // A repeated name, such as "pop.mp3" and "pop.wav", finds the earlier sound here; it is
        // disposed before its id is lost.
        audio.dispose(slot);
        slot = ids[i];
    }
}

std::optional<int> play(const std::string& name, const Options& options) {
    Bank& b = bank();
    if (!b.sfx) return std::nullopt;
    const auto it = b.sfx->find(name);
    if (it == b.sfx->end() || it->second == pk::SoundId::none) return std::nullopt;

    pk::Audio& audio = rt().audio();
    int channel = options.channel;
    // A requested channel is cut off and reused; only without a request is a free one looked for.
    if (channel > 0)
        audio.stop(channel);
    else
        channel = audio.freeChannel();
    if (channel == 0) return 0;
    // Volume is set per channel, so each play sets it again rather than inherit the previous
    // effect's.
    audio.setVolume(options.volume, channel);
    pk::PlayOptions once;
    once.channel = channel;
    return audio.play(it->second, once);
}

void cleanUp() {
    pk::Audio& audio = rt().audio();
    // Playback ends before the sounds it uses are disposed.
    audio.stop(0);
    release(bank());
    for (int channel = 1; channel <= pk::Audio::kChannels; ++channel) audio.setVolume(1, channel);
    audio.reserveChannels(0);
}

bool isLoaded() { return bank().sfx.has_value(); }

void unload() { release(bank()); }

}  // namespace game::soundClass
