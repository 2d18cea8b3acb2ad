#pragma once
// The garden's door and gate: a tap swings them open or shut, each with its sound. A verse may
// lock one for the little ant, who then shuts it himself.
#include <array>
#include <memory>

#include "engine/display/image.h"

namespace game::song2 {

struct SwingKind {
    double ms;
    std::array<float, 8> openCorners;  // corner offsets (x1, y1 … x4, y4) when open; shut is all zero
    const char* openSound;
    const char* closeSound;
};
extern const SwingKind kDoor, kGate;

class Swinging {
public:
    explicit Swinging(const SwingKind& kind) : kind_(kind) {}

    // `image` takes the taps. A gate also has its open picture, which swings while the shut one
    // fades; a door is one picture that swings.
    void set(std::shared_ptr<pk::Image> image, bool open, std::shared_ptr<pk::Image> openImage = nullptr);
    const std::shared_ptr<pk::Image>& image() const { return image_; }

    void tap();
    // Opens it without a sound, unless it is open already; a swing still running stops.
    void openSilently();

    bool locked = false;

private:
    void swing(bool open, bool withSound);
    void cancel();

    const SwingKind& kind_;
    std::shared_ptr<pk::Image> image_, openImage_;
    bool open_ = false;
};

}  // namespace game::song2
