#pragma once
// The lamppost: each tap switches its lamp.
#include "game/song1/pieces.h"

namespace game::song1 {

class Lamppost {
public:
    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    std::shared_ptr<pk::Image> off_, on_;
};

}  // namespace game::song1
