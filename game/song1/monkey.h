#pragma once
// The monkey riding on the bus: a tap makes it wiggle, spin or jump, one trick at a time.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Monkey {
public:
    explicit Monkey(Marks& marks) : trick_(marks) {}

    void build(pk::Group* bus, const Tappable& tappable);
    void tap();

private:
    StepRunner trick_;
    std::shared_ptr<pk::Image> monkey_;
    bool doingStuff_ = false;
};

}  // namespace game::song1
