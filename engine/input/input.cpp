/*
 * Queues input events and later hands them to handlers, running each one through the caller's
 * guard. A touch first records or looks up its start point, then tries the focused object, then
 * the hit objects from the top, then the touch listeners, stopping at the first claim. Keys and
 * wheel turns go straight to their own listener lists. Those lists are copied before being walked,
 * so handlers may add or remove listeners meanwhile.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace pk {

namespace {

// Whether p lands on a touchable picture anywhere in the group. A group's own handler hears
// touches on all of its content, not only on children that have handlers of their own.
bool coversPoint(const Group& group, Point p) {
    for (const auto& obj : group.children()) {
        if (auto* g = dynamic_cast<const Group*>(obj.get())) {
            // An invisible group still counts when it is hitTestable; otherwise its whole subtree
            // is skipped.
            if ((g->visible || g->hitTestable) && coversPoint(*g, p)) return true;
            continue;
        }
        if (obj->touchable() && obj->hitTest(obj->contentToLocal(p))) return true;
    }
    return false;
}

// Collects touchable objects under p, top first; returns true when a modal group stopped the search.
bool collect(const Group& group, Point p, std::vector<std::shared_ptr<DisplayObject>>& out) {
    const auto& kids = group.children();
    // Walks backwards because the last child is the topmost.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const auto& obj = *it;
        if (auto* g = dynamic_cast<const Group*>(obj.get())) {
            if (!g->visible && !g->hitTestable) continue;
            // The size before the descent shows afterwards whether something inside was hit.
            const size_t before = out.size();
            const bool stopped = collect(*g, p, out);
            const bool childHit = out.size() > before || (g->onTouch && coversPoint(*g, p));
            // Pushed after its children, so they hear the touch first and the group gets it if
            // they decline. A modal group with a handler is added even when nothing in it was hit.
            if ((childHit || g->modal) && g->onTouch) out.push_back(obj);
            // An invisible modal group does not block what lies below it, even when hitTestable.
            if (stopped || (g->modal && g->visible)) return true;
            continue;
        }
        if (!obj->onTouch || !obj->touchable()) continue;
        if (obj->hitTest(obj->contentToLocal(p))) out.push_back(obj);
    }
    return false;
}

}  // namespace

void Input::queueTouch(int id, TouchPhase phase, float x, float y) { queue_.push_back({Kind::touch, id, phase, x, y, {}}); }

void Input::queueKey(const std::string& name, bool down, bool repeat) {
    // A release is never a repeat, whatever the caller passed.
    queue_.push_back({Kind::key, 0, TouchPhase::began, 0, 0, {name, down, down && repeat}});
}

void Input::queueWheel(float x, float y, float lines) { queue_.push_back({Kind::wheel, 0, TouchPhase::began, x, y, {}, lines}); }

std::vector<std::shared_ptr<DisplayObject>> Input::hitObjects(Point p) const {
    std::vector<std::shared_ptr<DisplayObject>> out;
    collect(stage_, p, out);
    return out;
}

void Input::setFocus(const std::shared_ptr<DisplayObject>& obj, int touchId) {
    if (obj)
        focus_[touchId] = obj;
    else
        focus_.erase(touchId);
}

void Input::releaseFocus(const DisplayObject* obj) {
    // An expired entry locks to null, so it matches no live object.
    std::erase_if(focus_, [&](const auto& kv) { return kv.second.lock().get() == obj; });
}

// The pointer is not owning; it is null when the touch has no focus or the object is gone.
DisplayObject* Input::focus(int touchId) const {
    auto it = focus_.find(touchId);
    return it == focus_.end() ? nullptr : it->second.lock().get();
}

void Input::dispatch(double nowMs, const std::function<void(const std::function<void()>&)>& guard) {
    while (!queue_.empty()) {
        // Copied and popped before delivery, so a handler can queue more events; those are
        // delivered in this same loop.
        const Queued q = queue_.front();
        queue_.pop_front();
        if (q.kind == Kind::touch) {
            deliverTouch(q, nowMs, guard);
            continue;
        }
        if (q.kind == Kind::wheel) {
            const WheelEvent wheel{q.x, q.y, q.lines};
            bool scrolled = false;
            const auto listeners = wheelListeners_;
            for (const auto& l : listeners) {
                // If the guard swallows an error, the assignment never happens, scrolled stays
                // false and the next listener is tried.
                guard([&] { scrolled = l.fn(wheel); });
                if (scrolled) break;
            }
            continue;
        }
        bool handled = false;
        const auto listeners = keyListeners_;
        for (const auto& l : listeners) {
            guard([&] {
                if (l.fn(q.key)) handled = true;
            });
            if (handled) break;
        }
        // Overwritten by each key event, so after a batch it tells about the last key alone.
        lastKeyHandled_ = handled;
    }
}

void Input::deliverTouch(const Queued& q, double nowMs, const std::function<void(const std::function<void()>&)>& guard) {
    TouchEvent e;
    e.id = q.id;
    e.phase = q.phase;
    e.x = q.x;
    e.y = q.y;
    e.time = nowMs;
    if (q.phase == TouchPhase::began) {
        touches_[q.id] = {q.x, q.y};
    } else if (!touches_.count(q.id)) {
        return;  // a move or end of a touch that never began
    }
    // Read before a finished touch is erased below, so the final event still carries its start
    // point.
    e.xStart = touches_[q.id].xStart;
    e.yStart = touches_[q.id].yStart;
    const bool finished = q.phase == TouchPhase::ended || q.phase == TouchPhase::cancelled;
    if (finished) touches_.erase(q.id);

    auto focused = focus_.find(q.id);
    if (focused != focus_.end()) {
        auto obj = focused->second.lock();
        if (obj && !obj->removed() && obj->onTouch) {
            e.target = obj.get();
            // Called through a copy, since the handler may replace or clear onTouch while it runs.
            auto handler = obj->onTouch;
            guard([&] { handler(e); });
            // Erased by id, not by iterator: the handler may already have changed focus_. The
            // focused handler's return value is ignored, so the touch goes no further.
            if (finished) focus_.erase(q.id);
            return;
        }
        // The focus holder is gone, removed or without a handler, so the touch falls back to the
        // normal hit search.
        focus_.erase(focused);
    }

    bool claimed = false;
    for (const auto& obj : hitObjects({q.x, q.y})) {
        // The hit list was made before the first handler ran, and an earlier one may have removed
        // this object or its handler.
        if (obj->removed() || !obj->onTouch) continue;
        e.target = obj.get();
        auto handler = obj->onTouch;
        guard([&] { claimed = handler(e); });
        if (claimed) break;
    }
    if (!claimed) {
        e.target = nullptr;
        const auto listeners = touchListeners_;
        for (const auto& l : listeners) {
            guard([&] { claimed = l.fn(e); });
            if (claimed) break;
        }
    }
    // A handler may have set focus during this last event; left in place, it would capture the
    // next touch with the same id.
    if (finished) focus_.erase(q.id);
}

int Input::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
    // One counter serves the four listener lists, so ids are unique across them and start at 1.
    keyListeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Input::removeKeyListener(int id) {
    std::erase_if(keyListeners_, [&](const auto& l) { return l.id == id; });
}

int Input::addWheelListener(std::function<bool(const WheelEvent&)> fn) {
    wheelListeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Input::removeWheelListener(int id) {
    std::erase_if(wheelListeners_, [&](const auto& l) { return l.id == id; });
}

int Input::addTouchListener(TouchHandler fn) {
    touchListeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Input::removeTouchListener(int id) {
    std::erase_if(touchListeners_, [&](const auto& l) { return l.id == id; });
}

int Input::addResizeListener(std::function<void()> fn) {
    resizeListeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Input::removeResizeListener(int id) {
    std::erase_if(resizeListeners_, [&](const auto& l) { return l.id == id; });
}

void Input::fireResize(const std::function<void(const std::function<void()>&)>& guard) {
    const auto listeners = resizeListeners_;
    for (const auto& l : listeners) {
        // The copy may still hold listeners that are gone, so each is checked against the live
        // list. Listeners added during the round wait for the next resize.
        if (std::none_of(resizeListeners_.begin(), resizeListeners_.end(), [&](const auto& x) { return x.id == l.id; }))
            continue;  // removed by an earlier listener
        guard(l.fn);
    }
}

}  // namespace pk
