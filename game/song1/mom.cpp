/*
 * Builds the mommy with a normal and a shushing form of mouth and arm, and plays the shush as
 * steps on the shushing pair. run swaps both at the start; the mouth changes back as the arm
 * begins to sink, the arm only once it is down.
 */
#include "game/song1/mom.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

void Mom::build(pk::Group* m) {
    busImage(m, "mom", 0, 0)->name = "momBody";
    mouth_ = busImage(m, "mom-mouth-normal", 0, -14);
    mouthShh_ = busImage(m, "mom-mouth-shh", 0, -14);
    mouthShh_->visible = false;
    arm_ = busImage(m, "mom-arm", 0, 0);
    // The anchors of the two arms are different fractions, but both are set at -30, 17, so either
    // arm turns about the same shoulder.
    arm_->anchorX = 8.0f / 70, arm_->anchorY = 8.0f / 50;
    arm_->setPosition(-30, 17);
    armShh_ = busImage(m, "mom-arm-shh", 0, 0);
    armShh_->anchorX = 8.0f / 50, armShh_->anchorY = 8.0f / 64;
    armShh_->setPosition(-30, 17);
    armShh_->visible = false;
    busImage(m, "mom-hair", 0, -45);
}

void Mom::run(int shushes) {
    // The runner gets no mark here, so a run may begin while the pair is still moving: old tweens
    // are ended, then scale and rotation go back to their starting values.
    rt().transitions().cancelTarget(mouthShh_.get());
    rt().transitions().cancelTarget(armShh_.get());
    mouth_->visible = arm_->visible = false;
    mouthShh_->visible = armShh_->visible = true;
    mouthShh_->setScale(1);
    armShh_->rotation = 0;
    if (shushes == 1) playEffect("mama");

    // A shush is three pulses of the shh mouth while the arm rocks at the lips; 110 ms between shushes.
    Steps steps{{{{armShh_, turnTo(-95), 300}}}};
    for (int s = 0; s < shushes; ++s)
        for (int p = 0; p < 3; ++p) {
            // Only the first pulse of a later shush waits: two shushes give pauses of 0, 0, 0,
            // 110, 0, 0.
            const double pause = p == 0 && s > 0 ? 110 : 0;
            steps.push_back({{{mouthShh_, scaled(1.5f), 170, pk::Ease::linear, pause},
                              {armShh_, turnTo(-105), 170, pk::Ease::linear, pause}}});
            // The arm rocks between -105 and -100, and the third pulse returns it to -95, where
            // the shush began.
            steps.push_back({{{mouthShh_, scaled(1), 170}, {armShh_, turnTo(p == 2 ? -95 : -100), 170}}});
        }
    steps.push_back({{{armShh_, turnTo(0), 400}}, [this] {
                         mouth_->visible = true;
                         mouthShh_->visible = false;
                     }});
    shush_.run(std::move(steps), [this] {
        arm_->visible = true;
        armShh_->visible = false;
    });
}

}  // namespace game::song1
