#pragma once
// The stop sign: a tap spins it, slowing down; a tap mid-spin starts the spin again.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class StopSign {
public:
    explicit StopSign(Marks& marks) : spin_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    StepRunner spin_;
    std::shared_ptr<pk::Image> sign_;
};

}  // namespace game::song1
