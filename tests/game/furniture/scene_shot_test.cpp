// A test scene with everything this area draws: the three buttons, a lyric line half dissolved,
// two named emitters and two from description files. Written to
// <temp>/plinkaroo-furniture-scene.png for a look, and checked region by region.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/display/shapes.h"
#include "engine/particles/particles.h"
#include "engine/render/renderer.h"
#include "game/libs/gui.h"
#include "game/libs/lyrics.h"
#include "game/libs/particleDesigner.h"
#include "tests/game/furniture/support.h"

namespace furniture_test {

namespace {

// A soft white dot, opaque in the middle.
void writeSoftDot(const std::filesystem::path& file) {
    // RGBA32 stores four bytes per pixel, which the Uint32 writes below rely on; another depth
    // would put them at wrong addresses.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The centre of a 32-pixel square lies between pixels 15 and 16, hence 15.5. At (15,
            // 15) d is about 0.044, so alpha is 243; at the corner (0, 0) d is about 1.37, and the
            // clamp turns the negative result into 0 before the cast.
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16;
            const Uint8 a = static_cast<Uint8>(255 * std::clamp(1 - d, 0.0f, 1.0f));
            // The pitch is the row length in bytes, possibly with padding, so the row step in
            // pixels comes from pitch / 4 and not from the width.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
        }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

// Each comparison adds 0 or 1, so a pixel counts once however many channels differ. Both surfaces
// must have four bytes per pixel and contain the whole of r, because nothing is clipped here.
int changedPixels(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            n += static_cast<Uint32*>(a->pixels)[y * (a->pitch / 4) + x] !=
                 static_cast<Uint32*>(b->pixels)[y * (b->pitch / 4) + x];
    return n;
}

}  // namespace

// Captures the same moment twice, once with everything and once with only the backdrop, then
// counts the differing pixels where each object should be. An object that draws nothing leaves its
// region unchanged and fails by name.
TEST(SceneShot, ButtonsLyricsAndBothKindsOfEmitters) {
    Furniture app;
    auto& rt = app.rt();
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("pk-shot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Has to exist before the mist type and both description files refer to it.
    writeSoftDot(dir / "dot.png");

    // The hiding loop further down skips children of type "rect", so this backdrop is in both
    // captures and cancels out of the comparison.
    pk::newRect(app.layer.get(), 480, 320, 960, 640)->setFillColor(pk::Color{0.12f, 0.16f, 0.32f, 1});
    game::gui::loadHomeButton({}, *app.layer);
    auto pair = game::gui::loadPlayButton({}, {}, *app.layer);
    pair.stop->alpha = 1;
    pair.play->visible = true;
    pair.play->x -= pair.stop->width() + 10;  // side by side, for the picture only

    // Named face: a spray of menu-sheet dots and a screen-blended mist from a line.
    auto& particles = rt.particles();
    pk::ParticleType spray;
    // Needs the menu sheet that the Furniture constructor put into the globals. The frame index is
    // dereferenced unchecked, so the sheet must have a frame of this name.
    spray.images = {pk::ParticleImage::frame(game::globals().menuImageSheet,
                                             *game::globals().menuImageSheet->frameIndex("hold3seconds-dot"))};
    spray.speed = 300, spray.speedVariation = 50, spray.directionSpread = 30;
    spray.weight = 0.4f, spray.lifetime = 1500, spray.scale = 1.5f, spray.scaleVariation = 1;
    spray.color = {0.6f, 0.8f, 1, 1};
    pk::ParticleType mist;
    mist.images = {pk::ParticleImage::file(rt.textures(), (dir / "dot.png").string(), 48, 48)};
    mist.speed = 120, mist.lifetime = 2000, mist.alpha = 0.2f, mist.fadeInRate = 3, mist.fadeOutRate = -0.5f;
    mist.fadeOutDelay = 800, mist.growthRate = 0.8f, mist.maxScale = 2.5f, mist.birth = pk::BirthShape::line;
    mist.birthHalfLength = 80, mist.blend = pk::BlendMode::screen, mist.color = {1, 0.7f, 0.9f, 1};
    // Types and emitters are joined purely by name: both are created first, attach pairs them, and
    // start names the emitter again, so the strings must match throughout.
    particles.createType("Spray", spray);
    particles.createType("Mist", mist);
    particles.createEmitter("E_spray", app.layer.get(), {30, true, 300})->setPosition(200, 420);
    particles.createEmitter("E_mist", app.layer.get(), {270, true, 300})->setPosition(900, 170);
    particles.attach("E_spray", "Spray", 60, -1);
    particles.attach("E_mist", "Mist", 25, -1);
    particles.start("E_spray");
    particles.start("E_mist");
    particles.startAutoUpdate();

    // Designer face: a rising fire and a radial swirl.
    std::ofstream(dir / "fire.json") << R"({"emitterType": 0, "maxParticles": 120, "particleLifespan": 1.2,
        "particleLifespanVariance": 0.3, "duration": -1, "angle": 90, "angleVariance": 12, "speed": 160,
        "speedVariance": 40, "gravityy": 60, "sourcePositionVariancex": 30, "startColorRed": 1,
        "startColorGreen": 0.6, "startColorBlue": 0.1, "startColorAlpha": 1, "finishColorRed": 0.9,
        "finishColorGreen": 0.1, "finishColorAlpha": 0, "startParticleSize": 40, "finishParticleSize": 10,
        "blendFuncSource": 770, "blendFuncDestination": 1, "textureFileName": "dot.png"})";
    std::ofstream(dir / "swirl.json") << R"({"emitterType": 1, "maxParticles": 150, "particleLifespan": 2,
        "duration": -1, "angle": 0, "angleVariance": 180, "maxRadius": 110, "minRadius": 5,
        "rotatePerSecond": 120, "startColorRed": 0.4, "startColorGreen": 1, "startColorBlue": 0.5,
        "startColorAlpha": 1, "finishColorRed": 0.2, "finishColorGreen": 0.5, "finishColorBlue": 1,
        "finishColorAlpha": 0.2, "startParticleSize": 22, "finishParticleSize": 6,
        "blendFuncSource": 770, "blendFuncDestination": 1, "textureFileName": "dot.png"})";
    // Both description files are complete by now: each ofstream is a temporary that flushes and
    // closes at the end of its own statement.
    auto fire = game::particleDesigner::newEmitter("fire.json", dir.string());
    auto swirl = game::particleDesigner::newEmitter("swirl.json", dir.string());
    // newEmitter takes no parent. Being direct children of the layer is also what lets the hiding
    // loop reach these two.
    app.layer->insert(fire);
    app.layer->insert(swirl);
    fire->setPosition(430, 420);
    swirl->setPosition(700, 420);

    game::lyrics::init(app.layer.get());
    game::lyrics::scale(0.6f);
    game::lyrics::saySentence({{"round and round", 0}});
    // These 5000 ms also outlast the longest particle lifetime set above, 2000 ms, so the emitters
    // have had time to fill up before they are counted.
    app.advance(1500 + 3500);  // the first letters are leaving, the last still stand

    const auto text = game::lyrics::musicText();
    EXPECT_GT(text->shownLetters(), 0);
    EXPECT_LT(text->letterLook(0).alpha, text->letterLook(text->letterCount() - 1).alpha);
    for (const char* n : {"E_spray", "E_mist"}) EXPECT_GT(particles.emitter(n)->liveParticles(), 20) << n;
    EXPECT_GT(fire->liveParticles(), 50);
    EXPECT_GT(swirl->liveParticles(), 50);

    // Lies outside dir, so the picture survives the remove_all at the end.
    const auto shot = std::filesystem::temp_directory_path() / "plinkaroo-furniture-scene.png";
    ASSERT_TRUE(rt.saveScreenshot(shot.string()));
    // Read before the children are hidden, while the count still belongs to the full scene.
    const int callsPerFrame = rt.renderer().drawCalls();
    // The test owns the surfaces it gets from readFrame and frees both after the comparison.
    SDL_Surface* with = rt.renderer().readFrame();
    for (const auto& child : app.layer->children())
        if (child->type() != std::string("rect")) child->visible = false;
    // Here the call matters for drawing the scene anew without the hidden children; the file
    // itself goes away with dir.
    rt.saveScreenshot((dir / "without.png").string());
    SDL_Surface* without = rt.renderer().readFrame();
    // Rectangles are x, y, width, height in frame pixels. The fire region spans y 250 to 419,
    // directly above its emitter at (430, 420), while the swirl region is centred on its emitter
    // at (700, 420).
    const std::pair<const char*, SDL_Rect> regions[] = {
        {"home button", {0, 0, 80, 80}},      {"stop button", {880, 0, 80, 80}},
        {"lyric line", {300, 580, 360, 60}},  {"spray", {200, 200, 220, 220}},
        {"mist", {700, 90, 200, 140}},       {"fire", {380, 250, 100, 170}},
        {"swirl", {600, 320, 200, 200}},
    };
    // The smallest regions hold 80 * 80 = 6400 pixels, so 200 changed ones are about 3 % of them:
    // enough to show that something was drawn, without fixing its exact look.
    for (const auto& [what, r] : regions) EXPECT_GT(changedPixels(with, without, r), 200) << what;
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
    // Backdrop and every other scene object aside: one call per button, the line, each emitter.
    EXPECT_GE(callsPerFrame, 3 + 1 + 4);
    // The lyrics keep their state outside the app, so they are cleaned up while the app and its
    // layer still exist.
    game::lyrics::cleanUp();
    particles.cleanUp();
    std::filesystem::remove_all(dir);
}

}  // namespace furniture_test
