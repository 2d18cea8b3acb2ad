#pragma once
// The horn: at each beep its right-hand edge opens out.
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

class Horn {
public:
    explicit Horn(Marks& marks) : beeps_(marks) {}

    void build(pk::Group* bus, const Tappable& tappable);
    const std::shared_ptr<pk::Image>& image() const { return horn_; }
    // `beeps`, each opening over `time` ms and closing over three quarters of it.
    void run(int beeps, double time);

private:
    StepRunner beeps_;
    std::shared_ptr<pk::Image> horn_;
};

}  // namespace game::song1
