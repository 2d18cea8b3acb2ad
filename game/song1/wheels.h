#pragma once
// The bus's two wheels: a tap pumps a wheel up a little, and it slowly goes down again.
#include <array>

#include "game/song1/pieces.h"

namespace game::song1 {

class Wheels {
public:
    // The wheel group (its bounds fixed by a hidden box) under the bus.
    void build(pk::Group* world, const Tappable& tappable);
    const std::shared_ptr<pk::Image>& image(int i) const { return wheels_[size_t(i)].image; }
    // Pumps the tapped wheel, unless it is still growing from the previous tap.
    void inflate(const pk::DisplayObject& tapped);

private:
    struct Wheel {
        std::shared_ptr<pk::Image> image;
        bool tapped = false;
        pk::TweenHandle grow, shrink;
    };
    void inflate(Wheel& wheel);

    std::shared_ptr<pk::Group> group_;
    std::array<Wheel, 2> wheels_;
};

}  // namespace game::song1
