#include "game/song1/wiper.h"

namespace game::song1 {

void Wiper::build(pk::Group* b, const Tappable& tappable) {
    wiper_ = busImage(b, "wiper", 420, -30);
    wiper_->name = "wiperBlade";
    wiper_->anchorY = 1;
    auto region = touchRect(b, "wiper", 420, -30, 60, 150, 15);
    region->anchorY = 1;
    tappable(*region, "wiper");
}

void Wiper::run(int strokes, double time) {
    // Strokes alternate between 0 and 20 degrees, starting from the side it rests on.
    float angle = wiper_->rotation;
    Steps steps;
    for (int i = 0; i < strokes; ++i) {
        angle = angle == 20 ? 0.0f : 20.0f;
        steps.push_back({{{wiper_, turnTo(angle), time}}, [] { playEffect("wiper"); }});
    }
    strokes_.run(std::move(steps), nullptr, Mark::wiper);
}

}  // namespace game::song1
