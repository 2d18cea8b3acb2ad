/*
 * Plays one of three tricks, picked at random, on the tapped monkey. doingStuff_ is set before the
 * trick and cleared when its steps end. Taps in between must be ignored, because the rest angle
 * and place are read from the picture at each tap and would be wrong in mid-trick.
 */
#include "game/song1/monkey.h"

#include "game/globals.h"

namespace game::song1 {

void Monkey::build(pk::Group* b, const Tappable& tappable) {
    monkey_ = busImage(b, "monkey", -300, -270);
    tappable(*monkey_, "monkey");
}

void Monkey::tap() {
    if (doingStuff_) return;
    doingStuff_ = true;
    playEffect("monkey");
    const float r = monkey_->rotation;
    const pk::Point at{monkey_->x, monkey_->y};
    Steps trick;
    switch (random(1, 3)) {
        case 1:  // wiggle
            // Leans to 12, -12, 12, -12 and 12 degrees from rest; the step after the loop
            // straightens it.
            for (int i = 0; i < 5; ++i) trick.push_back({{{monkey_, turnTo(r + (i % 2 == 0 ? 12.0f : -12.0f)), 200, pk::Ease::inExpo}}});
            trick.push_back({{{monkey_, turnTo(r), 200, pk::Ease::inOutExpo}}});
            break;
        case 2:  // one full turn backwards
            trick.push_back({{{monkey_, turnTo(r - 360), 1000, pk::Ease::outExpo}}});
            break;
        default:  // two jumps
            for (int i = 0; i < 2; ++i) {
                trick.push_back({{{monkey_, moved({at.x, at.y - 40}), 200, pk::Ease::outExpo}}});
                trick.push_back({{{monkey_, moved(at), 200, pk::Ease::inExpo}}});
            }
    }
    trick_.run(std::move(trick), [this, r] {
        // A full turn ends at r - 360, which looks the same; going back to r keeps the angle from
        // growing with each spin.
        monkey_->rotation = r;
        doingStuff_ = false;
    });
}

}  // namespace game::song1
