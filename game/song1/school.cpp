/*
 * Places the bell so that it turns about its hanging point, then answers a tap with one timed
 * chain of turns, held under the bell's mark so that taps during the swing are ignored.
 */
#include "game/song1/school.h"

namespace game::song1 {

namespace {

constexpr float kDirection = 330;

struct BellSwing {
    float angle;
    double ms;
    pk::Ease ease;
};
constexpr BellSwing kSwings[6] = {{-25, 600, pk::Ease::linear},     {25, 1200, pk::Ease::inOutQuad},
                                  {-25, 1200, pk::Ease::inOutQuad}, {25, 1200, pk::Ease::inOutQuad},
                                  {-25, 1200, pk::Ease::inOutQuad}, {0, 600, pk::Ease::linear}};

}  // namespace

void School::build(pk::Group* disc, const Tappable& tappable) {
    // The bell hangs from its top left.
    bell_ = rimImage(disc, "school-bell", kDirection, 726);
    bell_->anchorX = 0.22f, bell_->anchorY = 0.15f;
    // Moving the anchor alone would shift the picture, so the position moves by the same share: a
    // width of 100 gives -28.
    const pk::Point pivot = polar(kDirection, 726, (0.22f - 0.5f) * bell_->width(), (0.15f - 0.5f) * bell_->height());
    bell_->setPosition(pivot.x, pivot.y);
    rimCircle(disc, tappable, "school", kDirection, 640, 190);
}

void School::tap() {
    if (marks_.busy(Mark::bell)) return;
    playEffect("bells");
    Steps swings;
    // Turns are absolute: 305, 355, and finally 330, upright again.
    for (const BellSwing& b : kSwings) swings.push_back({{{bell_, turnTo(kDirection + b.angle), b.ms, b.ease}}});
    swing_.run(std::move(swings), nullptr, Mark::bell);
}

}  // namespace game::song1
