#pragma once
// A stick on the path: a touch rattles it to and fro, and it comes to rest where it lay.
#include <memory>

#include "engine/display/image.h"

namespace game::song2 {

struct Stick {
    std::shared_ptr<pk::Image> image;
    bool shaking = false;

    void touch();

private:
    void shake(float rotation, int step);
};

}  // namespace game::song2
