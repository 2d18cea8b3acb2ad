#pragma once
// The balloons that rise behind the town: pictures in random colours that burst into sparks of
// their own colour. One spark emitter serves every balloon.
#include <memory>

#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "engine/particles/particles.h"

namespace game::balloon {

class Balloon : public pk::Image {
public:
    using pk::Image::Image;

    float rCol = 1, gCol = 1, bCol = 1;
    pk::TweenHandle trans;  // the rising move

    // Bursts the balloon into sparks at its place and removes it.
    void pop();
    void destroy();
};

// A balloon with a fresh random tint; the caller places it, moves it and listens to it.
std::shared_ptr<Balloon> create();
// Forgets the module's sheet, spark type and emitter, as if it had never been loaded.
void unload();

// What a run keeps (in the game's state): the sheet, the spark type and the one spark emitter's
// group, none until the first balloon.
struct ModuleState {
    std::shared_ptr<pk::ImageSheet> sheet;
    std::shared_ptr<pk::ParticleType> sparks;
    std::shared_ptr<pk::Group> sparkGroup;
};

}  // namespace game::balloon
