/*
 * Stacks three pictures at one place and uses their alphas as the state, so no separate variable
 * records which light is lit.
 */
#include "game/song1/trafficLight.h"

namespace game::song1 {

void TrafficLight::build(pk::Group* disc, const Tappable& tappable) {
    green_ = rimImage(disc, "stoplight-green", 245, 587);
    yellow_ = rimImage(disc, "stoplight-yellow", 245, 587);
    red_ = rimImage(disc, "stoplight-red", 245, 587);
    green_->alpha = yellow_->alpha = 0;
    tappable(*red_, "traffic");
}

void TrafficLight::tap() {
    playEffect("lamp");
    // Exact comparison works because the alphas are assigned directly, never tweened: one light is
    // at exactly 1, the others at 0 or 0.01.
    if (red_->alpha == 1) {
        red_->alpha = 0.01f;  // not 0: the red light stays the only touch target
        yellow_->alpha = 1;
    } else if (yellow_->alpha == 1) {
        yellow_->alpha = 0;
        green_->alpha = 1;
    } else if (green_->alpha == 1) {
        green_->alpha = 0;
        red_->alpha = 1;
    }
}

}  // namespace game::song1
