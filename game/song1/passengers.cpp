/*
 * Each step tweens the figure to one side of its seat, and its completion starts the next until
 * `steps_` is reached. Odd steps also recruit free groups, which are tied to the figure's mark and
 * collected in `joined_`. The last completion releases them again.
 */
#include "game/song1/passengers.h"

#include <algorithm>

#include "game/globals.h"

namespace game::song1 {

void Passengers::build(pk::Group* bus, const Tappable& tappable) {
    people_ = busImage(bus, "people", -190, -85);
    tappable(*people_, "people");
    seat_ = {people_->x, people_->y};
}

void Passengers::run(int count) {
    steps_ = 4 * std::max(1, count);
    joined_.clear();
    bob(1);
}

void Passengers::bob(int step) {
    // A, B, B, A, A, B, … and the last step back to rest.
    const int phase = (step - 1) % 4;
    // One round alone gives the sides -1, 1, 1, 0. Since `steps_` is a multiple of four, the last
    // step is even, so joined groups return to rest too.
    const float side = step == steps_ ? 0.0f : (phase == 0 || phase == 3 ? -1.0f : 1.0f);
    const bool odd = step % 2 == 1;
    const pk::Point figureOffset{6, 12};

    const auto target = [side](pk::Point rest, pk::Point offset, bool mirrored) {
        return pk::Point{rest.x + side * (mirrored ? -offset.x : offset.x), rest.y + side * offset.y};
    };

    // Draws in a fixed order (arguments have none, and compilers differ): the delay, then the time.
    const int delay = odd ? random(0, 80) : random(50, 150);
    pk::TweenOptions o = timed(random(200, 300), pk::Ease::linear, delay);
    o.onComplete = [this, step] {
        if (step < steps_) return bob(step + 1);
        marks_.clear(Mark::people);
        for (PassengerGroup* g : joined_) {
            g->upAndDown = false;
            marks_.clear(g->mark);
        }
        joined_.clear();
    };
    marks_.set(Mark::people, to(people_, moved(target(seat_, figureOffset, false)), o));

    for (PassengerGroup* g : groups_) {
        const bool joins = odd && !g->upAndDown && !marks_.busy(g->mark) && !g->bouncing();
        if (joins) {
            g->upAndDown = true;
            marks_.share(g->mark, Mark::people);
            joined_.push_back(g);
        }
        // A group moves on the odd step it joins and then on even steps only: step 3 has the same
        // side as step 2, so it is already in place.
        if (!g->upAndDown || (odd && !joins)) continue;
        const int delay = joins ? random(0, 50) : random(50, 150);  // drawn first, as above
        to(g->group(), moved(target(g->seat(), g->offset, g->mirrored)),
           timed(random(200, 300), pk::Ease::linear, delay));
    }
}

}  // namespace game::song1
