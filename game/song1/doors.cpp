/*
 * Builds two doors, each in a group placed at its outer edge, and swings them by changing the
 * group's x scale, so that the window goes with its door. A run keeps two marks: door through the
 * step runner, and door2 by hand.
 */
#include "game/song1/doors.h"

namespace game::song1 {

void Doors::build(pk::Group* b, const Tappable& tappable) {
    // Each group turns about its outer edge.
    left_ = namedGroup(b, "doorLeft", 96, -15);
    leftDoor_ = busImage(left_.get(), "door-left", 32, 0);
    leftDoor_->setScale(2);
    busImage(left_.get(), "door-window", 32, -110)->setScale(2);
    right_ = namedGroup(b, "doorRight", 224, -15);
    rightDoor_ = busImage(right_.get(), "door-right", -32, 0);
    rightDoor_->setScale(2);
    busImage(right_.get(), "door-window", -32, -110)->setScale(2);
    tappable(*left_, "doors");
    tappable(*right_, "doors");
}

void Doors::run(int cycles, double time) {
    Steps steps;
    for (int i = 0; i < cycles; ++i) {
        // Going from 1 to -0.5 takes the door through zero width and leaves it mirrored at half
        // width, on the outer side of its edge.
        steps.push_back({{{left_, scaleX(-0.5f), time, pk::Ease::inOutQuad}, {right_, scaleX(-0.5f), time, pk::Ease::inOutQuad}},
                         [] { playEffect("dooropen"); }});
        // With a time of 500 the closing sound comes 350 ms into the swing.
        steps.push_back({{{left_, scaleX(1), time, pk::Ease::inOutQuad}, {right_, scaleX(1), time, pk::Ease::inOutQuad}},
                         [time] { after(time * 0.7, [] { playEffect("doorclose"); }); }});
    }
    // An empty handle is enough, since a mark is busy as soon as it has an entry.
    marks_.set(Mark::door2, pk::TimerHandle{});
    cycles_.run(std::move(steps), [this] { marks_.clear(Mark::door2); }, Mark::door);
}

}  // namespace game::song1
