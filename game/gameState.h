#pragma once
// Everything the game keeps for one run outside its scenes, in one struct: made on first use
// with the run's runtime, which owns it and tears it down after the scenes (whose destroy
// handlers still reach it) and before the engine's modules; its members go from the last up.
#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/libs/colortransition.h"
#include "game/libs/gui.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/song1/balloon.h"
#include "game/song1/busSceneObj.h"

namespace game {

struct GameState : pk::RunState {
    Globals globals;                  // geometry, platform, shared fields, the menu sheet
    gui::Made buttons;                // the home, play and stop buttons made last
    soundClass::Bank sounds;          // the loaded effects
    musicClass::Player music;         // the loaded tracks
    lyrics::State lyrics;             // the text line, its timers and word times
    colortransition::Records tints;   // tint records by object
    balloon::ModuleState balloons;    // song 1's balloon sheet and sparks
    busSceneObj::ModuleState bus;     // song 1's timers and sheets
};

// The current run's, made on first use.
GameState& gameState();

}  // namespace game
