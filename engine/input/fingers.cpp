/*
 * Keeps a small list of held fingers and searches it linearly to hand out, look up and free touch
 * ids.
 */
#include "engine/input/fingers.h"

#include <algorithm>

namespace pk {

int Fingers::press(int64_t finger) {
    if (const int id = find(finger)) return id;
    // With 2 and 4 held, the next finger gets 3.
    int id = kMouseTouch + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Held& h) { return h.id == id; })) ++id;
    fingers_.push_back({finger, id});
    return id;
}

int Fingers::find(int64_t finger) const {
    const auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Held& h) { return h.finger == finger; });
    return it == fingers_.end() ? 0 : it->id;
}

int Fingers::lift(int64_t finger) {
    // Looked up before the erase, which would lose the id.
    const int id = find(finger);
    std::erase_if(fingers_, [&](const Held& h) { return h.finger == finger; });
    return id;
}

}  // namespace pk
