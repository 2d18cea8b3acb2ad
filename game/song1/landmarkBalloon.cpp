/*
 * Places a balloon that a tap sends off by a relative move and a timer brings back to its noted
 * place. The mark holds the 20 s timer, not the 2 s flight, so taps are ignored until the balloon
 * has returned.
 */
#include "game/song1/landmarkBalloon.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void LandmarkBalloon::build(pk::Group* disc, const Tappable& tappable) {
    balloon_ = rimImage(disc, "balloon", 42, 631);
    tappable(*balloon_, "balloon");
    place_ = {balloon_->x, balloon_->y};
}

void LandmarkBalloon::tap() {
    if (marks_.busy(Mark::balloon)) return;
    playEffect("pop");
    to(balloon_, by(510, -702), relative(timed(2000)));
    marks_.set(Mark::balloon, after(20000, [this] {
                   rt().transitions().cancelTarget(balloon_.get());
                   balloon_->setPosition(place_.x, place_.y);
                   marks_.clear(Mark::balloon);
               }));
}

}  // namespace game::song1
