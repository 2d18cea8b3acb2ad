/*
 * Stacks money bags at the bank, one per tap, and clears the whole stack with a single timer that
 * each new bag restarts.
 */
#include "game/song1/bank.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void Bank::build(pk::Group* disc, const Tappable& tappable) {
    disc_ = disc;
    rimCircle(disc, tappable, "bank", 193, 716, 220);
}

void Bank::tap() {
    // A tap on a full stack returns before the timer is touched, so it doesn't put off the
    // clearing.
    if (moneyBags_.size() >= 8) return;
    playEffect("money");
    // The third bag has k = 2 and lands at (-177, 773).
    const float k = static_cast<float>(moneyBags_.size());
    auto bag = worldImage(disc_, "bank-moneybag", -137 - 20 * k, 573 + 100 * k);
    bag->rotation = 193;
    bag->alpha = 0.5f;
    moneyBags_.push_back(bag);
    pk::TweenProps grow;
    grow.xScale = 0.9f, grow.yScale = 1.4f, grow.alpha = 1;
    to(bag, grow, then(timed(200), [bag] { to(bag, scaled(1), timed(200)); }));
    rt().timers().cancel(resetTimer_);
    resetTimer_ = after(20000, [this] {
        for (const auto& b : moneyBags_) b->removeSelf();
        moneyBags_.clear();
    });
}

}  // namespace game::song1
