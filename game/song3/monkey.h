#pragma once
// The five skeletal monkeys on the bed: lying in the dark with only their eyes showing, sitting
// up, jumping one random jump after another, falling off on the scene's cue, bumping their heads,
// squatting on the floor with a bandage, climbing back into bed and falling asleep. A tap makes a
// monkey chatter, throws sparkles and recolours it.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "engine/particles/particles.h"
#include "game/libs/SkeletonHelper.h"

namespace game::song3 {

struct MonkeyCharacter {
    int number = 0;
    std::shared_ptr<SkeletonHelper> helper;
    bool fallenOff = false;
    std::shared_ptr<pk::Emitter> bedDust;
    std::shared_ptr<pk::Emitter> stars;
    std::shared_ptr<pk::Image> shadow;
    pk::TweenHandle shadowTrans;
};

class Monkey {
public:
    static constexpr int kCount = 5;

    // Builds the five monkeys into `layer`; every timer this module starts goes into stopTimers.
    void init(pk::Group& layer, std::vector<pk::TimerHandle>& stopTimers);
    // false: every part but the eyes disappears and the eyes open one monkey after another;
    // true: the whole bodies come back.
    void eyesOnly(bool wholeBodies = false);
    void allLayDown();
    void startJumping();
    // The monkey falls when the jump in progress ends.
    void fallOff(int n);
    void backToBed();
    void cleanUp();

    // Monkey n, from 1.
    MonkeyCharacter& monkey(int n) { return monkeys_[static_cast<size_t>(n - 1)]; }

private:
    void onAnimationComplete(MonkeyCharacter& m, int track);
    static bool onTheFloor(const MonkeyCharacter& m);
    bool monkeyTouch(MonkeyCharacter& m, const pk::TouchEvent& event);
    void wholeBody(MonkeyCharacter& m);
    void bounceShadow(MonkeyCharacter& m);
    void dropShadow(MonkeyCharacter& m);
    void after(double ms, std::function<void()> fn);

    pk::Group* layer_ = nullptr;
    std::vector<pk::TimerHandle>* stopTimers_ = nullptr;
    std::vector<MonkeyCharacter> monkeys_;
    bool dark_ = false;  // eyes only, from eyesOnly() until the bodies come back
};

}  // namespace game::song3
