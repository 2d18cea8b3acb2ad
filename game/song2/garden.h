#pragma once
// The rainy garden of the marching song: sky, drifting cloud with thunder and lightning, door and
// gate that swing, hopping bushes, rattling sticks, a pond with leaping fish, the windy tree and
// the anthill, plus the rain and the four particle emitters.
#include <array>
#include <memory>
#include <string>

#include "engine/anim/transitions.h"
#include "engine/audio/audio.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "game/song2/bush.h"
#include "game/song2/stick.h"
#include "game/song2/swinging.h"

namespace game::song2 {

inline constexpr int kLayers = 10;
using Layers = std::array<std::shared_ptr<pk::Group>, kLayers>;  // layer n is layers[n - 1]

class Garden {
public:
    // Makes the four emitters and their particle types (module load).
    void createEmitters(const Layers& layers, const std::shared_ptr<pk::ImageSheet>& sheet);
    // Forgets the particle types, so that their pictures go with the scene.
    void deleteParticleTypes();
    // Builds the scenery into layers 1 to 9.
    void build(const Layers& layers, const std::shared_ptr<pk::ImageSheet>& sheet, pk::SoundId wind);
    // Everything placed by the visible screen's edges, for its size now.
    void layout();
    void attachTouchHandlers();
    void detachTouchHandlers();

    // Thunder, lightning and a flash where the cloud was tapped (content units).
    void cloudTap(float x, float y);
    void cloudMove();
    void rain();
    // Flash fades, particle updates and the tree's sway.
    void frame(double nowMs);
    void treeTap();
    void pondTap();
    void antHillTouch();

    std::shared_ptr<pk::Image> bgSky, bg, cloud, flash, flash2, gateopen, tree, anthilltop, anthillbot, grass, pond;
    Bush bush1, bush2;
    Stick stick1, stick2, stick3;
    std::shared_ptr<pk::RectShape> treeBtn, pondBtn;
    // The garden picture mirrored at its left and right edges, shown only on screens wider than
    // it (20:9 phones and wider), so that its ground runs on to the screen's edges.
    std::shared_ptr<pk::Image> bgLeft, bgRight;
    Swinging door{kDoor}, gateshut{kGate};
    pk::TweenHandle tween1;  // the cloud's drift
    float windMultiplier = 0;
    bool isWindy = false;

private:
    void dropRain(const std::string& frame, float alpha, bool windy, int driftMin, int driftMax);
    void swayTree(double nowMs);

    Layers layers_;
    std::shared_ptr<pk::ImageSheet> sheet_;
    pk::SoundId wind_ = pk::SoundId::none;
    double lastFrameMs_ = -1;
};

}  // namespace game::song2
