#include "game/libs/particleDesigner.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/particles/designer.h"
#include "game/globals.h"

namespace game::particleDesigner {

std::shared_ptr<pk::Emitter> newEmitter(const std::string& fileName, const std::string& folder) {
    const std::string root = folder.empty() ? rt().folders().resources : folder;
    std::string why;
    const auto text = pk::readInside(root, fileName, &why);
    const nlohmann::json description = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!text || !description.is_object()) {
        rt().console().log("emitter not made: " + fileName + (text ? " does not decode" : " is missing (" + why + ")"));
        return pk::newEmptyEmitter(rt().particles());
    }
    // The picture is named relative to the description's own folder, and stays inside the
    // resources (or inside the folder given).
    const auto slash = fileName.find_last_of('/');
    const std::string sub = slash == std::string::npos ? std::string{} : fileName.substr(0, slash);
    return pk::newDesignerEmitter(rt().particles(), description, root, sub);
}

}  // namespace game::particleDesigner
