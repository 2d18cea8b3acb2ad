/*
 * Sets five tappable cloud pictures round a circle and, at a tap, steps the dot size of the tapped
 * one. That size lives in the cloud's own image, so each cloud goes through its cycle by itself.
 */
#include "game/song1/cloudRing.h"

#include "game/song1/polkaDots.h"

namespace game::song1 {

void CloudRing::build(pk::Group* world, const Tappable& tappable) {
    group_ = pk::newGroup(world);
    group_->name = "clouds";
    group_->setScale(2);
    const char* const frames[] = {"cloud1", "cloud2", "cloud3", "cloud4", "cloud2"};
    for (int i = 0; i < 5; ++i) {
        // A fifth of a turn apart, at 20, 92, 164, 236 and 308 degrees; the picture is turned by
        // the same angle.
        const float angle = i * 72.0f + 20;
        const pk::Point p = polar(angle, 500);
        const int frame = worldSheet()->frameIndex(frames[i]).value_or(0);
        auto cloud = pk::make<PolkaDotImage>(group_.get(), worldSheet(), frame);
        cloud->setPosition(p.x, p.y);
        cloud->rotation = angle;
        tappable(*cloud, "cloud");
    }
}

void CloudRing::tap(pk::DisplayObject& cloud) {
    playEffect("cloud");
    auto* image = dynamic_cast<PolkaDotImage*>(&cloud);
    if (!image) return;
    // Plain, then dots of 12, 10, 8, 6, 4 pixels, then plain again.
    int& pixels = image->effectPixels;
    // From 4 this gives 2, which the next line makes 0.
    pixels = pixels == 0 ? 12 : pixels - 2;
    if (pixels <= 2) pixels = 0;
}

}  // namespace game::song1
