// Particle description files: any text gives an emitter (or is refused as no JSON object), and
// the emitter runs and draws for a while without a crash, whatever numbers the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/display_object.h"
#include "engine/particles/designer.h"
#include "tests/fuzz/fuzz_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pk::Runtime& rt = fuzzing::fuzzRuntime();
    const nlohmann::json description =
        nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (!description.is_object()) return 0;
    auto emitter = pk::newDesignerEmitter(rt.particles(), description, rt.folders().resources);
    rt.stage().insert(emitter);
    emitter->setPosition(48, 32);
    for (int frame = 0; frame < 20; ++frame) rt.step();
    if (emitter->liveParticles() < 0 || emitter->liveParticles() > emitter->capacity()) __builtin_trap();
    emitter->removeSelf();
    rt.step();
    return 0;
}
