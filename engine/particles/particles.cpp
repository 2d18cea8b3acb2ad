/*
 * Births, moves and draws pooled particles, and steps the emitters from one frame callback. Within
 * a step an emitter first births what its sources owe, then ages and moves every living particle;
 * drawing later sorts the living ones into meshes by texture and blend. Living particles fill the
 * first live_ slots of a pool whose size is fixed at construction, in no lasting order. Each
 * refers to its source and picture by index, so sources are only ever appended. Births need
 * attach() and then start().
 */
#include "engine/particles/particles.h"

#include <cmath>

#include "engine/anim/timers.h"
#include "engine/core/clock.h"
#include "engine/core/console.h"
#include "engine/display/image_sheet.h"
#include "engine/render/texture_cache.h"

namespace pk {

namespace {

// The renderer's screen mode ignores opacity (of the texture and of the vertices); particles are
// mostly faint and soft-edged, so they take the additive look instead.
BlendMode drawnBlend(BlendMode wanted) { return wanted == BlendMode::screen ? BlendMode::add : wanted; }

Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

uint32_t nextSeed() {
    static uint32_t counter = 0x9e3779b9u;
    // The unsigned product wraps by design. The lowest bit is forced on because an xorshift
    // generator seeded with 0 would return 0 for ever.
    counter = counter * 1664525u + 1013904223u;
    return counter | 1u;
}

}  // namespace

ParticleImage ParticleImage::file(TextureCache& textures, const std::string& path, float width, float height) {
    ParticleImage image;
    image.texture = textures.get(path);
    if (image.texture) {
        // Each size left at 0 is taken from the texture in content units: 128 pixels at pixelScale
        // 2 give 64. If the texture is missing the image stays without one, and buildBatches skips
        // its particles.
        image.width = width > 0 ? width : image.texture->pixelWidth / image.texture->pixelScale;
        image.height = height > 0 ? height : image.texture->pixelHeight / image.texture->pixelScale;
    }
    return image;
}

ParticleImage ParticleImage::frame(const std::shared_ptr<ImageSheet>& sheet, int frameNumber) {
    ParticleImage image;
    const SheetFrame* f = sheet ? sheet->info().frame(frameNumber) : nullptr;
    if (!f || !sheet->texture()) return image;
    image.texture = sheet->texture();
    const float ps = image.texture->pixelScale;
    const float tw = static_cast<float>(image.texture->pixelWidth), th = static_cast<float>(image.texture->pixelHeight);
    // Frame rectangles are in content units, so pixelScale brings them to texels first: x 32 at
    // scale 2 in a texture 256 wide gives u0 = 64 / 256 = 0.25.
    image.u0 = f->x * ps / tw, image.v0 = f->y * ps / th;
    image.u1 = (f->x + f->width) * ps / tw, image.v1 = (f->y + f->height) * ps / th;
    image.width = f->width, image.height = f->height;
    return image;
}

// direction and looping are copied into public fields that update() reads at each step, so they
// may be changed while the emitter runs; the capacity may not.
Emitter::Emitter(const EmitterSettings& settings)
    : direction(settings.direction), looping(settings.looping), settings_(settings), seed_(nextSeed()) {
    pool_.resize(size_t(std::max(0, settings.maxParticles)));
}

float Emitter::random01() {
    // xorshift: cheap, and particles leave the app's own random sequence alone.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so the result reaches 0
    // but stays below 1.
    return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
}

// A source attached while the emitter runs counts its delay from now. One attached to an idle
// emitter waits for start(), which restarts the older sources too.
void Emitter::attach(std::shared_ptr<const ParticleType> type, float rate, double durationMs, double delayMs) {
    if (!type) return;
    sources_.push_back(Source{std::move(type), rate, durationMs, delayMs});
}

// Every source begins again, delay included, and fractions still owed are dropped. Particles
// already alive are left alone.
void Emitter::start() {
    for (Source& s : sources_) s.age = 0, s.owed = 0, s.burstDone = false;
    emitting_ = !sources_.empty();
}

void Emitter::stop() { emitting_ = false; }

void Emitter::birth(uint16_t sourceIndex, const Affine& toParent, float baseDirection) {
    // A birth that finds the pool full is dropped, not queued: the caller counts it as done, so no
    // backlog bursts out when slots come free.
    if (live_ >= capacity()) return;
    const ParticleType& t = *sources_[sourceIndex].type;
    if (t.images.empty()) return;
    Particle& p = pool_[size_t(live_++)];
    const auto vary = [this](float base, float variation) { return base + variation * random01(); };

    // A directionSpread of 60 gives angles from 30 degrees below the base direction to 30 above
    // it.
    const float dirDeg = baseDirection + (random01() - 0.5f) * t.directionSpread;
    const float dir = degToRad(dirDeg);
    Point offset{0, 0};
    switch (t.birth) {
        case BirthShape::point: break;
        case BirthShape::circle:
        case BirthShape::ring: {
            const float a = random01() * 2 * kPi;
            // The square root spreads births evenly over the disc's area: half of them land beyond
            // 0.71 of the radius. A plain random radius would crowd the centre.
            const float r = t.birth == BirthShape::ring ? t.birthRadius : t.birthRadius * std::sqrt(random01());
            offset = {std::cos(a) * r, std::sin(a) * r};
            break;
        }
        case BirthShape::line: {
            const float along = (random01() * 2 - 1) * t.birthHalfLength;
            // Motion along the direction is (sin, -cos), so (cos, sin) is at right angles to it;
            // direction 0, straight up, gives a level line. The emitter's rotation is left out
            // here because toParent applies it to the offset.
            const float across = degToRad(direction);
            offset = {std::cos(across) * along, std::sin(across) * along};
            break;
        }
        case BirthShape::box:
            offset = {(random01() * 2 - 1) * t.birthHalfWidth, (random01() * 2 - 1) * t.birthHalfHeight};
            break;
    }
    // The emitter's origin is kept beside the birth position: radial and tangential forces, and
    // circling, refer to where the emitter stood at birth, even after it has moved on.
    const Point origin = toParent.apply(Point{0, 0});
    const Point at = toParent.apply(offset);
    p.ox = origin.x, p.oy = origin.y;
    p.x = at.x, p.y = at.y;
    const float speed = vary(t.speed, t.speedVariation);
    // Angles run clockwise from straight up and y points down, so 0 degrees gives a negative vy
    // and 90 degrees a positive vx.
    p.vx = std::sin(dir) * speed;
    p.vy = -std::cos(dir) * speed;
    p.radialAccel = vary(t.radialAccel, t.radialAccelVariation);
    p.tangentialAccel = vary(t.tangentialAccel, t.tangentialAccelVariation);

    // Life is held to at least 1 ms because the rates below divide by it. From here on times are
    // in seconds.
    p.life = static_cast<float>(std::max(1.0, t.lifetime + t.lifetimeVariation * random01())) / 1000.0f;
    p.age = 0;
    if (t.radial) {
        // The radius runs from the maximum to the minimum over exactly one life: 100 to 20 in 2
        // seconds is a rate of -40.
        const float from = vary(t.maxRadius, t.maxRadiusVariation), to = vary(t.minRadius, t.minRadiusVariation);
        p.angle = dir;
        p.radius = from;
        p.radiusRate = (to - from) / p.life;
        // p.angle grows clockwise, so the minus sign makes a positive rotatePerSecond turn
        // counter-clockwise.
        p.angleRate = -degToRad(vary(t.rotatePerSecond, t.rotatePerSecondVariation));
        // This replaces the position from the birth shape: circling particles start on the circle
        // around the origin.
        p.x = p.ox + std::sin(p.angle) * p.radius;
        p.y = p.oy - std::cos(p.angle) * p.radius;
    }

    p.r = vary(t.color.r, t.colorVariation.r), p.g = vary(t.color.g, t.colorVariation.g);
    p.b = vary(t.color.b, t.colorVariation.b);
    p.dr = p.dg = p.db = 0;
    // The variation is added after the two opacities are multiplied, and is not scaled by the
    // colour's alpha.
    const float alpha = std::clamp(vary(t.alpha * t.color.a, t.alphaVariation), 0.0f, 1.0f);
    p.alphaCap = alpha;
    p.a = t.fadeInRate > 0 ? 0 : alpha;
    p.fadeIn = t.fadeInRate;
    p.fadeOut = t.fadeOutRate;
    p.fadeOutAt = static_cast<float>(t.fadeOutDelay / 1000.0);
    // A colour fade takes over the opacity too: fadeOut becomes the rate that leads from the start
    // opacity to the finish one, at work from birth. From 1 to 0 in 2 seconds is -0.5, and the
    // type's own fadeOutRate and fadeOutDelay are not used.
    if (t.fadeColor) {
        const Color& f = t.finishColor;
        const Color& fv = t.finishColorVariation;
        p.dr = (vary(f.r, fv.r) - p.r) / p.life;
        p.dg = (vary(f.g, fv.g) - p.g) / p.life;
        p.db = (vary(f.b, fv.b) - p.b) / p.life;
        p.fadeOut = (std::clamp(vary(f.a, fv.a), 0.0f, 1.0f) - alpha) / p.life;
        p.fadeOutAt = 0;
    }

    p.scale = std::max(0.0f, vary(t.scale, t.scaleVariation));
    // Both ends are kept at 0 or above before the rate is taken, so the scale heads for a size
    // that can be drawn.
    p.scaleRate = t.scaleToFinish ? (std::max(0.0f, vary(t.finishScale, t.finishScaleVariation)) - p.scale) / p.life
                                  : t.growthRate;
    p.rotation = vary(t.rotation, t.rotationVariation);
    p.spin = t.spinToFinish ? (vary(t.finishRotation, t.finishRotationVariation) - p.rotation) / p.life : t.spin;
    // The heading replaces the rotation picked above; for particles that do not circle, each step
    // then derives it afresh from the velocity.
    if (t.alignToMotion) p.rotation = dirDeg;
    p.source = sourceIndex;
    // Three images give indices 0 to 2, as random01() stays below 1; the minimum holds the last
    // index as a firm bound.
    p.image = static_cast<uint16_t>(std::min<size_t>(t.images.size() - 1, size_t(random01() * float(t.images.size()))));
}

void Emitter::update(double dtMs, const Letterbox* screen) {
    const float dt = static_cast<float>(dtMs / 1000.0);
    // A step of no or negative length changes nothing, so a clock that stands still births no
    // burst either.
    if (dt <= 0) return;

    if (emitting_) {
        const Affine toParent = localTransform();
        // Velocities are not passed through toParent, so the emitter's rotation has to be added to
        // the direction here.
        const float baseDirection = rotation + direction;
        bool anyActive = false;
        for (size_t i = 0; i < sources_.size(); ++i) {
            Source& s = sources_[i];
            const double before = s.age;
            s.age += dtMs;
            // A source still waiting counts as active; otherwise an emitter whose sources are all
            // delayed would switch itself off on its first step.
            if (s.age < s.delay) {
                anyActive = true;
                continue;
            }
            // Duration 0 makes `rate` a count, rounded to a whole number, born in one step. The
            // source does not report itself active, so an emitter with nothing but bursts stops,
            // or loops, in that same step.
            if (s.duration == 0) {
                if (!s.burstDone)
                    for (int n = 0; n < static_cast<int>(std::lround(s.rate)); ++n)
                        birth(static_cast<uint16_t>(i), toParent, baseDirection);
                s.burstDone = true;
                continue;
            }
            const bool endless = s.duration < 0;
            const double windowEnd = s.delay + s.duration;
            // This is the overlap of the step with the source's window. A step from 90 to 110 ms
            // with a delay of 100 is active for 10 ms; at a rate of 250 that owes 2.5 particles.
            const double activeMs = endless ? s.age - std::max(before, s.delay)
                                            : std::min(s.age, windowEnd) - std::max(before, s.delay);
            if (activeMs > 0) s.owed += s.rate * activeMs / 1000.0;
            // Whole particles are born and the fraction waits: of 2.5 owed, two are born and 0.5
            // carries over, so low rates work at any frame length.
            while (s.owed >= 1) {
                birth(static_cast<uint16_t>(i), toParent, baseDirection);
                s.owed -= 1;
            }
            if (endless || s.age < windowEnd) anyActive = true;
        }
        if (!anyActive && looping) {
            // The next cycle starts where this one ended, so looping keeps the rate exactly.
            double cycle = 0;
            // The longest source sets the cycle for all of them. Endless sources keep anyActive
            // true, so none gets here.
            for (const Source& s : sources_) cycle = std::max(cycle, s.delay + std::max(0.0, s.duration));
            // Bursts are armed again for the next cycle. A cycle of length 0, made of undelayed
            // bursts alone, fires at every step.
            for (Source& s : sources_) s.age = cycle > 0 ? std::fmod(s.age, cycle) : 0, s.burstDone = false;
        } else if (!anyActive) {
            // Only births end here; the living particles are still moved below, in this step and
            // in later ones.
            emitting_ = false;
        }
    }

    // Culling needs the screen in the parent's frame.
    bool cull = false;
    Affine parentToContent;
    float screenX0 = 0, screenY0 = 0, screenX1 = 0, screenY1 = 0;
    if (parent() && screen) {
        const Letterbox& lb = *screen;
        parentToContent = parent()->contentTransform();
        screenX0 = lb.originX, screenY0 = lb.originY;
        // Pixels divided by the scale give content units: 1280 pixels at scale 2 reach 640 units
        // past the origin.
        screenX1 = lb.originX + lb.pixelWidth / lb.scale, screenY1 = lb.originY + lb.pixelHeight / lb.scale;
        // The test is switched on once one type wants it; the particle loop then asks each
        // particle's own type.
        for (const Source& s : sources_) cull = cull || !s.type->keepOutsideScreen;
    }

    // Per-type factors for this step, so the particle loop does no exp().
    keep_.resize(sources_.size());
    // An exponential decay gives the same slowdown at any frame rate, since two short steps
    // multiply to the factor of one long step. A slowdown of 1 leaves about 0.37 of the speed
    // after a second.
    for (size_t k = 0; k < sources_.size(); ++k) keep_[k] = std::exp(-sources_[k].type->slowdown * dt);

    // There is no increment here: the index advances only past a particle that survives. Those
    // born in this step are in the range already and move with it at once.
    for (int i = 0; i < live_;) {
        Particle& p = pool_[size_t(i)];
        const ParticleType& t = *sources_[p.source].type;
        p.age += dt;
        bool dead = p.age >= p.life;
        if (t.radial) {
            // Circling particles get their place from angle and radius alone; gravity, weight,
            // slowdown and velocity do not touch them.
            p.angle += p.angleRate * dt;
            p.radius += p.radiusRate * dt;
            p.x = p.ox + std::sin(p.angle) * p.radius;
            p.y = p.oy - std::cos(p.angle) * p.radius;
        } else {
            float ax = t.gravityX, ay = t.gravityY + t.weight * ParticleType::kWeightGravity;
            if (p.radialAccel != 0 || p.tangentialAccel != 0) {
                const float dx = p.x - p.ox, dy = p.y - p.oy;
                const float len = std::sqrt(dx * dx + dy * dy);
                // On the birth point itself there is no outward direction, and dividing by a
                // length of 0 would spoil the position for good.
                if (len > 1e-4f) {
                    const float rx = dx / len, ry = dy / len;
                    ax += rx * p.radialAccel + ry * p.tangentialAccel;
                    // The tangent is (ry, -rx): right of the origin a positive tangential
                    // acceleration pushes up, which is counter-clockwise on screen.
                    ay += ry * p.radialAccel - rx * p.tangentialAccel;
                }
            }
            // Velocity changes before position, so the particle already moves with this step's
            // acceleration and slowdown.
            p.vx += ax * dt;
            p.vy += ay * dt;
            p.vx *= keep_[p.source];
            p.vy *= keep_[p.source];
            p.x += p.vx * dt;
            p.y += p.vy * dt;
        }
        if (p.fadeIn > 0 && p.a < p.alphaCap) p.a = std::min(p.alphaCap, p.a + p.fadeIn * dt);
        if (p.age > p.fadeOutAt) {
            // Only the part of the step after the fade's start counts: with the start at 1 s and
            // the age now 1.01 s, a 16 ms step fades for 10 ms.
            const float fadingFor = std::min(dt, p.age - p.fadeOutAt);
            p.a = std::min(1.0f, p.a + p.fadeOut * fadingFor);
            // The sign is tested so that a particle still at opacity 0 because it is fading in is
            // not removed.
            if (p.fadeOut < 0 && p.a <= 0) dead = true;
        }
        p.r += p.dr * dt, p.g += p.dg * dt, p.b += p.db * dt;
        p.scale = std::max(0.0f, p.scale + p.scaleRate * dt);
        // The limit applies to growing particles only; one that shrinks or keeps its size may be
        // larger than maxScale.
        if (t.maxScale > 0 && p.scaleRate > 0) p.scale = std::min(p.scale, t.maxScale);
        // With these arguments the angle runs clockwise from straight up, as elsewhere: moving
        // right gives 90 degrees.
        if (t.alignToMotion && !t.radial)
            p.rotation = radToDeg(std::atan2(p.vx, -p.vy));
        else
            p.rotation += p.spin * dt;
        if (cull && !t.keepOutsideScreen && !dead) {
            const Point c = parentToContent.apply(Point{p.x, p.y});
            const ParticleImage& img = t.images[p.image];
            // The margin lets a picture slide out of view before its particle dies: 32 wide at
            // scale 2 may go 64 units past the edge.
            const float margin = std::max(img.width, img.height) * p.scale;
            dead = c.x < screenX0 - margin || c.x > screenX1 + margin || c.y < screenY0 - margin ||
                   c.y > screenY1 + margin;
        }
        // The last living particle fills the gap, which keeps the living ones together without
        // shifting them. It has not been stepped yet, so the same index is visited again.
        if (dead)
            p = pool_[size_t(--live_)];
        else
            ++i;
    }
}

void Emitter::buildBatches(const Affine& parentToPixels, float alpha, const Renderer& renderer,
                           std::vector<Batch>& batches) const {
    // Meshes are emptied rather than rebuilt from nothing, and `used` counts the batches this call
    // has claimed so far.
    for (Batch& b : batches) b.mesh.clear(), b.texture = nullptr;
    size_t used = 0;
    for (int i = 0; i < live_; ++i) {
        const Particle& p = pool_[size_t(i)];
        const ParticleType& t = *sources_[p.source].type;
        const ParticleImage& img = t.images[p.image];
        if (!img.texture || p.a <= 0 || p.scale <= 0) continue;
        // One that rounds to no opacity changes no pixel but still costs its area in blending.
        if (toByte(p.a * alpha) == 0 && drawnBlend(t.blend) != BlendMode::multiply) continue;
        // Most emitters use one texture and blend: the last batch is nearly always the one.
        Batch* batch = nullptr;
        // The countdown tests before it subtracts, so it ends properly at 0 although the index is
        // unsigned.
        for (size_t k = used; k-- > 0;)
            if (batches[k].texture == img.texture.get() && batches[k].blend == drawnBlend(t.blend)) {
                batch = &batches[k];
                break;
            }
        // Batches are drawn in the order they are opened here, so particles with different
        // textures or blends are not interleaved by their place in the pool. Since the drawn blend
        // is compared, screen and additive particles of one texture share a batch.
        if (!batch) {
            if (used == batches.size()) batches.emplace_back();
            batch = &batches[used++];
            batch->texture = img.texture.get();
            batch->blend = drawnBlend(t.blend);
        }
        const float w = img.width * p.scale, h = img.height * p.scale;
        // The anchor is the point of the picture that sits on the particle's position and that it
        // turns about; 0.5 puts the left edge half a width to the left.
        const float left = -t.anchorX * w, top = -t.anchorY * h;
        const float rad = degToRad(p.rotation);
        const float cs = std::cos(rad), sn = std::sin(rad);
        // Particle frame -> pixels, written out to avoid a full matrix product per particle.
        const float a = parentToPixels.a * cs + parentToPixels.c * sn;
        // The six values equal parentToPixels times a move to the particle's position times a turn
        // by its rotation.
        const float b = parentToPixels.b * cs + parentToPixels.d * sn;
        const float c = -parentToPixels.a * sn + parentToPixels.c * cs;
        const float d = -parentToPixels.b * sn + parentToPixels.d * cs;
        const float tx = parentToPixels.a * p.x + parentToPixels.c * p.y + parentToPixels.tx;
        const float ty = parentToPixels.b * p.x + parentToPixels.d * p.y + parentToPixels.ty;
        const SDL_Color color{toByte(p.r), toByte(p.g), toByte(p.b), toByte(p.a * alpha)};
        // Texels -> particle frame: the image's texel rectangle stretched over w x h.
        const float tw = static_cast<float>(img.texture->pixelWidth), th = static_cast<float>(img.texture->pixelHeight);
        const TexelRect source{img.u0 * tw, img.v0 * th, img.u1 * tw, img.v1 * th};
        // An empty or reversed rectangle has nothing to stretch, and an empty one would make the
        // next line divide by 0.
        if (source.x1 <= source.x0 || source.y1 <= source.y0) continue;
        const float sx = w / (source.x1 - source.x0), sy = h / (source.y1 - source.y0);
        // Texels 64 to 128 drawn 32 wide with left at -16 give sx 0.5 and an offset of -48: texel
        // 64 lands on -16 and texel 128 on 16.
        const Affine texelToParticle{sx, 0, 0, sy, left - source.x0 * sx, top - source.y0 * sy};
        appendTexelMesh(*img.texture, source, Affine{a, b, c, d, tx, ty} * texelToParticle, color,
                        renderer.meshOptions(batch->blend), batch->mesh, nullptr);
    }
    // Batches not claimed this time are dropped, so the caller sees only those of textures now in
    // use.
    batches.resize(used);
}

void Emitter::draw(const DrawContext& ctx) const {
    if (live_ == 0) return;
    // Particles live in the parent's frame: undo this object's own transform.
    const Affine parentToPixels = ctx.world * localTransform().inverse();
    // batches_ is scratch storage kept between frames, which is why it is mutable: drawing leaves
    // the particles themselves unchanged.
    buildBatches(parentToPixels, ctx.alpha, ctx.renderer, batches_);
    for (const Batch& batch : batches_)
        if (!batch.mesh.empty()) ctx.renderer.drawGeometry(batch.texture, batch.mesh.vertices, batch.mesh.indices, batch.blend);
}

Particles::Particles(FrameCallbacks& frameCallbacks, TextureCache& textures, const Renderer& screen, Console& console)
    : frameCallbacks_(frameCallbacks), textures_(textures), screen_(screen), console_(console) {
    callbackId_ = frameCallbacks_.add([this](double nowMs) {
        // The first callback has no earlier time to compare with and counts as one nominal frame.
        // The time is noted even while the automatic update is off, so switching it on causes no
        // jump.
        const double dt = lastNow_ < 0 ? Clock::kFrameMs : nowMs - lastNow_;
        lastNow_ = nowMs;
        std::erase_if(adopted_, [](const std::weak_ptr<Emitter>& e) { return e.expired(); });
        // The loop runs over a copy because an adopt() during a step could otherwise reallocate
        // the list under it.
        const auto adopted = adopted_;
        for (const auto& weak : adopted)
            if (auto e = weak.lock(); e && !e->removed()) e->update(dt, &screen_.letterbox());
        if (autoUpdate_) update(dt);
    });
}

// The callback holds `this`, so it must be gone before the members are.
Particles::~Particles() { frameCallbacks_.remove(callbackId_); }

// The settings are copied, and a name used again affects later attachments only: emitters keep the
// type they were given. They share the returned object, so edits reach them; its images must not
// shrink while particles hold indices into them.
std::shared_ptr<ParticleType> Particles::createType(const std::string& name, const ParticleType& settings) {
    auto t = std::make_shared<ParticleType>(settings);
    types_[name] = t;
    return t;
}

std::shared_ptr<ParticleType> Particles::type(const std::string& name) const {
    const auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::shared_ptr<Emitter> Particles::createEmitter(const std::string& name, Group* parent,
                                                  const EmitterSettings& settings) {
    // An earlier emitter of this name leaves the display first; merely overwriting the map entry
    // would not remove it.
    deleteEmitter(name);
    auto e = make<Emitter>(parent, settings);
    e->name = name;
    emitters_[name] = e;
    return e;
}

std::shared_ptr<Emitter> Particles::emitter(const std::string& name) const {
    const auto it = emitters_.find(name);
    return it == emitters_.end() ? nullptr : it->second;
}

// The pointer is borrowed from the map and holds until the emitter is deleted. `action` only
// completes the console line.
Emitter* Particles::find(const std::string& name, const char* action) const {
    const auto it = emitters_.find(name);
    if (it != emitters_.end()) return it->second.get();
    console_.log(std::string("particles: cannot ") + action + " unknown emitter \"" + name + "\"");
    return nullptr;
}

bool Particles::attach(const std::string& emitterName, const std::string& typeName, float rate, double durationMs,
                       double delayMs) {
    Emitter* e = find(emitterName, "attach to");
    if (!e) return false;
    auto t = type(typeName);
    if (!t) {
        console_.log("particles: unknown particle type \"" + typeName + "\"");
        return false;
    }
    e->attach(t, rate, durationMs, delayMs);
    return true;
}

void Particles::start(const std::string& emitterName) {
    if (Emitter* e = find(emitterName, "start")) e->start();
}

void Particles::stop(const std::string& emitterName) {
    if (Emitter* e = find(emitterName, "stop")) e->stop();
}

void Particles::deleteEmitter(const std::string& emitterName) {
    const auto it = emitters_.find(emitterName);
    // An unknown name passes silently, unlike in the other calls, because createEmitter() calls
    // this for names that are usually new.
    if (it == emitters_.end()) return;
    it->second->removeSelf();
    emitters_.erase(it);
}

void Particles::clearParticles(const std::string& emitterName) {
    if (!emitterName.empty()) {
        if (Emitter* e = find(emitterName, "clear")) e->clearParticles();
        return;
    }
    for (auto& [name, e] : emitters_) e->clearParticles();
}

// Calling this while the automatic update is on steps the named emitters twice in a frame. Removed
// emitters are skipped but keep their name until it is deleted.
void Particles::update(double dtMs) {
    for (auto& [name, e] : emitters_)
        if (!e->removed()) e->update(dtMs, &screen_.letterbox());
}

// The list does not look for duplicates, so an emitter adopted twice is stepped twice a frame.
void Particles::adopt(const std::shared_ptr<Emitter>& emitter) { adopted_.push_back(emitter); }

void Particles::cleanUp() {
    // The frame callback stays registered, so the object can be used again, but new named emitters
    // stand still until startAutoUpdate() or update() is called.
    autoUpdate_ = false;
    for (auto& [name, e] : emitters_) e->removeSelf();
    emitters_.clear();
    for (const auto& weak : adopted_)
        if (auto e = weak.lock()) e->removeSelf();
    adopted_.clear();
    types_.clear();
}

}  // namespace pk
