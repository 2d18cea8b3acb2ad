/*
 * Runs delayed and repeating callbacks against a clock that the caller advances through update,
 * and separately runs callbacks once per frame. Both classes expect their lists to change while
 * callbacks run. Timers collects the due entries before firing any, while FrameCallbacks marks
 * removed entries and erases them once no update is in progress. Handles share ownership of a
 * timer entry, so a caller can still query one that has left the list.
 */
#include "engine/anim/timers.h"

#include <algorithm>

namespace pk {

// due is an absolute clock reading, not a countdown. While a timer is paused, due is out of date
// and remainingWhenPaused holds what is left.
struct TimerEntry {
    double delay = 0;
    double due = 0;
    int iterations = 1;
    int fired = 0;
    long order = 0;
    bool cancelled = false;
    bool paused = false;
    double remainingWhenPaused = 0;
    std::function<void()> fn;
};

TimerHandle Timers::after(double delayMs, std::function<void()> fn, int iterations) {
    auto t = std::make_shared<TimerEntry>();
    t->delay = std::max(0.0, delayMs);
    t->due = now_ + t->delay;
    t->iterations = iterations;
    t->order = nextOrder_++;
    t->fn = std::move(fn);
    timers_.push_back(t);
    return t;
}

void Timers::cancel(const TimerHandle& timer) {
    if (!timer) return;
    timer->cancelled = true;
    timer->fn = nullptr;  // release what the callback holds
}

void Timers::pause(const TimerHandle& timer) {
    if (!timer || timer->paused || timer->cancelled) return;
    timer->paused = true;
    timer->remainingWhenPaused = std::max(0.0, timer->due - now_);
}

void Timers::resume(const TimerHandle& timer) {
    if (!timer || !timer->paused) return;
    timer->paused = false;
    // The wait goes on from where it stopped: a timer paused 30 ms before it was due fires 30 ms
    // after this moment.
    timer->due = now_ + timer->remainingWhenPaused;
}

void Timers::cancelAll() {
    for (auto& t : timers_) cancel(t);
    timers_.clear();
}

int Timers::count(const TimerHandle& timer) { return timer ? timer->fired : 0; }

bool Timers::pending(const TimerHandle& timer) {
    // Paused timers count as pending, since they can still fire after a resume.
    return timer && !timer->cancelled && (timer->iterations <= 0 || timer->fired < timer->iterations);
}

void Timers::update(double nowMs) {
    now_ = nowMs;
    std::vector<TimerHandle> due;
    for (const auto& t : timers_)
        if (!t->cancelled && !t->paused && t->due <= nowMs) due.push_back(t);
    std::sort(due.begin(), due.end(), [](const TimerHandle& a, const TimerHandle& b) {
        // Timers due at the same moment fire in the order they were made.
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (const auto& t : due) {
        if (t->cancelled || t->paused) continue;  // cancelled by an earlier callback this frame
        ++t->fired;
        const double dueAt = t->due;
        const bool last = t->iterations > 0 && t->fired >= t->iterations;
        // The next time is counted from the last due time, not from this frame, so lateness does
        // not add up: a 100 ms timer due at 100 and seen at 130 is next due at 200. A zero delay
        // steps by 1 ms. At most one firing happens per update, even when several are overdue.
        if (!last) t->due += t->delay > 0 ? t->delay : 1;
        auto fn = t->fn;  // the callback may cancel its own timer
        if (last) t->cancelled = true, t->fn = nullptr;
        // Timers made by the callback count from the moment it was due, so a chain keeps its pace.
        now_ = dueAt;
        if (fn) fn();
        now_ = nowMs;
    }
    std::erase_if(timers_, [](const TimerHandle& t) { return t->cancelled; });
}

void removeTimers(Timers& timers, std::vector<TimerHandle>& list) {
    // Cancelling releases the callback and what it holds, which can run other code. The count is
    // therefore fixed on entry and the list is checked again before each step.
    for (size_t n = list.size(); n > 0 && !list.empty(); --n) {
        timers.cancel(list.back());
        list.pop_back();
    }
}

int FrameCallbacks::add(std::function<void(double)> fn) {
    entries_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void FrameCallbacks::remove(int id) {
    for (auto& e : entries_)
        if (e.id == id) e.removed = true;
    // During an update the loop walks entries_ by index, so erasing here would shift the callbacks
    // still to come. The update erases the marked ones when it ends.
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void FrameCallbacks::update(double nowMs) {
    // A callback may call update again; the counter lets just the outermost call erase entries.
    ++depth_;
    // Callbacks added during the loop start next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].removed) continue;
        // Called through a copy, because a callback that adds another can make entries_ reallocate
        // and move the function that is running.
        auto fn = entries_[i].fn;
        fn(nowMs);
    }
    --depth_;
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

size_t FrameCallbacks::live() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

}  // namespace pk
