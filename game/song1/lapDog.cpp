#include "game/song1/lapDog.h"

#include "game/globals.h"

namespace game::song1 {

void LapDog::build(pk::Group* o, const Tappable& tappable) {
    dog_ = busImage(o, "old-lady-dog", 28, 50);
    tappable(*touchRect(o, "dog", 28, 50, 90, 42, -10), "dog");
}

void LapDog::run(int barks) {
    // A bark is three hops, each to a fresh spot above the rest spot; 150 ms between barks.
    const pk::Point rest{dog_->x, dog_->y};
    Steps steps;
    for (int b = 0; b < barks; ++b)
        for (int h = 0; h < 3; ++h) {
            const pk::Point up{rest.x + random(-20, 5), rest.y - random(30, 45)};
            Step jump{{{dog_, moved(up), 160, pk::Ease::outExpo, h == 0 && b > 0 ? 150.0 : 0.0}}};
            if (h == 0) jump.onStart = [] { playEffect("dog1"); };
            steps.push_back(std::move(jump));
            steps.push_back({{{dog_, moved(rest), 160, pk::Ease::inExpo}}});
        }
    barks_.run(std::move(steps), nullptr, Mark::dog);
}

}  // namespace game::song1
