#include "game/libs/dataSave.h"

#include <array>

#include "engine/core/files.h"
#include "game/globals.h"

namespace game::dataSave {

std::optional<bool> isEncrypted;

namespace {

// Shift for position i (from 1) is kShifts[i % 4].
constexpr std::array<int, 4> kShifts = {5, 3, 11, 7};
// Anything bigger cannot be our record.
constexpr size_t kMaxRecordBytes = 1 << 20;

bool plain() { return isEncrypted.has_value() && *isEncrypted == false; }

std::string folderOrDocuments(const std::string& folder) {
    return folder.empty() ? rt().folders().documents : folder;
}

nlohmann::json defaultRecord() { return {{"runCount", 0}}; }

char shifted(char c, int shift) {
    const int k = static_cast<unsigned char>(c) - 32;
    const int v = ((k + shift) % 95 + 95) % 95;
    return static_cast<char>(v + 32);
}

}  // namespace

std::string scramble(const std::string& text) {
    std::string out;
    out.reserve(text.size() + kTailLength);
    for (size_t i = 1; i <= text.size(); ++i) out += shifted(text[i - 1], kShifts[i % 4]);
    for (int i = 0; i < kTailLength; ++i) out += static_cast<char>(rt().random().between(32, 126));
    return out;
}

std::string unscramble(const std::string& text) {
    if (text.size() < static_cast<size_t>(kTailLength)) return {};
    const size_t n = text.size() - kTailLength;
    std::string out;
    out.reserve(n);
    for (size_t i = 1; i <= n; ++i) out += shifted(text[i - 1], -kShifts[i % 4]);
    return out;
}

std::optional<nlohmann::json> decodeRecord(const std::string& bytes) {
    if (bytes.size() > kMaxRecordBytes) return std::nullopt;
    nlohmann::json table = nlohmann::json::parse(plain() ? bytes : unscramble(bytes), nullptr, false);
    if (table.is_discarded() || !table.is_object()) return std::nullopt;
    return table;
}

bool saveTable(const nlohmann::json& table, const std::string& fileName, const std::string& folder) {
    const std::string json = table.dump(-1, ' ', true);
    return pk::writeFileAtomically(pk::joinPath(folderOrDocuments(folder), fileName), plain() ? json : scramble(json));
}

nlohmann::json loadTable(const std::string& fileName, const std::string& folder) {
    const std::string path = pk::joinPath(folderOrDocuments(folder), fileName);
    const auto bytes = pk::readFile(path);
    if (!bytes) {
        nlohmann::json record = defaultRecord();
        saveTable(record, fileName, folder);
        return record;
    }
    if (auto table = decodeRecord(*bytes)) return *table;
    rt().console().log("saved record " + fileName + " could not be read; starting from a new one");
    nlohmann::json record = defaultRecord();
    saveTable(record, fileName, folder);
    return record;
}

}  // namespace game::dataSave
