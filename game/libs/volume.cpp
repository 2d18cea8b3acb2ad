/*
 * Converts the volume settings between the JSON record, a Settings value and the gains of two
 * audio buses. current reads the shared record, while change sets the gains, updates the record in
 * memory and writes it to disk only on request. Reading never alters the record, and bad members
 * fall back to defaults.
 */
#include "game/libs/volume.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/console.h"
#include "game/globals.h"
#include "game/libs/dataSave.h"

namespace game::volume {

namespace {

constexpr const char* kRecordFile = "gamedata.json";

float level(const nlohmann::json& record, const char* member, pk::Console* console) {
    const auto it = record.find(member);
    if (it == record.end()) return 1;
    // The type test comes first because get throws on a value that is not a number.
    if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 1) return it->get<float>();
    if (console) console->log(std::string("saved record: ") + member + " is not a volume from 0 to 1; using 1");
    return 1;
}

// Hundredths, so the record reads 0.55 rather than the float's 0.550000011920929.
double hundredths(float volume) { return double(std::lround(volume * 100)) / 100; }

}  // namespace

Settings fromRecord(const nlohmann::json& record, pk::Console* console) {
    Settings s;
    s.music = level(record, "musicVolume", console);
    s.effects = level(record, "effectsVolume", console);
    if (const auto it = record.find("muted"); it != record.end()) {
        if (it->is_boolean())
            s.muted = it->get<bool>();
        else if (console)
            console->log("saved record: muted is not true or false; using false");
    }
    return s;
}

void toRecord(const Settings& settings, nlohmann::json& record) {
    record["musicVolume"] = hundredths(settings.music);
    record["effectsVolume"] = hundredths(settings.effects);
    record["muted"] = settings.muted;
}

void apply(const Settings& settings, pk::Audio& audio) {
    // Muting zeroes the gain but leaves the stored volumes alone, so unmuting brings back the
    // earlier levels.
    audio.setBusGain(pk::AudioBus::music, settings.muted ? 0 : settings.music);
    audio.setBusGain(pk::AudioBus::effects, settings.muted ? 0 : settings.effects);
}

// Passes no console, so a bad member is not reported again on each call.
Settings current() { return fromRecord(shared().dataSave, nullptr); }

void change(const Settings& settings, bool save) {
    apply(settings, rt().audio());
    // The record in memory changes even without save, so current sees the new settings at once.
    toRecord(settings, shared().dataSave);
    // A record that cannot be written says so on the console; the settings still hold this run.
    if (save) dataSave::saveTable(shared().dataSave, kRecordFile);
}

}  // namespace game::volume
