#pragma once
// A bush in the garden: a touch makes it hop a few times, boinging, away from the screen's edge.
#include <memory>

#include "engine/display/image.h"

namespace game::song2 {

struct Bush {
    std::shared_ptr<pk::Image> image;
    bool hopping = false;

    void touch();

private:
    void hop(double hopMs, int hopsLeft, int direction);
};

}  // namespace game::song2
