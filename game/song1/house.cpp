/*
 * Makes the roof squash, leap and bounce back down while its tint fades to a random colour. The
 * step runner is given the house mark that tap checks first, so a tap during a jump changes
 * nothing.
 */
#include "game/song1/house.h"

#include "game/globals.h"
#include "game/libs/colortransition.h"

namespace game::song1 {

void House::build(pk::Group* disc, const Tappable& tappable) {
    roof_ = rimImage(disc, "roof", 147, 693);
    // Anchored at the bottom edge, so the squash presses the roof down onto the house.
    roof_->anchorY = 1;
    roof_->setScale(2);
    colortransition::setTint(*roof_, {0, 1, 0});
    rimCircle(disc, tappable, "house", 147, 693, 220);
}

void House::tap() {
    if (marks_.busy(Mark::house)) return;
    const colortransition::Rgb colour{random(1, 100) / 100.0f, random(1, 100) / 100.0f, random(1, 100) / 100.0f};
    // The fade starts from the tint last recorded, or from build's green if there is none.
    const auto current = colortransition::record(*roof_).value_or(colortransition::TintRecord{0, 1, 0});
    colortransition::colorTransition(roof_, {current.rCol, current.gCol, current.bCol}, colour, 1000);
    pk::TweenProps squash, stretch;
    squash.yScale = 1;
    stretch.yScale = 2;
    // The two moves are relative and cancel out, 400, 500 and then -400, -500, so the roof lands
    // where it began.
    Steps steps{{{{roof_, squash, 150, pk::Ease::outQuad}}},
                {{{roof_, by(400, 500), 350, pk::Ease::outQuad, 0, true}, {roof_, stretch, 350, pk::Ease::outQuad}},
                 [] { playEffect("houseup"); }},
                {{{roof_, by(-400, -500), 900, pk::Ease::outBounce, 0, true}}, [] { playEffect("housedown"); }}};
    jump_.run(std::move(steps), nullptr, Mark::house);
}

}  // namespace game::song1
