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

// The particle type and emitter settings a description asks for. textureFolder is where
// textureFileName is looked for (a resource folder or an absolute one).
struct DesignerEmitter {
    ParticleType type;
    EmitterSettings settings;
    float rate = 0;        // particles per second
    double duration = -1;  // ms; negative: for ever
};
DesignerEmitter parseDesignerEmitter(const nlohmann::json& description, const std::string& textureFolder);

// A running emitter made from a description, updated every frame by the runtime's Particles.
std::shared_ptr<Emitter> newDesignerEmitter(const nlohmann::json& description, const std::string& textureFolder);
// An emitter that shows nothing, for descriptions that could not be read.
std::shared_ptr<Emitter> newEmptyEmitter();

}  // namespace pk
