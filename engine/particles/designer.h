#pragma once
// Emitters from particle-designer descriptions: the common JSON key set (emitterType,
// maxParticles, particleLifespan, speed, angle, gravityx, start/finish colours and sizes, …).
// Times in the file are seconds, angles degrees counter-clockwise from the right, and y points
// up, as the designer shows them.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/particles/particles.h"

namespace pk {

// The particle type and emitter settings a description asks for. Its textureFileName is named
// relative to `folder` (the description's own, inside `root`) and must lie inside `root`, the
// resources folder; any other name is refused with a console line.
struct DesignerEmitter {
    ParticleType type;
    EmitterSettings settings;
    float rate = 0;        // particles per second
    double duration = -1;  // ms; negative: for ever
    std::string refused;   // the console line for a texture name that was refused, if any
};
DesignerEmitter parseDesignerEmitter(TextureCache& textures, const nlohmann::json& description, const std::string& root,
                                     const std::string& folder = {});

// A running emitter made from a description, adopted by `particles`, which updates it every frame.
std::shared_ptr<Emitter> newDesignerEmitter(Particles& particles, const nlohmann::json& description,
                                            const std::string& root, const std::string& folder = {});
// An emitter that shows nothing, for descriptions that could not be read.
std::shared_ptr<Emitter> newEmptyEmitter(Particles& particles);

}  // namespace pk
