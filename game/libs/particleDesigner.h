#pragma once
// Emitters from particle description files among the app's resources.
#include <memory>
#include <string>

#include "engine/particles/particles.h"

namespace game::particleDesigner {

// Reads folder/fileName (folder empty: the resource folder) and returns a running emitter with
// no parent: the caller inserts it. A missing or broken file gives one console line and an
// emitter that shows nothing.
std::shared_ptr<pk::Emitter> newEmitter(const std::string& fileName, const std::string& folder = {});

}  // namespace game::particleDesigner
