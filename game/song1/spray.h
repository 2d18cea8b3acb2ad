#pragma once
// The fountain and the hydrant: a tap switches the water on (with its sound) or off.
#include <string>

#include "game/song1/pieces.h"
#include "game/song1/soundToggle.h"

namespace game::song1 {

struct SprayKind {
    const char* frame;  // also its touch name
    float direction, distance;
    const char* onSound;
    const char* offSound;  // or null
    const char* emitter;
    pk::Point emitterOffset;  // from the image, in the disc
    float emitterDirection;
    const char* particleType;
    float rate;
    double duration;
};
extern const SprayKind kFountain, kHydrant;

class Spray {
public:
    explicit Spray(const SprayKind& kind) : kind_(kind) {}

    void build(pk::Group* disc, const Tappable& tappable);
    // Made once the whole picture is built.
    void makeEmitter();
    void tap();

private:
    const SprayKind& kind_;
    pk::Group* disc_ = nullptr;
    std::shared_ptr<pk::Image> image_;
    SoundToggle toggle_;
};

}  // namespace game::song1
