#pragma once
// The old lady: she nods off, snoring (the "zzz" rise above her), and wakes again.
#include "game/song1/marks.h"
#include "game/song1/pieces.h"

namespace game::song1 {

class OldLady {
public:
    explicit OldLady(Marks& marks) : marks_(marks) {}

    // Herself, her two faces and her hat, into her group.
    void build(pk::Group* group, const Tappable& tappable);
    // The snore emitter's own group, in front of what her group holds so far.
    void buildSnore(pk::Group* group);
    // Made once the whole picture is built.
    void makeEmitter();
    // Asleep for 2000 ms with a count of 1, else 3200 ms; the mark "oldlady" holds the timer.
    void run(int count);

private:
    Marks& marks_;
    std::shared_ptr<pk::Image> face_, faceSleep_;
    std::shared_ptr<pk::Group> zzz_;
};

}  // namespace game::song1
