#pragma once
// The hospital: a tap sends the helicopter off its pad; 20 s later it is back and can fly again.
#include "game/song1/marks.h"
#include "game/song1/pieces.h"

namespace game::song1 {

class Hospital {
public:
    explicit Hospital(Marks& marks) : marks_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    Marks& marks_;
    std::shared_ptr<pk::Image> body_, propeller_;
    pk::Point bodyPlace_, propellerPlace_;
};

}  // namespace game::song1
