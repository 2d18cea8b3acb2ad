#pragma once
// Particles: emitters are display objects that birth pooled particles of one or more particle
// types and draw them in one batched call per texture. Particles live in the emitter's parent
// frame, so moving an emitter leaves its earlier particles where they were.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/display/display_object.h"

namespace pk {

class Console;
class FrameCallbacks;
class ImageSheet;
class TextureCache;
struct Letterbox;

// A picture a particle can show: part of a texture and its base size in content units.
struct ParticleImage {
    std::shared_ptr<Texture> texture;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float width = 0, height = 0;

    static ParticleImage file(TextureCache& textures, const std::string& path, float width = 0, float height = 0);
    static ParticleImage frame(const std::shared_ptr<ImageSheet>& sheet, int frame);
};

enum class BirthShape { point, circle, ring, line, box };

// Opacity 1 per second: fadeInRate 1 reaches full opacity after one second.
// Every "variation" adds a random amount from 0 to its value.
struct ParticleType {
    std::vector<ParticleImage> images;  // one picked at random per particle
    float anchorX = 0.5f, anchorY = 0.5f;

    double lifetime = 1000, lifetimeVariation = 0;  // ms

    float speed = 0, speedVariation = 0;  // content units per second
    float directionSpread = 0;            // degrees, total width centred on the emitter's direction
    float slowdown = 0;                   // speed falls by this factor e-fold per second
    float weight = 0;                     // falls with weight x kWeightGravity
    float gravityX = 0, gravityY = 0;     // units per second squared, y down
    float radialAccel = 0, radialAccelVariation = 0;  // away from the birth point
    float tangentialAccel = 0, tangentialAccelVariation = 0;

    // Radial motion instead: circling the birth point while the radius changes.
    bool radial = false;
    float maxRadius = 0, maxRadiusVariation = 0, minRadius = 0, minRadiusVariation = 0;
    float rotatePerSecond = 0, rotatePerSecondVariation = 0;  // degrees

    Color color{1, 1, 1, 1};
    Color colorVariation{0, 0, 0, 0};
    bool fadeColor = false;  // move to finishColor over the lifetime
    Color finishColor{1, 1, 1, 1};
    Color finishColorVariation{0, 0, 0, 0};

    float alpha = 1, alphaVariation = 0;
    float fadeInRate = 0;   // from 0 up to the start opacity; 0: born at it
    float fadeOutRate = 0;  // added per second once fadeOutDelay has passed; negative fades out
    double fadeOutDelay = 0;

    float scale = 1, scaleVariation = 0;
    float growthRate = 0, maxScale = 0;  // scale per second; maxScale 0: no limit
    bool scaleToFinish = false;          // move to finishScale over the lifetime instead
    float finishScale = 1, finishScaleVariation = 0;

    float rotation = 0, rotationVariation = 0;  // degrees
    float spin = 0;                              // degrees per second
    bool spinToFinish = false;
    float finishRotation = 0, finishRotationVariation = 0;
    bool alignToMotion = false;  // the picture's top points where it moves

    BirthShape birth = BirthShape::point;
    float birthRadius = 0;                      // circle, ring
    float birthHalfLength = 0;                  // line, across the emitter's direction
    float birthHalfWidth = 0, birthHalfHeight = 0;  // box

    BlendMode blend = BlendMode::normal;
    bool keepOutsideScreen = false;  // otherwise a particle dies once it has left the screen

    static constexpr float kWeightGravity = 1000;
};

struct EmitterSettings {
    float direction = 0;  // degrees clockwise from straight up, in the emitter's own frame
    bool looping = false;
    int maxParticles = 500;
};

class Emitter : public DisplayObject {
public:
    explicit Emitter(const EmitterSettings& settings = {});

    const char* type() const override { return "emitter"; }

    // rate particles a second for durationMs after delayMs; duration 0: one burst of `rate`;
    // a negative duration emits for ever.
    void attach(std::shared_ptr<const ParticleType> type, float rate, double durationMs, double delayMs = 0);
    void start();
    // Stops birthing; living particles play out.
    void stop();
    bool emitting() const { return emitting_; }
    void clearParticles() { live_ = 0; }
    int liveParticles() const { return live_; }
    int capacity() const { return static_cast<int>(pool_.size()); }

