#pragma once
// The daddy: he lifts his arm and tips his hat, then winks.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Daddy {
public:
    explicit Daddy(Marks& marks) : tips_(marks) {}

    // His body, arm and head (which tilts about his neck), into his group.
    void build(pk::Group* group, const Tappable& tappable);
    // `tips` hat tips; the mark "dad" holds the running step.
    void run(int tips);

private:
    StepRunner tips_;
    std::shared_ptr<pk::Group> head_;
    std::shared_ptr<pk::Image> arm_, eyes_, eyesWink_, hat_;
};

}  // namespace game::song1
