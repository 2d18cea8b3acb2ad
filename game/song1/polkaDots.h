#pragma once
// A sheet picture that can be shown through a polka-dot pixelation: the picture cut into square
// cells of `effectPixels` content units, each drawn as one round dot in the colour at its centre.
#include "engine/display/image.h"

namespace game {

class PolkaDotImage : public pk::Image {
public:
    using pk::Image::Image;

    int effectPixels = 0;  // 0: the plain picture

protected:
    void draw(const pk::DrawContext& ctx) const override;
};

}  // namespace game