    // One step. With a screen, particles that have left it die (unless their type keeps them).
    void update(double dtMs, const Letterbox* screen = nullptr);

    // The particles as triangles for one texture, vertices in pixels.
    struct Batch {
        const Texture* texture = nullptr;
        BlendMode blend = BlendMode::normal;
        Mesh mesh;
    };
    // Fills one batch per texture in use (reusing the batches' storage), leaving out what the
    // renderer would not draw: transparent cells of a picture and whatever lies off screen.
    void buildBatches(const Affine& parentToPixels, float alpha, const Renderer& renderer, std::vector<Batch>& batches) const;

    float direction;
    bool looping;

protected:
    void draw(const DrawContext& ctx) const override;

private:
    struct Source {
        std::shared_ptr<const ParticleType> type;
        float rate;
        double duration, delay;
        double age = 0, owed = 0;
        bool burstDone = false;
    };
    struct Particle {
        float x, y, vx, vy, ox, oy;
        float angle, radius, radiusRate, angleRate;  // radial motion
        float radialAccel, tangentialAccel;
        float r, g, b, a, dr, dg, db;
        float alphaCap, fadeIn, fadeOut, fadeOutAt;
        float scale, scaleRate, rotation, spin;
        float age, life;
        uint16_t source, image;
    };

    void birth(uint16_t source, const Affine& toParent, float baseDirection);
    float random01();

    EmitterSettings settings_;
    std::vector<Source> sources_;
    std::vector<Particle> pool_;
    std::vector<float> keep_;  // velocity kept per source this step
    int live_ = 0;
    bool emitting_ = false;
    uint32_t seed_;
    mutable std::vector<Batch> batches_;
};

// Named particle types and emitters of one run. Emitters made here update
// while the automatic update runs or when update() is called; emitters adopted (made from
// description files) update every frame on their own.
class Particles {
public:
    // Steps its emitters from the frame callbacks; `screen` is what they cull against.
    Particles(FrameCallbacks& frameCallbacks, TextureCache& textures, const Renderer& screen, Console& console);
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    std::shared_ptr<ParticleType> createType(const std::string& name, const ParticleType& settings);
    std::shared_ptr<ParticleType> type(const std::string& name) const;
    // Forgets a type, and with it its pictures; emitters it is attached to keep it while they live.
    void deleteType(const std::string& name) { types_.erase(name); }
    std::shared_ptr<Emitter> createEmitter(const std::string& name, Group* parent, const EmitterSettings& settings);
    std::shared_ptr<Emitter> emitter(const std::string& name) const;
    // Unknown names are reported on the console and change nothing.
    bool attach(const std::string& emitterName, const std::string& typeName, float rate, double durationMs,
                double delayMs = 0);
    void start(const std::string& emitterName);
    void stop(const std::string& emitterName);
    void deleteEmitter(const std::string& emitterName);
    // Every named emitter's particles, or one emitter's.
    void clearParticles(const std::string& emitterName = {});

    void startAutoUpdate() { autoUpdate_ = true; }
    void stopAutoUpdate() { autoUpdate_ = false; }
    bool autoUpdating() const { return autoUpdate_; }
    // One step of every named emitter.
    void update(double dtMs);

    void adopt(const std::shared_ptr<Emitter>& emitter);

    TextureCache& textures() { return textures_; }
    Console& console() { return console_; }

    // Stops the automatic update, removes every emitter (named and adopted) and forgets the types.
    void cleanUp();

private:
    Emitter* find(const std::string& name, const char* action) const;

    FrameCallbacks& frameCallbacks_;
    TextureCache& textures_;
    const Renderer& screen_;
    Console& console_;
    std::unordered_map<std::string, std::shared_ptr<ParticleType>> types_;
    std::unordered_map<std::string, std::shared_ptr<Emitter>> emitters_;
    std::vector<std::weak_ptr<Emitter>> adopted_;
    bool autoUpdate_ = false;
    int callbackId_ = 0;
    double lastNow_ = -1;
};

}  // namespace pk
