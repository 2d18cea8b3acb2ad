#pragma once
// The other passengers, seen through the windows: they bob up and down, and every passenger
// group that is free joins in.
#include <array>
#include <vector>

#include "game/song1/passengerGroup.h"

namespace game::song1 {

class Passengers {
public:
    // The groups that may join, in the order they are asked.
    Passengers(Marks& marks, std::array<PassengerGroup*, 4> groups) : marks_(marks), groups_(groups) {}

    void build(pk::Group* bus, const Tappable& tappable);
    const std::shared_ptr<pk::Image>& image() const { return people_; }
    pk::Point seat() const { return seat_; }

    // `count` rounds of four steps; the figure's running step holds the mark "people".
    void run(int count);

private:
    void bob(int step);

    Marks& marks_;
    const std::array<PassengerGroup*, 4> groups_;
    std::shared_ptr<pk::Image> people_;
    pk::Point seat_;
    int steps_ = 0;
    std::vector<PassengerGroup*> joined_;
};

}  // namespace game::song1
