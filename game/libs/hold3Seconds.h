#pragma once
// The grown-ups' gate: a caption with twenty dots that light up one by one while a finger is
// held; when all are lit the gate turns to its highlight colour, runs its full action at once and
// its completion action 250 ms later. One gate per app, made by the menu.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "game/libs/colortransition.h"

namespace game {

class Hold3Seconds {
public:
    static constexpr int numdots = 20;
    static constexpr double time = 1500;
    static constexpr double stepPeriod = time / (numdots + 1);
    static constexpr double lightUpTime = 300;
    static constexpr double completionDelay = 250;

    // Builds the gate's group in parent (with the white backing when asked) and returns it.
    // Needs the menu sheet globals. The caption is a frame of the menu sheet.
    std::shared_ptr<pk::Group> init(pk::Group& parent, colortransition::Rgb color,
                                    colortransition::Rgb highlightColor, bool withBackground,
                                    const std::string& captionFrame = "hold3seconds");
    void start(std::function<void()> onComplete, std::function<void()> onFull);
    // Dots back to dim white, step timer cancelled; a pending completion still runs.
    void stop();

    const std::shared_ptr<pk::Group>& group() const { return group_; }
    const std::shared_ptr<pk::Image>& caption() const { return caption_; }
    const std::vector<std::shared_ptr<pk::Image>>& dots() const { return dots_; }

private:
    void step();

    colortransition::Rgb color_{1, 0, 0}, highlightColor_{0, 1, 0};
    std::shared_ptr<pk::Group> group_;
    std::shared_ptr<pk::Image> caption_;
    std::vector<std::shared_ptr<pk::Image>> dots_;
    std::vector<pk::TweenHandle> fades_, tints_;
    pk::TimerHandle timer_;
    int counter_ = 0;
    std::function<void()> onComplete_, onFull_;
};

}  // namespace game
