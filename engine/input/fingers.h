#pragma once
// Touch ids for the fingers of a touch screen. The mouse is touch 1; each finger that comes down
// takes the lowest free id from 2 up and keeps it until it lifts, so two fingers are two touches.
#include <cstdint>
#include <vector>

namespace pk {

class Fingers {
public:
    static constexpr int kMouseTouch = 1;

    // The id of a finger that has just come down (a finger already down keeps its id).
    int press(int64_t finger);
    // The id of a finger that is down, or 0 for one never seen to come down.
    int find(int64_t finger) const;
    // Frees the id of a finger that lifted; returns it (0 when unknown).
    int lift(int64_t finger);

private:
    struct Held {
        int64_t finger;
        int id;
    };
    std::vector<Held> fingers_;
};

}  // namespace pk
