#pragma once
// The balloon standing in the town: a tap lets it fly off, and 20 s later it is back.
#include "game/song1/pieces.h"
#include "game/song1/marks.h"

namespace game::song1 {

class LandmarkBalloon {
public:
    explicit LandmarkBalloon(Marks& marks) : marks_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    Marks& marks_;
    std::shared_ptr<pk::Image> balloon_;
    pk::Point place_;
};

}  // namespace game::song1
