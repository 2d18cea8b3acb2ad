/*
 * Gives game code short access to the current runtime and to the values kept in its game state,
 * and derives the screen geometry from the letterbox. The accessors look the runtime up on each
 * call, so references should not be kept from one run to the next.
 */
#include "game/globals.h"

#include "engine/render/renderer.h"
#include "game/config.h"
#include "game/gameState.h"
#include "game/libs/androidBackKeyClass.h"

namespace game {

Globals::Globals() = default;
Globals::~Globals() = default;

pk::Runtime& rt() { return pk::Runtime::current(); }
Globals& globals() { return gameState().globals; }
Shared& shared() { return globals().shared; }

void computeGeometry() {
    Globals& g = globals();
    const pk::Letterbox& box = rt().renderer().letterbox();
    const pk::Insets& inset = rt().facts().safeInsets;
    const float W = config::kContentWidth, H = config::kContentHeight;
    g.halfW = W * 0.5f;
    g.halfH = H * 0.5f;
    // An originX of -40 gives leftX -40, rightX 1000 and physicalWidth 1040; a left inset of 20
    // then puts safeLeftX at -20.
    g.leftX = box.originX;
    g.topY = box.originY;
    g.rightX = W - box.originX;
    g.bottomY = H - box.originY;
    g.physicalWidth = g.rightX - g.leftX;
    g.physicalHeight = g.bottomY - g.topY;
    g.safeLeftX = box.originX + inset.left;
    g.safeTopY = box.originY + inset.top;
    g.safeRightX = W - box.originX - inset.right;
    g.safeBottomY = H - box.originY - inset.bottom;
}

int random(int n) { return rt().random().upTo(n); }
int random(int m, int n) { return rt().random().between(m, n); }
double random() { return rt().random().fraction(); }

void removeTimers(std::vector<pk::TimerHandle>& list) { pk::removeTimers(rt().timers(), list); }

}  // namespace game
