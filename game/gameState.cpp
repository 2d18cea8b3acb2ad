#include "game/gameState.h"

namespace game {

GameState& gameState() {
    pk::Runtime& run = rt();
    // The game is the only one to set the run's state, and it sets only a GameState.
    if (!run.gameState()) run.setGameState(std::make_unique<GameState>());
    return static_cast<GameState&>(*run.gameState());
}

}  // namespace game
