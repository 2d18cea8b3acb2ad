#include "game/song1/stopSign.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void StopSign::build(pk::Group* disc, const Tappable& tappable) {
    rimImage(disc, "stopsign-bottom", 307, 590);
    sign_ = rimImage(disc, "stopsign-top", 307, 690);
    tappable(*sign_, "stop");
}

void StopSign::tap() {
    rt().transitions().cancelTarget(sign_.get());
    playEffect("spin");
    // Flips slow down: the time grows by 1.4 before every flip back, until one has taken 500 ms.
    Steps flips;
    double ms = 100;
    for (float target = -1;; target = -target) {
        if (target > 0) ms *= 1.4;
        flips.push_back({{{sign_, scaleX(target), ms}}});
        if (target > 0 && ms >= 500) break;
    }
    spin_.run(std::move(flips), nullptr, Mark::stop);
}

}  // namespace game::song1
