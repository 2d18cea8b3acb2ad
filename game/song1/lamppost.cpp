/*
 * Draws the lamppost unlit and lit on the same spot and shows one of the two; the lit picture's
 * visibility is the lamp's only state.
 */
#include "game/song1/lamppost.h"

namespace game::song1 {

void Lamppost::build(pk::Group* disc, const Tappable& tappable) {
    off_ = rimImage(disc, "lampost-off", 211, 653);
    on_ = rimImage(disc, "lampost-on", 211, 653);
    on_->visible = false;
    const pk::Point at = polar(211, 653);
    tappable(*touchRect(disc, "lamp", at.x, at.y, 50, 300, 30), "lamp");
}

void Lamppost::tap() {
    playEffect("lamp");
    const bool lit = on_->visible;
    on_->visible = !lit;
    off_->visible = lit;
}

}  // namespace game::song1
