#include "game/libs/particleDesigner.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/particles/designer.h"
#include "game/globals.h"

namespace game::particleDesigner {

std::shared_ptr<pk::Emitter> newEmitter(const std::string& fileName, const std::string& folder) {
    const std::string path = folder.empty() ? rt().resourcePath(fileName) : pk::joinPath(folder, fileName);
    const auto text = pk::readFile(path);
    const nlohmann::json description = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!text || !description.is_object()) {
        rt().console().log("emitter not made: " + fileName + (text ? " does not decode" : " is missing"));
        return pk::newEmptyEmitter();
    }
    // The picture is named relative to the description's own folder.
    const auto slash = fileName.find_last_of('/');
    const std::string sub = slash == std::string::npos ? std::string{} : fileName.substr(0, slash);
    const std::string textureFolder = folder.empty() ? sub : pk::joinPath(folder, sub);
    return pk::newDesignerEmitter(description, textureFolder);
}

}  // namespace game::particleDesigner
