#pragma once
// A tree on the town's rim. Each tap shakes it and rustles; its first three shakes drop leaves
// (and fruit, or let its bird fly off), and 20 s after the last shake everything is back.
#include <memory>
#include <vector>

#include "game/song1/marks.h"
#include "game/song1/pieces.h"
#include "game/song1/steps.h"

namespace game::song1 {

struct TreeKind;
extern const TreeKind kLeafyTree, kFruitTree, kBirdTree;

class Tree {
public:
    Tree(Marks& marks, const TreeKind& kind) : marks_(marks), kind_(kind), shake_(marks) {}

    void build(pk::Group* disc, const Tappable& tappable);
    void tap();

private:
    void shake();
    void drop(int count);
    void reset();

    Marks& marks_;
    const TreeKind& kind_;
    StepRunner shake_;
    std::shared_ptr<pk::Image> top_, bird_;
    std::vector<std::shared_ptr<pk::Image>> leaves_, fruits_;
    std::vector<pk::Point> leafPlaces_, fruitPlaces_;
    std::vector<float> leafAngles_;
    pk::Point birdPlace_;
    int touchCount_ = 0;
    pk::TimerHandle resetTimer_;
};

}  // namespace game::song1
