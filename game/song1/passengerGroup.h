#pragma once
// A passenger group on the bus (the mommy's, the daddy's, the old lady's, the driver's): it hops
// in place during its own verse and bobs in the passengers' animation, always coming back to
// the seat it was built in.
#include <string>

#include "game/song1/marks.h"
#include "game/song1/pieces.h"

namespace game::song1 {

class PassengerGroup {
public:
    // `mark` is its character's busy mark; `offset` its bob, mirrored in x for the driver.
    PassengerGroup(Mark mark, pk::Point offset, bool mirrored = false)
        : mark(mark), offset(offset), mirrored(mirrored) {}

    void build(pk::Group* bus, const std::string& name, float x, float y);
    const std::shared_ptr<pk::Group>& group() const { return group_; }
    pk::Point seat() const { return seat_; }

    // The hop of its verse: by (x step, y step, give or take 2) and back, 300 ms each way.
    void doBounce(float xStep, float yStep);
    // Back to the seat over 300 ms.
    void stopBounce();
    bool bouncing() const { return bouncing_; }

    const Mark mark;
    const pk::Point offset;
    const bool mirrored;
    bool upAndDown = false;  // taking part in the passengers' animation

private:
    std::shared_ptr<pk::Group> group_;
    pk::Point seat_;
    bool bouncing_ = false;
    pk::TweenHandle bounceTrans_;
};

}  // namespace game::song1
