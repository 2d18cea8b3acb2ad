#pragma once
// The ring of five clouds behind the town. A tap on a cloud shows it through polka dots that
// get finer at each tap, until it is plain again.
#include "game/song1/pieces.h"

namespace game::song1 {

class CloudRing {
public:
    void build(pk::Group* world, const Tappable& tappable);
    const std::shared_ptr<pk::Group>& group() const { return group_; }
    void tap(pk::DisplayObject& cloud);

private:
    std::shared_ptr<pk::Group> group_;
};

}  // namespace game::song1
