#include "game/song1/horn.h"

namespace game::song1 {

void Horn::build(pk::Group* b, const Tappable& tappable) {
    horn_ = busImage(b, "horn", 430, -252);
    tappable(*horn_, "horn");
}

void Horn::run(int beeps, double time) {
    // The right-hand edge opens: lower right corner down, upper right corner up.
    pk::TweenProps open;
    open.corners[5] = 10;
    open.corners[7] = -10;
    pk::TweenProps back;
    back.corners[5] = 0;
    back.corners[7] = 0;
    Steps steps;
    for (int i = 0; i < beeps; ++i) {
        steps.push_back({{{horn_, open, time}}, [] { playEffect("beep"); }});
        steps.push_back({{{horn_, back, time * 0.75}}});
    }
    beeps_.run(std::move(steps), nullptr, Mark::horn);
}

}  // namespace game::song1
