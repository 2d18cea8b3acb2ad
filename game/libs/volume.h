#pragma once
// The grown-ups' volume settings: a music volume, an effects volume and a mute, kept in the saved
// record as "musicVolume", "effectsVolume" and "muted", and heard through the mix's two bus
// gains. Volumes of 1 without mute leave the mix exactly as it is without them.
#include <nlohmann/json.hpp>

namespace pk {
class Audio;
class Console;
}  // namespace pk

namespace game::volume {

struct Settings {
    float music = 1;    // 0 to 1
    float effects = 1;  // 0 to 1
    bool muted = false;
};

// A missing member counts as its default; one of the wrong kind or outside 0 to 1 does too, with
// a line on the console when one is given, and stays in the record as it was until a grown-up
// changes the settings.
Settings fromRecord(const nlohmann::json& record, pk::Console* console);
// Sets the three members, every other member left as it was.
void toRecord(const Settings& settings, nlohmann::json& record);
// The bus gains for these settings.
void apply(const Settings& settings, pk::Audio& audio);

// The settings of the app's record.
Settings current();
// Applies new settings at once and keeps them in the app's record, saved to disk when `save`.
void change(const Settings& settings, bool save);

}  // namespace game::volume
