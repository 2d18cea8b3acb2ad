#pragma once
// The dog on the old lady's lap: it barks, each bark three little hops.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class LapDog {
public:
    explicit LapDog(Marks& marks) : barks_(marks) {}

    // The dog and its touch box, into the old lady's group.
    void build(pk::Group* group, const Tappable& tappable);
    void run(int barks);

private:
    StepRunner barks_;
    std::shared_ptr<pk::Image> dog_;
};

}  // namespace game::song1
