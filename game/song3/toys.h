#pragma once
// The ten bedroom toys: physical bodies under gravity inside invisible walls at the edges of the
// screen. A finger drags a toy with a touch joint; a tap kicks it upward with a swish and a burst.
#include <map>
#include <memory>
#include <vector>

#include "engine/display/image.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "game/song3/toyphysics.h"

namespace game::song3 {

struct Toy {
    std::shared_ptr<pk::Image> image;
    std::shared_ptr<pk::Emitter> particle;  // its tap emitter
    std::shared_ptr<pk::Body> body;
    std::shared_ptr<pk::Joint> touchJoint;  // while held
    bool isFocus = false;
    int touchId = 0;
    std::map<int, double> pressedAt;  // touch id -> when it began on this toy
};

class Toys {
public:
    static constexpr int kCount = 10;

    // The toys and their emitters into `layer`, their bodies, then the four walls.
    void build(pk::Group& layer, const std::shared_ptr<pk::ImageSheet>& sheet, const toyphysics::Outlines& outlines);
    void addListeners();
    void removeListeners();
    // The walls move to the visible screen's new edges.
    void layoutWalls();

private:
    void toyTouch(Toy& toy, const pk::TouchEvent& event);
    void toyTap(Toy& toy, const pk::TouchEvent& event);
    // Keeps when each touch began on the toy; true when one ends as a tap (short and still).
    static bool endsATap(Toy& toy, const pk::TouchEvent& event);
    void makeWalls(pk::Group& layer);

    pk::Group* layer_ = nullptr;
    pk::Group* wallLayer_ = nullptr;
    std::vector<Toy> toys_;
    std::vector<std::shared_ptr<pk::DisplayObject>> walls_;
};

}  // namespace game::song3
