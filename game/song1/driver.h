#pragma once
// The driver: he waves everyone back with his thumb.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Driver {
public:
    explicit Driver(Marks& marks) : waves_(marks) {}

    // Himself and his two arms, into his group.
    void build(pk::Group* group, const Tappable& tappable);
    void run(int waves);

private:
    StepRunner waves_;
    std::shared_ptr<pk::Image> arm_, armThumb_;
};

}  // namespace game::song1
