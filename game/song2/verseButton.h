#pragma once
// The numbered verse buttons along the top of the marching song: drawn rounded rectangles in
// three looks that tell the child where the song is. Each shows its pressed look while a finger
// is on it and reports the release.
#include <functional>
#include <memory>

#include "engine/display/shapes.h"
#include "engine/display/text.h"

namespace game::song2 {

enum class VerseLook { normal, current, played };

class VerseButton : public pk::Group {
public:
    VerseButton(int verse, VerseLook look);

    const int verse;
    const VerseLook look;
    // Called with the "ended" event of a release over the button.
    std::function<void(const pk::TouchEvent&)> onRelease;

private:
    bool handle(const pk::TouchEvent& event);
    void paint(bool pressed);

    std::shared_ptr<pk::RectShape> face_;
    std::shared_ptr<pk::Text> label_;
};

// Button n hangs from the top edge, in the n + 2nd fifteenth of the screen width.
std::shared_ptr<VerseButton> newVerseButton(pk::Group& parent, int verse, VerseLook look);
// Its place in the row along the visible top edge.
void placeVerseButton(VerseButton& button);

}  // namespace game::song2
