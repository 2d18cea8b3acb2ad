#pragma once
// Animations as lists of steps: the moves of a step start together, and the next step follows
// the move that ends last.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/transitions.h"
#include "game/song1/marks.h"

namespace game::song1 {

struct Move {
    std::shared_ptr<pk::DisplayObject> target;
    pk::TweenProps props;
    double ms = 0;
    pk::Ease ease = pk::Ease::linear;
    double delay = 0;
    bool delta = false;  // props are added to the values at the move's start
};

struct Step {
    std::vector<Move> moves;
    std::function<void()> onStart;
};
using Steps = std::vector<Step>;

// Runs one animation's steps. A new run replaces the one still going; while a run goes, its
// mark (if it has one) holds the running step.
class StepRunner {
public:
    explicit StepRunner(Marks& marks) : marks_(marks) {}
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    void run(Steps steps, std::function<void()> done = {}, std::optional<Mark> mark = {});

private:
    struct Run {
        Steps steps;
        std::function<void()> done;
        std::optional<Mark> mark;
    };
    void next(const std::shared_ptr<Run>& run, size_t index);

    Marks& marks_;
    std::shared_ptr<Run> current_;
};

}  // namespace game::song1
