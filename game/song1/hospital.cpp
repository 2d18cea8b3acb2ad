/*
 * Sets out the hospital's touch areas and a helicopter made of two pictures, body and propeller,
 * which get equal moves so that they fly as one. build notes where both stand; tap sends them off
 * and later puts them back there. The heli mark is held from take-off to return, and taps in
 * between do nothing.
 */
#include "game/song1/hospital.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

namespace {
constexpr float kPadDirection = 225;
}

void Hospital::build(pk::Group* disc, const Tappable& tappable) {
    const pk::Point building = polar(226, 764);
    tappable(*touchRect(disc, "hospital", building.x, building.y, 240, 500, 44), "hospital");
    rimCircle(disc, tappable, "hospital", kPadDirection, 1050, 190);
    body_ = rimImage(disc, "helicopter-body", kPadDirection, 1035);
    propeller_ = rimImage(disc, "helicopter-propeller", kPadDirection, 1035, -33, -44);
    propeller_->rotation = kPadDirection + 90;
    bodyPlace_ = {body_->x, body_->y};
    propellerPlace_ = {propeller_->x, propeller_->y};
}

void Hospital::tap() {
    if (marks_.busy(Mark::heli)) return;
    playEffect("helicopter");
    pk::TweenProps across;
    across.x = 1383;
    pk::TweenProps down;
    down.y = 465;
    // Across and down are separate tweens because their eases differ: one starts slowly and the
    // other fast, which bends the path.
    marks_.set(Mark::heli, to(body_, across, relative(timed(3500, pk::Ease::inSine))));
    marks_.set(Mark::heli2, to(body_, down, relative(timed(3500, pk::Ease::outQuad))));
    marks_.set(Mark::heli3, to(propeller_, across, relative(timed(3500, pk::Ease::inSine))));
    marks_.set(Mark::heli4, to(propeller_, down, relative(timed(3500, pk::Ease::outQuad))));
    // From its rest at 315 degrees to 5625 the propeller makes 14.75 turns.
    to(propeller_, turnTo(kPadDirection + 5400), timed(3500));
    // Replaces the tween under heli without stopping it, so the mark lasts the full 20 s and not
    // just the 3.5 s of flight.
    marks_.set(Mark::heli, after(20000, [this] {
                   // A tween still running would move the pictures off the pad again.
                   rt().transitions().cancelTarget(body_.get());
                   rt().transitions().cancelTarget(propeller_.get());
                   body_->setPosition(bodyPlace_.x, bodyPlace_.y);
                   propeller_->setPosition(propellerPlace_.x, propellerPlace_.y);
                   propeller_->rotation = kPadDirection + 90;
                   for (const Mark mark : {Mark::heli, Mark::heli2, Mark::heli3, Mark::heli4}) marks_.clear(mark);
               }));
}

}  // namespace game::song1
