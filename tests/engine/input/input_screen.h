#pragma once
// A stage and its input, stepped as a run steps them: each step delivers what was queued since
// the last one, at the frame's time.
#include <functional>
#include <memory>

#include "engine/core/clock.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"

namespace input_test {

class InputScreen {
public:
    InputScreen() { stage_->anchorX = stage_->anchorY = 0; }

    pk::Group& stage() { return *stage_; }
    pk::Input& input() { return input_; }
    void step() {
        clock_.advance(pk::Clock::kFrameMs);
        input_.dispatch(clock_.now(), [](const std::function<void()>& handler) { handler(); });
    }

private:
    std::shared_ptr<pk::Group> stage_ = std::make_shared<pk::Group>();
    pk::Input input_{*stage_};
    pk::Clock clock_;
};

}  // namespace input_test
