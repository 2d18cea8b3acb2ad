/*
 * Builds the garden scene and runs what moves in it: cloud, rain, wind, lightning and leaping
 * fish. createEmitters comes before build, which brings the splash emitter in front of the pond
 * and, through layout, places the wind emitter. layout holds what depends on the screen's size and
 * can run again when that changes. From then on taps start effects, while frame fades the flashes,
 * advances the particles and sways the tree. isWindy is the shared switch: treeTap flips it,
 * swayTree and rain read it.
 */
#include "game/song2/garden.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/globals.h"
#include "game/libs/soundClass.h"
#include "game/song2/ant.h"

namespace game::song2 {

namespace {

// A new thunder cuts the old one.
constexpr int kThunderChannel = 2, kWindChannel = 4;
// The garden picture's size in content units.
constexpr float kGardenWidth = 1385, kGardenHeight = 720;

pk::Particles& particles() { return rt().particles(); }

std::shared_ptr<pk::Image> sprite(pk::Group& layer, const std::shared_ptr<pk::ImageSheet>& sheet,
                                  const std::string& frame, float x, float y, float scale, const std::string& name) {
    auto image = pk::newImage(&layer, sheet, frame);
    image->setPosition(x, y);
    image->setScale(scale);
    image->name = name;
    return image;
}

// An invisible rectangle that still takes taps.
std::shared_ptr<pk::RectShape> hitArea(pk::Group& layer, float x, float y, float w, float h, float rotation,
                                       const std::string& name) {
    auto rect = pk::newRect(&layer, x, y, w, h);
    rect->rotation = rotation;
    rect->visible = false;
    rect->hitTestable = true;
    rect->name = name;
    return rect;
}

// Acts on the first phase of a touch and consumes every phase.
pk::TouchHandler onBegan(std::function<void(const pk::TouchEvent&)> fn) {
    return [fn = std::move(fn)](const pk::TouchEvent& e) {
        if (e.phase == pk::TouchPhase::began) fn(e);
        return true;
    };
}

struct EmitterSetup {
    const char* name;
    // Counts from 1, so layer 9 is layers[8]; the layer list needs at least nine entries.
    int layer;
    float direction;
    const char* type;
    float rate;
    double durationMs;
    bool looping;
};

// Where each emitter lives and what it sends out; places are set in build.
constexpr EmitterSetup kEmitters[] = {
    {"E1", 9, 160, "ScreenDrops", 100, 100, false},
    {"E2", 2, 180, "Flash", 20, 50, false},
    {"E3", 8, 270, "Wind", 5, 999999, true},
    {"E4", 7, 0, "Splash", 150, 500, false},
};

void makeParticleTypes(const std::shared_ptr<pk::ImageSheet>& sheet) {
    const Globals& g = globals();
    pk::Particles& p = particles();

    pk::ParticleType drops;
    for (const char* file : {"drops1.png", "drops2.png", "drops3.png"})
        drops.images.push_back(pk::ParticleImage::file(rt().textures(), std::string("song2/images/") + file, 192, 192));
    drops.speed = 5, drops.speedVariation = 45;
    drops.alpha = 0.2f, drops.alphaVariation = 0.2f;
    drops.fadeOutRate = -1, drops.fadeOutDelay = 2500;
    drops.scale = 0.01f, drops.scaleVariation = 0.1f;
    drops.growthRate = 10, drops.maxScale = 1.75f;
    drops.rotationVariation = 360;
    drops.lifetime = 3000;
    // Half the screen's width around the centre, where E1 stands, spreads the drops across the
    // screen. layout sets this again when the size changes.
    drops.birth = pk::BirthShape::circle, drops.birthRadius = g.physicalWidth / 2;
    drops.keepOutsideScreen = true;
    p.createType("ScreenDrops", drops);

    pk::ParticleType flash;
    for (const char* file : {"lightning3.png", "lightning1.png", "lightning2.png"})
        flash.images.push_back(pk::ParticleImage::file(rt().textures(), std::string("song2/images/") + file, 128, 256));
    flash.anchorY = 0;  // the bolt hangs from the point it strikes down from
    flash.directionSpread = 45;
    flash.alpha = 0.5f, flash.alphaVariation = 0.25f;
    flash.fadeInRate = 6;
    flash.fadeOutRate = -1.25f, flash.fadeOutDelay = 50;
    flash.scale = 1.5f;
    flash.growthRate = 0.5f;
    flash.lifetime = 3000;
    flash.blend = pk::BlendMode::add;
    flash.color = {0.86f, 0.86f, 1, 1};
    p.createType("Flash", flash);

    pk::ParticleType wind;
    wind.images.push_back(pk::ParticleImage::file(rt().textures(), "song2/images/wind.png", 256, 256));
    wind.speed = 925, wind.speedVariation = 200;
    wind.alpha = 0.75f, wind.alphaVariation = 0.5f;
    wind.fadeInRate = 0.5f;
    wind.fadeOutRate = -0.25f, wind.fadeOutDelay = 500;
    wind.scale = 1.5f, wind.scaleVariation = 1.5f;
    wind.rotationVariation = 360, wind.spin = 10;
    wind.lifetime = 1400;
    wind.birth = pk::BirthShape::line, wind.birthHalfLength = 150;
    wind.blend = pk::BlendMode::screen;
    wind.keepOutsideScreen = true;
    p.createType("Wind", wind);

    pk::ParticleType splash;
    if (const auto frame = sheet->frameIndex("water_spray")) splash.images.push_back(pk::ParticleImage::frame(sheet, *frame));
    splash.speed = 350, splash.speedVariation = 100;
    splash.directionSpread = 30;
    splash.fadeOutRate = -1, splash.fadeOutDelay = 1000;
    splash.scale = 1, splash.scaleVariation = 0.5f;
    splash.maxScale = 1;
    splash.rotationVariation = 360;
    splash.lifetime = 4000;
    splash.birth = pk::BirthShape::ring, splash.birthRadius = 20;
    splash.weight = 0.4f;
    splash.keepOutsideScreen = true;
    p.createType("Splash", splash);
}

// Bands of the visible area this wide (content units) each follow the picture's outline.
constexpr float kClipBandWidth = 96;

// The visible area above the picture's opaque parts, as bands across it: each band reaches down
// to where every column of the picture's cells under it is opaque to the picture's bottom (all the
// way down where the picture leaves the band open). None when the picture leaves the bottom of the
// visible area open, is turned or is a sheet frame.
std::vector<pk::Bounds> aboveOpaqueParts(const pk::Image& picture, const Globals& g) {
    const auto& texture = picture.texture();
    // The sums below scale texture rows and columns straight to content units, which holds just
    // for an unturned picture that fills its own texture.
    if (!texture || picture.sheet() || picture.rotation != 0) return {};
    const pk::Bounds b = picture.contentBounds();
    // For each column of cells, the texel row from which it is opaque down to the bottom.
    const std::vector<int> opaqueFrom = texture->coverage.opaqueFromTexelRows();
    if (opaqueFrom.empty() || b.yMax < g.bottomY) return {};
    // Width of one coverage cell in content units: a cell of 8 texels in a texture 2770 wide,
    // shown 1385 wide, covers 4 units.
    const float cellWidth = static_cast<float>(texture->coverage.levels.front().cellSize) * (b.xMax - b.xMin) /
                            static_cast<float>(texture->pixelWidth);
    const float texelHeight = (b.yMax - b.yMin) / static_cast<float>(texture->pixelHeight);
    const int lastColumn = static_cast<int>(opaqueFrom.size()) - 1;
    std::vector<pk::Bounds> bands;
    // The last band is cut at the right edge: a visible width of 1000 gives ten bands of 96 and
    // one of 40.
    for (float x0 = g.leftX; x0 < g.rightX; x0 += kClipBandWidth) {
        const float x1 = std::min(g.rightX, x0 + kClipBandWidth);
        // A band reaching past the picture's side keeps this full height, because what lies behind
        // can show there.
        float bottom = g.bottomY;
        if (x0 >= b.xMin && x1 <= b.xMax) {
            // Takes in each cell the band touches, even in part. With cells 4 wide, a band from 10
            // to 106 within the picture covers cells 2 to 26; one ending at 104 stops at cell 25,
            // since it merely meets the edge of the next.
            const int first = std::clamp(static_cast<int>(std::floor((x0 - b.xMin) / cellWidth)), 0, lastColumn);
            const int last = std::clamp(static_cast<int>(std::ceil((x1 - b.xMin) / cellWidth)) - 1, first, lastColumn);
            // Rows count downwards, so the largest belongs to the column that turns opaque lowest;
            // a smaller one would cut off sky that shows through there.
            const int row = *std::max_element(opaqueFrom.begin() + first, opaqueFrom.begin() + last + 1);
            bottom = std::clamp(b.yMin + static_cast<float>(row) * texelHeight, g.topY, g.bottomY);
        }
        if (bottom <= g.topY) continue;
        // Joins neighbours of equal height into one band. The exact comparison works because this
        // x0 comes from the same sum as the previous x1. After a skipped band the two differ, so
        // no gap is bridged.
        if (!bands.empty() && bands.back().xMax == x0 && bands.back().yMax == bottom) {
            bands.back().xMax = x1;
            continue;
        }
        pk::Bounds band;
        band.add(pk::Point{x0, g.topY});
        band.add(pk::Point{x1, bottom});
        bands.push_back(band);
    }
    return bands;
}

}  // namespace

void Garden::createEmitters(const Layers& layers, const std::shared_ptr<pk::ImageSheet>& sheet) {
    const Globals& g = globals();
    pk::Particles& p = particles();
    // The types come first because attach refers to them by name.
    makeParticleTypes(sheet);
    for (const EmitterSetup& e : kEmitters) {
        auto emitter = p.createEmitter(e.name, layers[size_t(e.layer - 1)].get(), {.direction = e.direction, .looping = e.looping});
        emitter->name = e.name;
        p.attach(e.name, e.type, e.rate, e.durationMs);
    }
    // The other two get their places later: E2 at each tap on the cloud, E3 in layout.
    p.emitter("E1")->setPosition(g.halfW, g.halfH);
    p.emitter("E4")->setPosition(167, 622);
}

void Garden::deleteParticleTypes() {
    for (const EmitterSetup& e : kEmitters) particles().deleteType(e.type);
}

void Garden::build(const Layers& layers, const std::shared_ptr<pk::ImageSheet>& sheet, pk::SoundId wind) {
    const Globals& g = globals();
    layers_ = layers;
    sheet_ = sheet;
    wind_ = wind;

    pk::Group& sky = *layers[0];
    pk::Group& clouds = *layers[2];
    pk::Group& scenery = *layers[3];
    pk::Group& front = *layers[5];
    pk::Group& water = *layers[6];
    pk::Group& weather = *layers[7];

    bgSky = pk::newImageRect(rt().textures(), &sky, "song2/images/bgSky.jpg", std::max(1140.0f, g.physicalWidth), 370);
    bgSky->anchorY = 0;
    bgSky->name = "bgSky";

    const auto fullScreenFlash = [&](pk::Group& layer, const std::string& name) {
        auto image = pk::newImageRect(rt().textures(), &layer, "song2/images/flash2.png", g.physicalWidth, g.physicalHeight);
        image->anchorX = image->anchorY = 0;
        image->alpha = 0;
        image->name = name;
        return image;
    };
    cloud = sprite(clouds, sheet, "cloud", 565, g.topY + 75, 1, "cloud");
    flash = fullScreenFlash(clouds, "flash");
    flash->toBack();

    bg = pk::newImageRect(rt().textures(), &scenery, "song2/images/bg.png", kGardenWidth, kGardenHeight);
    bg->setPosition(g.halfW, g.halfH);
    bg->name = "bg";
    // Copies of the garden for either side of a very wide screen; being flipped, they meet its
    // edges with matching pixels.
    const auto mirrored = [&](const std::string& name) {
        auto image = pk::newImageRect(rt().textures(), &scenery, "song2/images/bg.png", kGardenWidth, kGardenHeight);
        image->xScale = -1;
        image->name = name;
        return image;
    };
    bgLeft = mirrored("bgLeft");
    bgRight = mirrored("bgRight");
    pondBtn = hitArea(scenery, 37, 644, 350, 120, 8, "pondBtn");
    gateopen = sprite(scenery, sheet, "gate-open", 655, 270.5f, 1.12f, "gateopen");
    gateshut.set(sprite(scenery, sheet, "gate-shut", 655, 270.5f, 1.12f, "gateshut"), false, gateopen);
    // Lets the shut gate take a tap even while it is invisible.
    gateshut.image()->hitTestable = true;
    door.set(sprite(scenery, sheet, "door", 258, 284.5f, 1.12f, "door"), true);
    door.image()->corners = kDoor.openCorners;
    bush1.image = sprite(scenery, sheet, "bush", 116, 352.5f, 1.1f, "bush1");
    bush2.image = sprite(scenery, sheet, "bush", 402, 345.5f, 1.1f, "bush2");
    // Hung by its top right corner from the same corner of the garden picture, 692.5 right of and
    // 360 above the centre.
    tree = sprite(scenery, sheet, "tree", bg->x + kGardenWidth / 2, bg->y - kGardenHeight / 2, 1.25f, "tree");
    tree->anchorX = 1, tree->anchorY = 0;
    treeBtn = hitArea(scenery, 950, 100, 400, 200, 0, "treeBtn");
    stick1.image = sprite(scenery, sheet, "stick1", 552, 463, 1.1f, "stick1");
    stick2.image = sprite(scenery, sheet, "stick2", 515, 490, 1.1f, "stick2");
    stick3.image = sprite(scenery, sheet, "stick3", 602, 492, 1.1f, "stick3");
    // The anthill is two pictures on two layers, so an ant on a layer between them shows in front
    // of the top and behind the bottom. The zero positions last just until layout runs at the end
    // of build.
    anthilltop = sprite(scenery, sheet, "anthill-top", 0, 0, 1.1f, "anthilltop");
    anthillbot = sprite(front, sheet, "anthill-bottom", 0, 0, 1.1f, "anthillbot");
    grass = sprite(front, sheet, "grass", 275, 565, 1, "grass");
    grass->rotation = 12.5f;

    pond = sprite(water, sheet, "pond", 152, 659.5f, 1.12f, "pond");
    // The splash shows in front of the pond.
    if (auto e4 = particles().emitter("E4")) e4->toFront();

    flash2 = fullScreenFlash(weather, "flash2");
    layout();
}

void Garden::layout() {
    const Globals& g = globals();
    bgSky->setSize(std::max(1140.0f, g.physicalWidth), 370);
    bgSky->setPosition(g.halfW, g.topY);
    for (const auto& image : {flash, flash2}) {
        image->setSize(g.physicalWidth, g.physicalHeight);
        image->setPosition(g.leftX, g.topY);
    }
    // On a screen wider than 1385 the mirrored copies show. Their centres lie one picture width
    // from the middle one's, so the edges just meet.
    const bool wider = g.physicalWidth > kGardenWidth;
    bgLeft->visible = bgRight->visible = wider;
    bgLeft->setPosition(g.halfW - kGardenWidth, g.halfH);
    bgRight->setPosition(g.halfW + kGardenWidth, g.halfH);
    // Very wide screens bring the anthill in by half the excess.
    const float inset = g.physicalWidth > 1137 ? (g.physicalWidth - 1137) / 2 : 0;
    anthilltop->setPosition(g.rightX - 95.5f - inset, g.bottomY - 70.5f);
    anthillbot->setPosition(g.rightX - 99 - inset, g.bottomY - 30);
    pk::Particles& p = particles();
    if (auto e3 = p.emitter("E3")) e3->setPosition(g.rightX, g.halfH);
    if (auto drops = p.type("ScreenDrops")) drops->birthRadius = g.physicalWidth / 2;
    // The sky and the flash behind the garden are drawn only where the garden picture lets them
    // through: above its opaque parts, which would hide the rest (on a fill-bound renderer, a
    // third of a screen of pixels every frame and two thirds more after every thunderclap). The
    // bands cover the visible area, so they are worked out again whenever it changes.
    bgSky->drawClips = flash->drawClips = aboveOpaqueParts(*bg, g);
}

// The handlers keep this and plain pointers to the bushes and sticks, so the garden has to outlive
// them or be detached first. An object added here needs a place in detachTouchHandlers too.
void Garden::attachTouchHandlers() {
    cloud->onTouch = onBegan([this](const pk::TouchEvent& e) { cloudTap(e.x, e.y); });
    door.image()->onTouch = onBegan([this](const pk::TouchEvent&) { door.tap(); });
    gateshut.image()->onTouch = onBegan([this](const pk::TouchEvent&) { gateshut.tap(); });
    treeBtn->onTouch = onBegan([this](const pk::TouchEvent&) { treeTap(); });
    pondBtn->onTouch = onBegan([this](const pk::TouchEvent&) { pondTap(); });
    for (Bush* bush : {&bush1, &bush2}) bush->image->onTouch = onBegan([bush](const pk::TouchEvent&) { bush->touch(); });
    for (Stick* stick : {&stick1, &stick2, &stick3})
        stick->image->onTouch = onBegan([stick](const pk::TouchEvent&) { stick->touch(); });
    for (const auto& hill : {anthilltop, anthillbot}) hill->onTouch = onBegan([this](const pk::TouchEvent&) { antHillTouch(); });
}

void Garden::detachTouchHandlers() {
    const std::initializer_list<pk::DisplayObject*> tappable{
        cloud.get(),       door.image().get(),  gateshut.image().get(), treeBtn.get(),      pondBtn.get(), bush1.image.get(),
        bush2.image.get(), stick1.image.get(), stick2.image.get(),  stick3.image.get(), anthilltop.get(), anthillbot.get()};
    for (pk::DisplayObject* object : tappable) object->onTouch = nullptr;
}

// The lightning is moved to the tapped point, converted to its layer's coordinates, before it
// starts. flash gets 0.5 to 0.85 and flash2 half of that. frame then takes away 0.015 and 0.01 per
// call, so 0.85 is gone after 57 frames and its half, 0.425, after 43.
void Garden::cloudTap(float x, float y) {
    soundClass::play("thunder" + std::to_string(random(3)), {.channel = kThunderChannel});
    pk::Particles& p = particles();
    if (auto e2 = p.emitter("E2")) {
        const pk::Point local = layers_[1]->contentToLocal({x, y});
        e2->setPosition(local.x, local.y);
    }
    p.start("E1");
    p.start("E2");
    const float a = static_cast<float>(random(50, 85)) / 100;
    flash->alpha = a;
    flash2->alpha = a / 2;
}

// Calls itself again at the end of each drift, so one call keeps the cloud going. The time grows
// with the distance: 100 units take 10 to 20 seconds, which is 5 to 10 units a second.
void Garden::cloudMove() {
    const Globals& g = globals();
    const float ty = static_cast<float>(random(static_cast<int>(g.topY) + 25, static_cast<int>(g.topY) + 125));
    const float tx = static_cast<float>(random(415, 715));
    const double distance = std::hypot(tx - cloud->x, ty - cloud->y);
    tween1 = rt().transitions().to(cloud, {.x = tx, .y = ty},
                                   {.time = distance * random(100, 200), .onComplete = [this] { cloudMove(); }});
}

void Garden::dropRain(const std::string& frame, float alpha, bool windy, int driftMin, int driftMax) {
    const Globals& g = globals();
    auto drop = pk::newImage(layers_[7].get(), sheet_, frame);
    drop->name = "raindrop";
    // Drawn in a fixed order (arguments have none, and compilers differ): the height, then across.
    const float above = static_cast<float>(random(25, 100));
    drop->setPosition(static_cast<float>(random(static_cast<int>(g.leftX), static_cast<int>(g.rightX))), g.topY - above);
    drop->alpha = alpha;
    pk::Transitions& tr = rt().transitions();
    std::weak_ptr<pk::Image> weak = drop;
    // The fall ends 25 units below the screen, where removing the drop can't be seen. The weak
    // pointer keeps the callback from holding on to a drop that is already gone.
    tr.to(drop, {.y = g.bottomY + 25}, {.time = static_cast<double>(random(2500, 3500)), .ease = pk::Ease::inSine,
                                        .onComplete = [weak] {
                                            if (auto d = weak.lock()) d->removeSelf();
                                        }});
    if (windy) {
        drop->rotation = 10;
        // The drift lasts as long as the slowest fall, 3500 ms, so a drop doesn't stop moving
        // sideways before it lands.
        tr.to(drop, {.x = drop->x - static_cast<float>(random(driftMin, driftMax))}, {.time = 3500});
    }
}

// Each call makes one drop at half to full opacity and, half of the time, an opaque second one
// that drifts less. The wind counts at birth: a change leaves falling drops on their paths.
void Garden::rain() {
    dropRain("raindrop1", static_cast<float>(random(5, 10)) / 10, isWindy, 200, 250);
    if (random(2) == 1) dropRain("raindrop2", 1, isWindy, 150, 200);
}

void Garden::frame(double nowMs) {
    // The flashes fade all the way out: a remainder of a few 255ths would not show, yet would
    // cost a screen of blended pixels in every frame after the first thunderclap.
    flash->alpha = std::max(0.0f, flash->alpha - 0.015f);
    flash2->alpha = std::max(0.0f, flash2->alpha - 0.01f);
    // A negative lastFrameMs_ marks the first frame, which gets a step of 0 because there is no
    // earlier time to measure from.
    const double dt = lastFrameMs_ < 0 ? 0 : nowMs - lastFrameMs_;
    lastFrameMs_ = nowMs;
    particles().update(dt);
    swayTree(nowMs);
}

// The sway grows by 0.1 a frame to about 10, so full strength takes some 100 frames, and it dies
// down at the same rate. The step that reaches 0 still writes both corners, which leaves the tree
// straight before later calls return early.
void Garden::swayTree(double nowMs) {
    if (isWindy) {
        if (windMultiplier < 10) windMultiplier += 0.1f;
    } else if (windMultiplier > 0) {
        windMultiplier = std::max(0.0f, windMultiplier - 0.1f);
    } else {
        return;
    }
    const double t = nowMs / 1000;
    tree->corners[0] = static_cast<float>(-std::sin(10 * t) * windMultiplier);
    tree->corners[2] = static_cast<float>(-std::cos(14 * t) * windMultiplier / 2);
}

void Garden::treeTap() {
    pk::Audio& audio = rt().audio();
    if (!isWindy) {
        particles().start("E3");
        isWindy = true;
        // Set anew at each start, so the loudness doesn't hang on what an earlier fade-out left on
        // the channel.
        audio.setVolume(1, kWindChannel);
        audio.play(wind_, {.channel = kWindChannel, .loops = -1, .fadeInMs = 5000});
    } else {
        particles().stop("E3");
        isWindy = false;
        audio.fadeOut(kWindChannel, 1000);
    }
}

// The fish starts 40 units below the screen, rises for leap ms and falls for as long, while the
// sideways move and the half turn take the whole 2 * leap. The moves are relative, so it ends as
// low as it began and is removed out of sight.
void Garden::pondTap() {
    const Globals& g = globals();
    soundClass::play("fish" + std::to_string(random(5)));
    auto fish = pk::newImage(layers_[6].get(), sheet_, "fish");
    fish->name = "fish";
    fish->setPosition(static_cast<float>(random(static_cast<int>(g.leftX) + 20, 220)), g.bottomY + 40);
    fish->rotation = 90;
    const double leap = random(500, 1000);
    const float height = static_cast<float>(random(200, 500));
    const float size = static_cast<float>(random(3, 10)) / 10;
    int d = random(2) == 1 ? 1 : -1;
    // Near the ends of its range the draw is overruled: past 180 the fish goes left, and within 40
    // units of the left edge it goes right.
    if (fish->x > 180) d = -1;
    if (fish->x < g.leftX + 40) d = 1;
    fish->xScale = size;
    fish->yScale = static_cast<float>(-d) * size;

    pk::Transitions& tr = rt().transitions();
    std::weak_ptr<pk::Image> weak = fish;
    tr.to(fish, {.x = static_cast<float>(d * random(30, 100)), .rotation = 180.0f * static_cast<float>(d)},
          {.time = 2 * leap, .ease = pk::Ease::outInQuad, .delta = true});
    tr.to(fish, {.y = -height}, {.time = leap, .ease = pk::Ease::outQuad, .delta = true, .onComplete = [weak, height, leap] {
        auto f = weak.lock();
        if (!f) return;
        rt().transitions().to(f, {.y = height}, {.time = leap, .ease = pk::Ease::inQuad, .delta = true, .onComplete = [weak] {
            if (auto gone = weak.lock()) gone->removeSelf();
        }});
    }});
}

// The clip plays even without a peeking ant, as doPeek then does nothing.
void Garden::antHillTouch() {
    soundClass::play("peek" + std::to_string(random(6)));
    ant::doPeek();
}

}  // namespace game::song2
