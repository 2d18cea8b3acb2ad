/*
 * Puts the daddy together from separate pictures and plays his hat tipping as a list of steps,
 * with a wink after the last one. The eyes and the hat belong to the head's group, so they tilt
 * with it, while the arm turns on its own. build must come before run, which moves the pictures
 * made there.
 */
#include "game/song1/daddy.h"

namespace game::song1 {

namespace {

constexpr float kArmRest = 40, kArmUp = -72, kTip = 7;

void setAnchor(pk::DisplayObject& o, float ax, float ay) {
    // Keeps the picture where it was: the position moves to the new anchor point.
    const float w = o.width() * o.xScale, h = o.height() * o.yScale;
    // An anchor going from 0.5 to 0.08 on a picture 100 wide moves x by -42. Rotation is not
    // counted, so the picture must be unturned.
    o.x += (ax - o.anchorX) * w;
    o.y += (ay - o.anchorY) * h;
    o.anchorX = ax, o.anchorY = ay;
}

}  // namespace

void Daddy::build(pk::Group* d, const Tappable& tappable) {
    tappable(*busImage(d, "dad-body", 0, 25), "daddy");
    arm_ = busImage(d, "dad-arm", 0, 0);
    arm_->anchorX = 6.0f / 100;
    arm_->setPosition(-38, 0);
    arm_->rotation = kArmRest;
    head_ = namedGroup(d, "daddy", 0, -10);
    tappable(*head_, "daddy");
    busImage(head_.get(), "dad-head", 0, -45);
    eyes_ = busImage(head_.get(), "dad-eyes", 0, -48);
    eyesWink_ = busImage(head_.get(), "dad-eyes-wink", 0, -48);
    eyesWink_->visible = false;
    hat_ = busImage(head_.get(), "dad-hat", 0, -90);
    setAnchor(*hat_, 0.08f, 0.85f);
}

void Daddy::run(int tips) {
    const float hat = hat_->rotation;
    Steps steps{{{{arm_, turnTo(kArmUp), 300}, {head_, turnTo(8), 300}}}};
    for (int i = 0; i < tips; ++i) {
        // The arm starts after 200 ms and the hat after 400 ms, so the hand leads the hat.
        steps.push_back({{{hat_, turnTo(hat - kTip), 250, pk::Ease::linear, 400},
                          {arm_, turnTo(kArmUp - kTip), 250, pk::Ease::linear, 200}}});
        steps.push_back({{{hat_, turnTo(hat), 250}, {arm_, turnTo(kArmUp), 250}}});
    }
    steps.push_back({{{arm_, turnTo(kArmRest), 300}, {head_, turnTo(0), 300}}});
    tips_.run(std::move(steps), [this] {
        // The wink begins 250 ms after the steps end and lasts 150 ms.
        after(250, [this] {
            eyes_->visible = false;
            eyesWink_->visible = true;
            after(150, [this] {
                eyes_->visible = true;
                eyesWink_->visible = false;
            });
        });
    }, Mark::dad);
}

}  // namespace game::song1
