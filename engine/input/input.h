#pragma once
// Touches, keys and resize events. Events are queued as they arrive and delivered at the start
// of a frame. A touch goes to the object that holds its focus, else to the objects under it from
// the top down until a handler claims it, else to the global touch listeners.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

namespace pk {

// A turn of the mouse wheel over a content point; positive lines scroll down.
struct WheelEvent {
    float x = 0, y = 0;
    float lines = 0;
};

struct KeyEvent {
    std::string name;  // "back" (a phone's), "escape", "backspace", "s", "j", …
    bool down = true;
    // A key held down is pressed again and again by the system's key repeat: each of those
    // presses after the first is a repeat. Scrolling takes them; what acts once per press does not.
    bool repeat = false;
};

class Input {
public:
    explicit Input(Group& stage) : stage_(stage) {}

    void queueTouch(int id, TouchPhase phase, float x, float y);
    void queueKey(const std::string& name, bool down, bool repeat = false);
    void queueWheel(float x, float y, float lines);
    // Delivers every queued event; `guard` runs each handler (so errors can be caught).
    void dispatch(double nowMs, const std::function<void(const std::function<void()>&)>& guard);

    // Sends every later event of this touch to obj alone (nullptr releases the touch).
    void setFocus(const std::shared_ptr<DisplayObject>& obj, int touchId);
    // Releases every touch held by obj.
    void releaseFocus(const DisplayObject* obj);
    DisplayObject* focus(int touchId) const;

    // A key listener returns true when it handled the key.
    int addKeyListener(std::function<bool(const KeyEvent&)> fn);
    void removeKeyListener(int id);
    // A wheel listener returns true when it scrolled something.
    int addWheelListener(std::function<bool(const WheelEvent&)> fn);
    void removeWheelListener(int id);
    // Touches nothing claimed.
    int addTouchListener(TouchHandler fn);
    void removeTouchListener(int id);
    int addResizeListener(std::function<void()> fn);
    void removeResizeListener(int id);
    void fireResize(const std::function<void(const std::function<void()>&)>& guard);

    // Whether the last key event was reported as handled (the platform would act otherwise).
    bool lastKeyHandled() const { return lastKeyHandled_; }
    size_t activeTouches() const { return touches_.size(); }

    // The objects with a touch handler under a content point, top first.
    std::vector<std::shared_ptr<DisplayObject>> hitObjects(Point p) const;

private:
    enum class Kind { touch, key, wheel };
    struct Queued {
        Kind kind;
        int id;
        TouchPhase phase;
        float x, y;
        KeyEvent key;
        float lines = 0;
    };
    struct TouchState {
        float xStart, yStart;
    };
    template <class F>
    struct Listener {
        int id;
        F fn;
    };

    void deliverTouch(const Queued& q, double nowMs, const std::function<void(const std::function<void()>&)>& guard);

    Group& stage_;
    std::deque<Queued> queue_;
    std::map<int, std::weak_ptr<DisplayObject>> focus_;
    std::map<int, TouchState> touches_;
    std::vector<Listener<std::function<bool(const KeyEvent&)>>> keyListeners_;
    std::vector<Listener<TouchHandler>> touchListeners_;
    std::vector<Listener<std::function<bool(const WheelEvent&)>>> wheelListeners_;
    std::vector<Listener<std::function<void()>>> resizeListeners_;
    int nextId_ = 1;
    bool lastKeyHandled_ = false;
};

}  // namespace pk
