#pragma once
// The balloons rising behind the town: one chance of a launch every 500 ms, and a touch pops a
// balloon, giving the bus its colour.
#include <array>

#include "game/song1/pieces.h"

namespace game::song1 {

class BalloonLauncher {
public:
    // Balloons rise in the town disc, drawn behind everything there.
    void setUp(pk::Group* disc, Tappable tappable);
    // One chance in four of a new balloon.
    void newBalloon();
    // The bus's coloured pieces, the body first (the fade starts from its colour).
    void pop(pk::DisplayObject& balloon, const std::array<std::shared_ptr<pk::Image>, 5>& busColoured);

private:
    pk::Group* disc_ = nullptr;
    Tappable tappable_;
};

}  // namespace game::song1
