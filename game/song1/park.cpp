#include "game/song1/park.h"

namespace game::song1 {

namespace {

// A quarter of a swing: the moves of the upper and lower left corners, and the ease.
struct SwingStep {
    float ux, uy, lx, ly;
    pk::Ease ease;
};
constexpr SwingStep kSwing[4] = {{5, -20, 5, 20, pk::Ease::outQuad},
                                 {-5, 20, -5, -20, pk::Ease::inQuad},
                                 {20, 30, 20, -30, pk::Ease::outQuad},
                                 {-20, -30, -20, 30, pk::Ease::inQuad}};

}  // namespace

void Park::build(pk::Group* disc, const Tappable& tappable) {
    swing_ = rimImage(disc, "swing", 93, 601);
    rimCircle(disc, tappable, "park", 93, 601, 115);
}

void Park::tap() {
    if (marks_.busy(Mark::park)) return;
    playEffect("swing");
    // Three swings of four steps, moving the two left corners; the very last step is slower.
    Steps steps;
    for (int n = 0; n < 12; ++n) {
        const SwingStep& s = kSwing[n % 4];
        pk::TweenProps p;
        p.corners[0] = s.ux, p.corners[1] = s.uy;  // upper left
        p.corners[2] = s.lx, p.corners[3] = s.ly;  // lower left
        steps.push_back({{{swing_, p, n == 11 ? 800.0 : 400.0, s.ease, 0, true}}});
    }
    swinging_.run(std::move(steps), nullptr, Mark::park);
}

}  // namespace game::song1
