// Small helpers shared by every generator: files, hashing, JSON with file names in errors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace assetgen {

namespace fs = std::filesystem;

// A broken source: the message always starts with the file it is about.
struct SourceError : std::runtime_error {
    SourceError(const fs::path& file, const std::string& what)
        : std::runtime_error(file.string() + ": " + what) {}
};

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, std::string_view bytes);

// FNV-1a, 64 bit: stable across runs and machines, enough to notice a changed source.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed = 0xcbf29ce484222325ull);
std::string hexHash(std::uint64_t value);

nlohmann::json readJson(const fs::path& path);

// Reads an optional member, reporting a wrong type against the source file.
template <typename T>
T jsonValue(const nlohmann::json& object, const char* key, const T& fallback, const fs::path& file) {
    if (!object.is_object() || !object.contains(key)) {
        return fallback;
    }
    try {
        return object.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        throw SourceError(file, std::string("field \"") + key + "\" has the wrong type");
    }
}

}  // namespace assetgen
