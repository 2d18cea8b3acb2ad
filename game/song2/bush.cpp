/*
 * Makes a touched bush hop one to three times, each landing starting the next hop, and ignores
 * further touches until the last one ends.
 */
#include "game/song2/bush.h"

#include "engine/anim/transitions.h"
#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/libs/soundClass.h"

namespace game::song2 {

namespace {
constexpr float kHopHeight = 80, kHopSideways = 40;
}  // namespace

void Bush::touch() {
    if (hopping) return;
    const Globals& g = globals();
    hopping = true;
    const double hopMs = random(4, 7) * 50;
    const int hops = random(3);
    int d = random(2) == 1 ? 1 : -1;
    // Near an edge the drawn direction is overruled, so the bush hops back towards the middle.
    if (image->x < g.leftX + 80) d = 1;
    if (image->x > g.rightX - 250) d = -1;
    hop(hopMs, hops, d);
}

// The sideways move lasts 2 * hopMs, the rise and the fall hopMs each: with 200 ms the bush lands
// after 400, 40 units along and at its old height.
void Bush::hop(double hopMs, int hopsLeft, int direction) {
    if (hopsLeft == 0) {
        hopping = false;
        return;
    }
    soundClass::play("boing");
    pk::Transitions& tr = rt().transitions();
    tr.to(image, {.x = kHopSideways * static_cast<float>(direction)},
          {.time = 2 * hopMs, .ease = pk::Ease::outInQuad, .delta = true});
    const auto fall = [this, hopMs, hopsLeft, direction] {
        rt().transitions().to(image, {.y = kHopHeight},
                              {.time = hopMs, .ease = pk::Ease::inQuad, .delta = true,
                               .onComplete = [this, hopMs, hopsLeft, direction] { hop(hopMs, hopsLeft - 1, direction); }});
    };
    tr.to(image, {.y = -kHopHeight}, {.time = hopMs, .ease = pk::Ease::outQuad, .delta = true, .onComplete = fall});
}

}  // namespace game::song2
