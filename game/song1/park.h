#pragma once
// The park: a tap swings its swing three times.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Park {
public:
    explicit Park(Marks& marks) : marks_(marks), swinging_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    Marks& marks_;
    StepRunner swinging_;
    std::shared_ptr<pk::Image> swing_;
};

}  // namespace game::song1
