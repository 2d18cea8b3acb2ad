#pragma once
// The mommy: she shushes, a finger at her lips.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Mom {
public:
    explicit Mom(Marks& marks) : shush_(marks) {}

    // Her body, mouths, arms and hair, into her group.
    void build(pk::Group* group);
    // `shushes` of three pulses each; "mama" is heard only with a single one.
    void run(int shushes);

private:
    StepRunner shush_;
    std::shared_ptr<pk::Image> mouth_, mouthShh_, arm_, armShh_;
};

}  // namespace game::song1
