#pragma once
// Keeps a table on disk as JSON text, plain or in a scrambled form, by default in the documents
// folder. Saving goes through a temporary file and a rename, so a crash never leaves half a file.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game::dataSave {

// Only the exact value false means plain JSON; unset or true means scrambled.
extern std::optional<bool> isEncrypted;

// False, with a console line saying why, when the folder cannot be written or the table is larger
// than a record may be.
bool saveTable(const nlohmann::json& table, const std::string& fileName, const std::string& folder = {});
// A missing file gives the default record, saved at once. Anything else that does not hold a
// record (no regular file, too large, nested too deep, not a JSON object) is replaced by the
// default record as well, with one console line; a FIFO or device in its place is never opened.
nlohmann::json loadTable(const std::string& fileName, const std::string& folder = {});

// The record a file's bytes hold, or nothing (with the reason in `why`) when they do not decode
// to a JSON object within the size and nesting limits.
std::optional<nlohmann::json> decodeRecord(const std::string& bytes, std::string* why = nullptr);

// The scrambled form of printable ASCII text, and back.
std::string scramble(const std::string& text);
std::string unscramble(const std::string& text);
inline constexpr int kTailLength = 4;

}  // namespace game::dataSave
