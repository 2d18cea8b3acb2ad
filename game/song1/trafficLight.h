#pragma once
// The traffic light: each tap moves it on, red, yellow, green, red.
#include "game/song1/pieces.h"

namespace game::song1 {

class TrafficLight {
public:
    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    std::shared_ptr<pk::Image> green_, yellow_, red_;
};

}  // namespace game::song1
