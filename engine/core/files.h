#pragma once
// The app's folders and whole-file reading and writing.
#include <optional>
#include <string>

namespace pk {

struct Folders {
    std::string resources;  // read only
    std::string documents;  // where the saved record lives
    std::string temporary;
};

std::optional<std::string> readFile(const std::string& path);
bool fileExists(const std::string& path);
// Writes through a temporary file and a rename, so a crash mid-write never leaves a broken file.
bool writeFileAtomically(const std::string& path, const std::string& bytes);
std::string joinPath(const std::string& folder, const std::string& name);
// "a/b/name.png" -> "a/b/name@2x.png"
std::string withSuffix(const std::string& path, const std::string& suffix);
// "a/b/name.png" -> "a/b/name"
std::string withoutExtension(const std::string& path);
// "a/b/name.png" -> "name"
std::string baseName(const std::string& path);

}  // namespace pk
