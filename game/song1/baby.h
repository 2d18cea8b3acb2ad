#pragma once
// The baby in the mommy's arms: it cries, wailing while its tears run. A new run always
// starts, also over a running one.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Baby {
public:
    explicit Baby(Marks& marks) : wails_(marks) {}

    // Its eyes, mouths and tear, into the mommy's group.
    void build(pk::Group* group);
    void run(int wails);

private:
    StepRunner wails_;
    std::shared_ptr<pk::Image> eyes_, eyesCry_, mouth_, mouthCry_, tears_;
    int run_ = 0;  // the running cry; older timers and tears see a newer one and stop
    bool tearLoop_ = false;
};

}  // namespace game::song1
