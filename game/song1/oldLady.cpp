/*
 * Shows the sleeping face while a snore and its particles play, until a timer wakes her. The order
 * of calls matters: build makes the face and buildSnore the group that makeEmitter needs, and run
 * starts the emitter by its name.
 */
#include "game/song1/oldLady.h"

#include "engine/particles/particles.h"

namespace game::song1 {

void OldLady::build(pk::Group* o, const Tappable& tappable) {
    tappable(*busImage(o, "old-lady", 0, 0), "oldlady");
    face_ = busImage(o, "old-lady-face", 0, -22);
    faceSleep_ = busImage(o, "old-lady-face-sleep", 0, -22);
    faceSleep_->visible = false;
    busImage(o, "old-lady-hat", 0, -68);
}

void OldLady::buildSnore(pk::Group* o) {
    zzz_ = pk::newGroup(o);
    zzz_->name = "zzzGroup";
}

void OldLady::makeEmitter() { placeEmitter("E_zzz", zzz_.get(), {face_->x - 5, face_->y - 20}, -12, "zzz", 3, 99999); }

void OldLady::run(int count) {
    particles().start("E_zzz");
    face_->visible = false;
    faceSleep_->visible = true;
    playEffect("snore");
    // The mark is set for just as long as she sleeps, and the callback clears it on waking.
    marks_.set(Mark::oldlady, after(count == 1 ? 2000 : 3200, [this] {
                   particles().stop("E_zzz");
                   face_->visible = true;
                   faceSleep_->visible = false;
                   marks_.clear(Mark::oldlady);
               }));
}

}  // namespace game::song1
