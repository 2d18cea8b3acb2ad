#pragma once
// The bus's double doors: they fold open outwards and shut again.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Doors {
public:
    explicit Doors(Marks& marks) : marks_(marks), cycles_(marks) {}

    void build(pk::Group* bus, const Tappable& tappable);
    const std::shared_ptr<pk::Group>& left() const { return left_; }
    const std::shared_ptr<pk::Group>& right() const { return right_; }
    // The doors proper, which take the bus's colour.
    const std::shared_ptr<pk::Image>& leftDoor() const { return leftDoor_; }
    const std::shared_ptr<pk::Image>& rightDoor() const { return rightDoor_; }

    // `cycles` of opening and closing, `time` ms each way; marks "door" and "door2".
    void run(int cycles, double time);

private:
    Marks& marks_;
    StepRunner cycles_;
    std::shared_ptr<pk::Group> left_, right_;
    std::shared_ptr<pk::Image> leftDoor_, rightDoor_;
};

}  // namespace game::song1
