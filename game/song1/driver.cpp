/*
 * Gives the driver two arms, of which one shows at a time: run puts the thumb arm in place of the
 * resting one, swings it out and back for each wave, and swaps them again when the steps end.
 */
#include "game/song1/driver.h"

namespace game::song1 {

void Driver::build(pk::Group* r, const Tappable& tappable) {
    tappable(*busImage(r, "driver", 0, 0), "driver");
    arm_ = busImage(r, "driver-arm", 0, 0);
    arm_->anchorX = arm_->anchorY = 8.0f / 60;
    // Both arms have their anchor at this point, so the shoulder stays put when they are swapped.
    arm_->setPosition(25, 20);
    armThumb_ = busImage(r, "driver-arm-thumb", 0, 0);
    armThumb_->anchorY = 0.1f;
    armThumb_->setPosition(25, 20);
    armThumb_->visible = false;
}

void Driver::run(int waves) {
    arm_->visible = false;
    armThumb_->visible = true;
    Steps steps;
    for (int i = 0; i < waves; ++i) {
        steps.push_back({{{armThumb_, turnTo(-160), 600, pk::Ease::outQuad}}});
        steps.push_back({{{armThumb_, turnTo(0), 200, pk::Ease::linear, 200}}});
    }
    waves_.run(std::move(steps), [this] {
        arm_->visible = true;
        armThumb_->visible = false;
    }, Mark::driver);
}

}  // namespace game::song1
