/*
 * Plays a list of steps by letting one chosen tween of each step call `next` for the following
 * one. The shared `Run` is both the data and the identity that tells a current chain from a
 * replaced one.
 */
#include "game/song1/steps.h"

#include "game/song1/pieces.h"

namespace game::song1 {

void StepRunner::run(Steps steps, std::function<void()> done, std::optional<Mark> mark) {
    auto run = std::make_shared<Run>(Run{std::move(steps), std::move(done), mark});
    current_ = run;
    next(run, 0);
}

void StepRunner::next(const std::shared_ptr<Run>& run, size_t index) {
    if (current_ != run) return;  // a newer run of the same animation took over
    if (index == run->steps.size()) {
        // State and mark are released before `done`, so `done` may start another run.
        current_.reset();
        if (run->mark) marks_.clear(*run->mark);
        if (run->done) run->done();
        return;
    }
    const Step& step = run->steps[index];
    if (step.onStart) step.onStart();
    // The move that ends last leads on to the next step.
    size_t lead = 0;
    // Delay counts: 300 ms ends before 250 ms delayed by 100. On a tie the earlier move leads. A
    // step needs at least one move to lead on.
    for (size_t i = 1; i < step.moves.size(); ++i)
        if (step.moves[i].delay + step.moves[i].ms > step.moves[lead].delay + step.moves[lead].ms) lead = i;
    for (size_t i = 0; i < step.moves.size(); ++i) {
        const Move& m = step.moves[i];
        pk::TweenOptions o = timed(m.ms, m.ease, m.delay);
        o.delta = m.delta;
        if (i == lead) o.onComplete = [this, run, index] { next(run, index + 1); };
        const pk::TweenHandle h = to(m.target, m.props, o);
        if (i == lead && run->mark) marks_.set(*run->mark, h);
    }
}

}  // namespace game::song1
