/*
 * Two independent behaviours share the building. A tap toggles the applause and a blink loop that
 * restarts itself while the toggle is on; a tapped star makes its own trip out and back, guarded
 * by its tween handle.
 */
#include "game/song1/theater.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void Theater::build(pk::Group* disc, const Tappable& tappable) {
    rimImage(disc, "movies-signoff", 273, 731);
    lights_ = rimImage(disc, "movies-lights", 273, 731);
    lights_->alpha = 0;
    rimCircle(disc, tappable, "theater", 273, 731, 285);
    const pk::Point spots[3] = {{-130, -95}, {0, -140}, {130, -95}};
    for (int i = 0; i < 3; ++i) {
        auto star = rimImage(disc, "movie-star", 273, 731, spots[i].x, spots[i].y);
        if (i == 1) star->setScale(0.85f);
        tappable(*star, "star");
        // The built position is kept as home, so repeated jumps cannot drift.
        stars_[size_t(i)] = {star, {star->x, star->y}, nullptr};
    }
}

void Theater::tap() {
    if (applause_.on()) {
        // Goes off first, so `blink` would stop at its own check; the alpha is zeroed after the
        // cancels, so no tween writes over it.
        applause_.switchOff(nullptr);
        marks_.cancel(Mark::theater);
        rt().transitions().cancelTarget(lights_.get());
        lights_->alpha = 0;
        return;
    }
    applause_.switchOn("applause");
    blink();
}

void Theater::blink() {
    if (!applause_.on()) return;
    pk::TweenProps on;
    on.alpha = 1;
    // Each half of the blink takes the mark anew. After the first rise from 0, the light swings
    // between 1 and 0.2, 700 ms a cycle.
    marks_.set(Mark::theater, to(lights_, on, then(timed(350), [this] {
                                     pk::TweenProps dim;
                                     dim.alpha = 0.2f;
                                     marks_.set(Mark::theater, to(lights_, dim, then(timed(350), [this] { blink(); })));
                                 })));
}

void Theater::tapStar(const pk::DisplayObject& target) {
    for (Star& star : stars_) {
        if (star.image.get() != &target) continue;
        if (pk::Transitions::running(star.starTrans)) return;
        playEffect("boing");
        const float angle = static_cast<float>(random(1, 360));  // used as radians, as it always was
        const pk::Point home = star.place;
        pk::TweenProps out;
        out.x = home.x + 100 * std::cos(angle);
        out.y = home.y + 100 * std::sin(angle);
        // The return replaces the outward handle, so taps are ignored on both legs. Capturing the
        // reference works because `stars_` is a fixed array in this object.
        star.starTrans = to(star.image, out, then(timed(300, pk::Ease::outExpo), [&star] {
                            star.starTrans = to(star.image, moved(star.place), timed(300, pk::Ease::outExpo));
                        }));
        return;
    }
}

}  // namespace game::song1
