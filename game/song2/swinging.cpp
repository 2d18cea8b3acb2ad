/*
 * Swings a picture open or shut by tweening its corner offsets between all zero and the open shape
 * of its kind. Both tap and openSilently set `open_` first and then call swing, which stops the
 * running tweens and starts new ones from wherever the corners are. `open_` therefore tells where
 * the picture is heading, and a tap in mid-swing turns it back. set must come before any of this,
 * since swing works on the stored picture.
 */
#include "game/song2/swinging.h"

#include "engine/anim/transitions.h"
#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/libs/soundClass.h"

namespace game::song2 {

namespace {

// A new swing's sound cuts the old one: the door and the gate share one channel.
constexpr int kDoorChannel = 3;
constexpr std::array<float, 8> kShut{};

pk::TweenProps cornersTo(const std::array<float, 8>& corners) {
    pk::TweenProps props;
    for (size_t i = 0; i < corners.size(); ++i) props.corners[i] = corners[i];
    return props;
}

}  // namespace

const SwingKind kDoor{400, {0, 0, 0, 0, -22, 12, -22, 12}, "dooropen", "doorclose"};
const SwingKind kGate{500, {-4, 0, 0, 0, -22, 17, -22, 15}, "gateopen", "gateclose"};

// Only records the state; the corners and alpha of the pictures stay as they are, so the caller
// must hand over pictures that already match `open`.
void Swinging::set(std::shared_ptr<pk::Image> image, bool open, std::shared_ptr<pk::Image> openImage) {
    image_ = std::move(image);
    openImage_ = std::move(openImage);
    open_ = open;
}

void Swinging::tap() {
    if (locked) return;
    if (!open_) {
        // Corner value 4 is -22 in both open shapes, so 0 there means the picture is shut.
        open_ = true;
        // The opening squeak belongs to one that was fully shut, not one caught mid-swing.
        swing(true, image_->corners[4] == 0);
    } else {
        open_ = false;
        swing(false, true);
    }
}

void Swinging::openSilently() {
    cancel();
    if (open_) return;
    open_ = true;
    swing(true, false);
}

void Swinging::cancel() {
    pk::Transitions& tr = rt().transitions();
    if (openImage_) tr.cancelTarget(openImage_.get());
    tr.cancelTarget(image_.get());
}

void Swinging::swing(bool open, bool withSound) {
    cancel();
    pk::Transitions& tr = rt().transitions();
    const pk::TweenProps corners = cornersTo(open ? kind_.openCorners : kShut);
    if (openImage_) {
        tr.to(openImage_, corners, {.time = kind_.ms});
        // The shut picture follows the same corners as the open one while it fades, so the two
        // stay in step; closing brings its alpha back to 1.
        pk::TweenProps shut = corners;
        shut.alpha = open ? 0.0f : 1.0f;
        tr.to(image_, shut, {.time = kind_.ms});
    } else {
        tr.to(image_, corners, {.time = kind_.ms});
    }
    if (withSound) soundClass::play(open ? kind_.openSound : kind_.closeSound, {.channel = kDoorChannel});
}

}  // namespace game::song2
