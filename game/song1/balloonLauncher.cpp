/*
 * Sends tinted balloons up the screen and passes the tint of a tapped one on to the bus. setUp()
 * has to come first, because newBalloon() uses the stored disc and tap registration. A balloon
 * leaves at the end of its rise, or earlier through pop().
 */
#include "game/song1/balloonLauncher.h"

#include "game/globals.h"
#include "game/libs/colortransition.h"
#include "game/song1/balloon.h"

namespace game::song1 {

void BalloonLauncher::setUp(pk::Group* disc, Tappable tappable) {
    disc_ = disc;
    tappable_ = std::move(tappable);
}

void BalloonLauncher::newBalloon() {
    if (random(1, 4) != 1) return;
    auto b = balloon::create();
    tappable_(*b, "balloonPop");
    disc_->insert(0, b);
    // Offsets the disc's turn at launch: with the disc at 90 the balloon gets 270, and together
    // they make a full circle.
    b->rotation = 360 - disc_->rotation;

    const Globals& g = globals();
    const float x = static_cast<float>(random(400, static_cast<int>(g.rightX) + 200));
    const pk::Point start = disc_->contentToLocal({x, g.bottomY + 100});
    const pk::Point end = disc_->contentToLocal({x, g.topY - 400});
    // Slower balloons are bigger: 5000 ms gives scale 0.77, 7500 ms gives 1.15.
    const int duration = random(5000, 7500);
    b->setScale(duration / 6500.0f);
    b->setPosition(start.x, start.y);
    std::weak_ptr<balloon::Balloon> weak = b;
    b->trans = to(b, moved(end), then(timed(duration), [weak] {
                      if (auto done = weak.lock()) done->destroy();
                  }));
}

void BalloonLauncher::pop(pk::DisplayObject& target, const std::array<std::shared_ptr<pk::Image>, 5>& busColoured) {
    auto* b = dynamic_cast<balloon::Balloon*>(&target);
    if (!b) return;
    const auto current = colortransition::record(*busColoured[0]).value_or(colortransition::TintRecord{});
    const colortransition::Rgb from{current.rCol, current.gCol, current.bCol};
    // Copied now, because b->pop() below removes the balloon.
    const colortransition::Rgb tint{b->rCol, b->gCol, b->bCol};
    for (const auto& piece : busColoured) colortransition::colorTransition(piece, from, tint, 400);
    playEffect("pop" + std::to_string(random(1, 5)));
    b->pop();
}

}  // namespace game::song1
