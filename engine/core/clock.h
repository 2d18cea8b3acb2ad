#pragma once
// The run's clock: milliseconds since the run began, virtual in a headless run. The runtime moves
// it on one frame at a time; whatever needs the time of day of the game (timers, effects that
// start when set) reads it here.
namespace pk {

class Clock {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    double now() const { return now_; }
    void advance(double ms) { now_ += ms; }

private:
    double now_ = 0;
};

}  // namespace pk
