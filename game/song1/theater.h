#pragma once
// The theatre: a tap switches its lights blinking to applause, or off; each of its three stars
// jumps out and back when tapped.
#include <array>

#include "game/song1/marks.h"
#include "game/song1/pieces.h"
#include "game/song1/soundToggle.h"

namespace game::song1 {

class Theater {
public:
    explicit Theater(Marks& marks) : marks_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();
    void tapStar(const pk::DisplayObject& star);

private:
    void blink();

    struct Star {
        std::shared_ptr<pk::Image> image;
        pk::Point place;
        pk::TweenHandle starTrans;  // on the move
    };

    Marks& marks_;
    std::shared_ptr<pk::Image> lights_;
    SoundToggle applause_;
    std::array<Star, 3> stars_;
};

}  // namespace game::song1
