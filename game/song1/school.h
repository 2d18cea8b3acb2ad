#pragma once
// The school: a tap swings its bell for 6 s, ringing.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class School {
public:
    explicit School(Marks& marks) : marks_(marks), swing_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    Marks& marks_;
    StepRunner swing_;
    std::shared_ptr<pk::Image> bell_;
};

}  // namespace game::song1
