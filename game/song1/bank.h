#pragma once
// The bank: each tap stacks one more money bag, up to eight; 20 s after the last one they all go.
#include <vector>

#include "game/song1/pieces.h"

namespace game::song1 {

class Bank {
public:
    void build(pk::Group* disc, const Tappable& tappable);
    // Makes the next bag.
    void tap();

private:
    pk::Group* disc_ = nullptr;
    std::vector<std::shared_ptr<pk::Image>> moneyBags_;
    pk::TimerHandle resetTimer_;
};

}  // namespace game::song1
