/*
 * Stops the tween or timer that a mark holds and then forgets the mark; for a mark that is not set
 * it does nothing.
 */
#include "game/song1/marks.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void Marks::cancel(Mark mark) {
    const auto it = marks_.find(mark);
    if (it == marks_.end()) return;
    if (const auto* tween = std::get_if<pk::TweenHandle>(&it->second)) rt().transitions().cancel(*tween);
    if (const auto* timer = std::get_if<pk::TimerHandle>(&it->second)) rt().timers().cancel(*timer);
    marks_.erase(it);
}

}  // namespace game::song1
