/*
 * Turns a particle-designer description into this engine's particle type, birth rate and duration,
 * and from those into a running emitter. Parsing converts seconds to milliseconds, symmetric
 * variances to a low end plus a width, and counter-clockwise, y-up values to clockwise, y-down
 * ones. It prints nothing: a refused texture name travels back in the result, and the emitter's
 * maker logs it. Particles holds adopted emitters weakly, so whoever receives the returned pointer
 * has to keep the emitter alive.
 */
#include "engine/particles/designer.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/console.h"

namespace pk {

namespace {

// A missing key and a value that is not a number, such as "5" in quotes, both give the fallback,
// so a faulty entry never throws here.
float number(const nlohmann::json& j, const char* key, float fallback = 0) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// The designer writes "x ± variance"; particles take "low + random(0 .. 2 variance)".
void spread(const nlohmann::json& j, const char* key, const char* varianceKey, float& base, float& variation,
            float fallback = 0) {
    // Speed 100 with variance 20 gives base 80 and variation 40, which covers 80 to 120.
    const float v = number(j, varianceKey);
    base = number(j, key, fallback) - v;
    variation = 2 * v;
}

// Each channel falls back on its own, so a file may give only startColorRed and keep the other
// three from the fallback.
Color colour(const nlohmann::json& j, const std::string& prefix, const Color& fallback) {
    return {number(j, (prefix + "Red").c_str(), fallback.r), number(j, (prefix + "Green").c_str(), fallback.g),
            number(j, (prefix + "Blue").c_str(), fallback.b), number(j, (prefix + "Alpha").c_str(), fallback.a)};
}

// OpenGL blend factors as the designer stores them.
BlendMode blendFrom(int source, int destination) {
    // The defaults used by the parser, 770 and 771, are source alpha and one minus source alpha;
    // they match none of the special pairs and end as normal.
    constexpr int kOne = 1, kSrcColor = 0x0300, kOneMinusSrcColor = 0x0301, kSrcAlpha = 0x0302, kDstColor = 0x0306;
    if (destination == kOne && (source == kSrcAlpha || source == kOne)) return BlendMode::add;
    if (destination == kOneMinusSrcColor && source == kOne) return BlendMode::screen;
    if (source == kDstColor || (source == 0 && destination == kSrcColor)) return BlendMode::multiply;
    return BlendMode::normal;
}

}  // namespace

DesignerEmitter parseDesignerEmitter(TextureCache& textures, const nlohmann::json& j, const std::string& root, const std::string& folder) {
    DesignerEmitter out;
    ParticleType& t = out.type;
    // The floor of a millisecond keeps the division for the rate below finite. A lifespan of 1
    // with variance 0.25 becomes 750 ms plus up to 500 ms.
    const float lifeSeconds = std::max(0.001f, number(j, "particleLifespan", 1));
    const float lifeVariance = number(j, "particleLifespanVariance");
    t.lifetime = std::max(0.001f, lifeSeconds - lifeVariance) * 1000.0;
    t.lifetimeVariation = 2 * lifeVariance * 1000.0;

    const int maxParticles = static_cast<int>(number(j, "maxParticles", 100));
    // The emitter allocates its whole pool up front, so the clamp bounds its memory and keeps the
    // size from going negative.
    out.settings.maxParticles = std::clamp(maxParticles, 0, 20000);
    // This rate just keeps the pool full at the mean lifespan: 100 particles living 2 seconds need
    // 50 births a second.
    out.rate = static_cast<float>(out.settings.maxParticles) / lifeSeconds;
    const float duration = number(j, "duration", -1);
    out.duration = duration < 0 ? -1.0 : duration * 1000.0;

    // Designer angles turn counter-clockwise from the right; ours clockwise from straight up.
    out.settings.direction = 90 - number(j, "angle");
    // directionSpread is a full width centred on the direction, so the base is not shifted as
    // spread() would do: a variance of 30 gives 60, which is 30 to either side.
    t.directionSpread = 2 * number(j, "angleVariance");
    spread(j, "speed", "speedVariance", t.speed, t.speedVariation);
    t.gravityX = number(j, "gravityx");
    t.gravityY = -number(j, "gravityy");
    spread(j, "radialAcceleration", "radialAccelVariance", t.radialAccel, t.radialAccelVariation);
    spread(j, "tangentialAcceleration", "tangentialAccelVariance", t.tangentialAccel, t.tangentialAccelVariation);

    t.radial = static_cast<int>(number(j, "emitterType")) == 1;
    spread(j, "maxRadius", "maxRadiusVariance", t.maxRadius, t.maxRadiusVariation);
    spread(j, "minRadius", "minRadiusVariance", t.minRadius, t.minRadiusVariation);
    spread(j, "rotatePerSecond", "rotatePerSecondVariance", t.rotatePerSecond, t.rotatePerSecondVariation);

    // Keys left out of a hand-written file mean "white, unchanged" rather than invisible.
    const Color start = colour(j, "startColor", {1, 1, 1, 1});
    const Color startVar = colour(j, "startColorVariance", {0, 0, 0, 0});
    const Color finish = colour(j, "finishColor", start);
    const Color finishVar = colour(j, "finishColorVariance", {0, 0, 0, 0});
    // The colour's alpha stays 1 because birth multiplies it with t.alpha, which carries the start
    // opacity alone. The finish opacity, in contrast, is read from finishColor's own alpha.
    t.color = {start.r - startVar.r, start.g - startVar.g, start.b - startVar.b, 1};
    t.colorVariation = {2 * startVar.r, 2 * startVar.g, 2 * startVar.b, 0};
    t.alpha = start.a - startVar.a;
    t.alphaVariation = 2 * startVar.a;
    t.fadeColor = true;
    t.finishColor = {finish.r - finishVar.r, finish.g - finishVar.g, finish.b - finishVar.b,
                     finish.a - finishVar.a};
    t.finishColorVariation = {2 * finishVar.r, 2 * finishVar.g, 2 * finishVar.b, 2 * finishVar.a};

    // Sizes are in pixels: the picture is drawn `size` wide.
    const float startSize = number(j, "startParticleSize", 32);
    // The scale can hold a size in pixels because the picture's width is brought to 1 further
    // down. Without a finish size the start size is used again, so the mean size does not change.
    spread(j, "startParticleSize", "startParticleSizeVariance", t.scale, t.scaleVariation, startSize);
    // Both spellings of the key are accepted; the one with the small letter wins if a file has
    // both.
    const char* finishVarKey = j.contains("finishParticleSizeVariance") ? "finishParticleSizeVariance"
                                                                         : "FinishParticleSizeVariance";
    spread(j, "finishParticleSize", finishVarKey, t.finishScale, t.finishScaleVariation, startSize);
    t.scaleToFinish = true;
    spread(j, "rotationStart", "rotationStartVariance", t.rotation, t.rotationVariation);
    spread(j, "rotationEnd", "rotationEndVariance", t.finishRotation, t.finishRotationVariation);
    // Designer rotation turns counter-clockwise.
    t.rotation = -t.rotation - t.rotationVariation;
    // Negating a range swaps its ends, so the width comes off as well: 10 to 30 (base 10, width
    // 20) becomes base -30 with the same width, -30 to -10.
    t.finishRotation = -t.finishRotation - t.finishRotationVariation;
    t.spinToFinish = true;

    t.birth = BirthShape::box;
    t.birthHalfWidth = number(j, "sourcePositionVariancex");
    t.birthHalfHeight = number(j, "sourcePositionVariancey");
    t.blend = blendFrom(static_cast<int>(number(j, "blendFuncSource", 770)),
                        static_cast<int>(number(j, "blendFuncDestination", 771)));
    t.keepOutsideScreen = true;

    if (const auto it = j.find("textureFileName"); it != j.end() && it->is_string() && !it->get<std::string>().empty()) {
        const std::string name = it->get<std::string>();
        std::string why;
        // Indexing name[0] relies on the test for an empty name above. A name with a leading slash
        // is not put behind `folder`.
        const auto file = resolveInside(root, name[0] == '/' ? name : joinPath(folder, name), &why);
        if (!file) out.refused = "particle texture refused: " + name + " (" + why + ")";
        // `root` need not be the cache's, which roots every relative path it is given: the file
        // found goes to it as an absolute path.
        ParticleImage image =
            file ? ParticleImage::file(textures, std::filesystem::absolute(*file).lexically_normal().string()) : ParticleImage{};
        // A 64 x 32 picture becomes 1 x 0.5, so scale 32 draws it 32 x 16. The height must be
        // divided before the width is overwritten. With no picture added, the emitter still runs
        // but births nothing.
        if (image.texture && image.width > 0) {
            image.height /= image.width;
            image.width = 1;
            t.images.push_back(image);
        }
    }
    return out;
}

std::shared_ptr<Emitter> newDesignerEmitter(Particles& particles, const nlohmann::json& description,
                                            const std::string& root, const std::string& folder) {
    const DesignerEmitter d = parseDesignerEmitter(particles.textures(), description, root, folder);
    if (!d.refused.empty()) particles.console().log(d.refused);
    // attach() has to come before start(), which leaves an emitter without sources idle. A refused
    // texture does not stop any of this; the caller still gets an emitter.
    auto emitter = std::make_shared<Emitter>(d.settings);
    emitter->attach(std::make_shared<ParticleType>(d.type), d.rate, d.duration);
    emitter->start();
    particles.adopt(emitter);
    return emitter;
}

// With no sources and a pool of size 0 it can never birth anything, yet callers hold a real
// display object rather than null.
std::shared_ptr<Emitter> newEmptyEmitter(Particles& particles) {
    auto emitter = std::make_shared<Emitter>(EmitterSettings{0, false, 0});
    particles.adopt(emitter);
    return emitter;
}

}  // namespace pk
