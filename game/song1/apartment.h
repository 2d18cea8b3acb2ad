#pragma once
// The apartment house: a tap makes the dog and the cat on its balconies hop. Their marks are
// their own; the lap dog on the bus is never touched.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Apartment {
public:
    explicit Apartment(Marks& marks) : catHops_(marks), dogHops_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    StepRunner catHops_, dogHops_;
    std::shared_ptr<pk::Image> cat_, dog_;
    pk::Point catPlace_, dogPlace_;
};

}  // namespace game::song1
