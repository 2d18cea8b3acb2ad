#pragma once
// The windscreen wiper: it swishes between 0 and 20 degrees, and keeps its side between runs.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Wiper {
public:
    explicit Wiper(Marks& marks) : strokes_(marks) {}

    void build(pk::Group* bus, const Tappable& tappable);
    const std::shared_ptr<pk::Image>& image() const { return wiper_; }
    void run(int strokes, double time);

private:
    StepRunner strokes_;
    std::shared_ptr<pk::Image> wiper_;
};

}  // namespace game::song1
