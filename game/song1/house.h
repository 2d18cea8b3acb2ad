#pragma once
// The house: a tap makes its roof jump off and fall back, taking on a new colour.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class House {
public:
    explicit House(Marks& marks) : marks_(marks), jump_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    Marks& marks_;
    StepRunner jump_;
    std::shared_ptr<pk::Image> roof_;
};

}  // namespace game::song1
