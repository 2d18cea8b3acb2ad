#pragma once
// One-shot and repeating timers on the virtual or real clock, plus per-frame callbacks.
#include <functional>
#include <memory>
#include <vector>

namespace pk {

struct TimerEntry;
using TimerHandle = std::shared_ptr<TimerEntry>;

class Timers {
public:
    // Fires fn after delayMs, `iterations` times (0 or less: for ever), delayMs apart.
    TimerHandle after(double delayMs, std::function<void()> fn, int iterations = 1);
    // Cancelling a timer that already fired, or an empty handle, is harmless.
    void cancel(const TimerHandle& timer);
    void pause(const TimerHandle& timer);
    void resume(const TimerHandle& timer);
    void cancelAll();

    // How many times it has fired so far.
    static int count(const TimerHandle& timer);
    static bool pending(const TimerHandle& timer);

    // The clock's reading at the start of the frame; timers made from now on count from it.
    void setNow(double nowMs) { now_ = nowMs; }
    // Fires every due timer, earliest first; timers made while firing wait for a later frame and
    // count from the moment the firing one was due.
    void update(double nowMs);
    size_t live() const { return timers_.size(); }

private:
    std::vector<TimerHandle> timers_;
    double now_ = 0;
    long nextOrder_ = 0;
};

// Cancels every timer in the list, from the last to the first, and empties the list in place.
void removeTimers(Timers& timers, std::vector<TimerHandle>& list);

class FrameCallbacks {
public:
    // fn receives the time since start in ms; called every frame in registration order.
    int add(std::function<void(double nowMs)> fn);
    void remove(int id);
    void update(double nowMs);
    size_t live() const;

private:
    struct Entry {
        int id;
        std::function<void(double)> fn;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace pk
