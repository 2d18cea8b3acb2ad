/*
 * Makes balloon pictures in random tints and turns a popped one into sparks of the same tint. The
 * first create() loads the sheet, the spark type and a single emitter into the game's state, where
 * later balloons and pops find them. A pop moves the emitter's group under the balloon's parent,
 * recolours the shared spark type, starts the burst and then removes the picture.
 */
#include "game/song1/balloon.h"

#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/gameState.h"
#include "game/globals.h"
#include "game/libs/colortransition.h"

namespace game::balloon {

namespace {

ModuleState& module() { return gameState().balloons; }
pk::Particles& particles() { return rt().particles(); }

void load() {
    ModuleState& m = module();
    // The sheet is set first and the spark group last, within one call, so a sheet already present
    // means that the rest has been made too.
    if (m.sheet) return;
    m.sheet = rt().sheets().load("song1/images/world.png");

    pk::ParticleType sparks;
    sparks.images = {pk::ParticleImage::file(rt().textures(), "song1/images/spark.png", 8, 32)};
    sparks.speed = 350;
    sparks.slowdown = 2;
    sparks.alignToMotion = true;
    sparks.alpha = 0.95f;
    sparks.fadeOutRate = -0.95f;
    sparks.scale = 1.25f, sparks.scaleVariation = 0.5f;
    sparks.growthRate = -1.2f;
    sparks.birth = pk::BirthShape::circle;
    sparks.birthRadius = 100;
    sparks.directionSpread = 360;
    sparks.lifetime = 1000;
    sparks.blend = pk::BlendMode::screen;
    sparks.keepOutsideScreen = true;
    m.sparks = particles().createType("Sparks", sparks);

    m.sparkGroup = pk::newGroup(nullptr);
    m.sparkGroup->name = "sparkGroup";
    pk::EmitterSettings emitter;
    emitter.looping = false;
    particles().createEmitter("SparkEmitter", m.sparkGroup.get(), emitter);
    particles().attach("SparkEmitter", "Sparks", 20, 0);
}

}  // namespace

std::shared_ptr<Balloon> create() {
    load();
    ModuleState& m = module();
    auto b = std::make_shared<Balloon>(m.sheet, m.sheet->frameIndex("balloon2").value_or(0));
    // Each channel runs from 0.01 to 1: a draw of 37 gives 0.37.
    b->rCol = random(1, 100) / 100.0f;
    b->gCol = random(1, 100) / 100.0f;
    b->bCol = random(1, 100) / 100.0f;
    colortransition::setTint(*b, {b->rCol, b->gCol, b->bCol});
    return b;
}

void Balloon::pop() {
    ModuleState& m = module();
    pk::Group* parent = this->parent();
    auto emitter = particles().emitter("SparkEmitter");
    if (parent && emitter && m.sparkGroup) {
        parent->insert(0, m.sparkGroup);
        // The colour sits on the one type shared by all balloons, so it has to be set before
        // start().
        m.sparks->color = {rCol, gCol, bCol, 1};
        emitter->setPosition(x, y);
        emitter->start();
    }
    rt().transitions().cancel(trans);
    destroy();
}

void Balloon::destroy() { removeSelf(); }

void unload() { module() = ModuleState{}; }

}  // namespace game::balloon
