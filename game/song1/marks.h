#pragma once
// The bus world's busy marks: a mark that holds a handle is an animation still running, and a
// new one under that mark is not started. The endless loops of the town and the bus are kept
// here too, so that a change of speed can cancel them by their mark.
#include <map>
#include <variant>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"

namespace game::song1 {

enum class Mark {
    // The turning town and the bus's rocking and bouncing.
    world, cloud, wheel1, wheel2, bus, busRotation,
    // Bus parts and passengers.
    door, door2, oldlady, dog, horn, driver, people, mom, dad, wiper,
    // Town props; the helicopter's flight holds four.
    bell, tree1, tree2, tree3, balloon, park, house, heli, heli2, heli3, heli4, theater, stop, cat, apartmentDog,
};

class Marks {
public:
    using Handle = std::variant<pk::TweenHandle, pk::TimerHandle>;

    bool busy(Mark mark) const { return marks_.count(mark) > 0; }
    void set(Mark mark, Handle handle) { marks_[mark] = std::move(handle); }
    // `mark` holds what `holder` holds, until it is cleared on its own.
    void share(Mark mark, Mark holder) { marks_[mark] = marks_[holder]; }
    void clear(Mark mark) { marks_.erase(mark); }
    // Stops what the mark holds and clears it.
    void cancel(Mark mark);

private:
    std::map<Mark, Handle> marks_;
};

}  // namespace game::song1
