/*
 * Turns a JSON table into the bytes of a file and back. Saving dumps the table to ASCII, scrambles
 * it unless plain text is set, and writes it; loading reads a bounded number of bytes, undoes the
 * scrambling, checks the nesting and parses. When loading finds no usable record, the default one
 * is saved in its place and returned, so callers always get an object. Both directions consult
 * isEncrypted at the time of the call.
 */
#include "game/libs/dataSave.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/files.h"
#include "game/globals.h"

namespace game::dataSave {

// A file must be read with the setting it was written with. A record begins with '{', code 123;
// scrambling makes that '~', code 126, and unscrambling a plain file makes it 'x', code 120, so
// either mismatch fails to parse and loadTable replaces the record.
std::optional<bool> isEncrypted;

namespace {

// Shift for position i (from 1) is kShifts[i % 4].
constexpr std::array<int, 4> kShifts = {5, 3, 11, 7};
// Anything bigger cannot be our record; saving refuses it as well, so that whatever the game
// writes it can read back.
constexpr size_t kMaxRecordBytes = 1 << 20;
// Our records are flat. Deeper nesting is damage, and would overflow the stack when written back.
constexpr int kMaxRecordDepth = 16;

bool plain() { return isEncrypted.has_value() && *isEncrypted == false; }

std::string folderOrDocuments(const std::string& folder) {
    return folder.empty() ? rt().folders().documents : folder;
}

nlohmann::json defaultRecord() { return {{"runCount", 0}}; }

// How deep arrays and objects nest in JSON text, counted up to just past the limit.
int nestingDepth(const std::string& text) {
    // Brackets inside strings do not count, hence the tracking of quotes and escapes: {"a":"[["}
    // has depth 1, {"a":[1]} has depth 2. A surplus closing bracket can take the depth below zero,
    // but the parser refuses such text afterwards.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxRecordDepth) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string tooLarge(uint64_t bytes) {
    return std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxRecordBytes) + " a record may hold";
}

nlohmann::json replaced(const std::string& fileName, const std::string& folder, const std::string& why) {
    rt().console().log("saved record " + fileName + " " + why + "; starting from a new one");
    nlohmann::json record = defaultRecord();
    // The caller gets the default record even if this write fails.
    saveTable(record, fileName, folder);
    return record;
}

char shifted(char c, int shift) {
    // The 95 printable characters, 32 to 126, are handled as 0 to 94. C++ keeps the sign of a
    // remainder, so 95 is added for negative shifts: a space shifted by -3 gives -3, then 92,
    // which is '|'.
    const int k = static_cast<unsigned char>(c) - 32;
    const int v = ((k + shift) % 95 + 95) % 95;
    return static_cast<char>(v + 32);
}

}  // namespace

std::string scramble(const std::string& text) {
    std::string out;
    out.reserve(text.size() + kTailLength);
    for (size_t i = 1; i <= text.size(); ++i) out += shifted(text[i - 1], kShifts[i % 4]);
    // The random tail carries no data; unscramble drops it by length alone.
    for (int i = 0; i < kTailLength; ++i) out += static_cast<char>(rt().random().between(32, 126));
    return out;
}

std::string unscramble(const std::string& text) {
    // Too short to hold even the tail; the empty result then fails to parse in decodeRecord.
    if (text.size() < static_cast<size_t>(kTailLength)) return {};
    const size_t n = text.size() - kTailLength;
    std::string out;
    out.reserve(n);
    for (size_t i = 1; i <= n; ++i) out += shifted(text[i - 1], -kShifts[i % 4]);
    return out;
}

std::optional<nlohmann::json> decodeRecord(const std::string& bytes, std::string* why) {
    const auto fail = [why](const std::string& reason) -> std::optional<nlohmann::json> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (bytes.size() > kMaxRecordBytes) return fail(tooLarge(bytes.size()));
    const std::string text = plain() ? bytes : unscramble(bytes);
    // Checked on the text, before parsing, so a value nested too deep is never built.
    if (nestingDepth(text) > kMaxRecordDepth)
        return fail("nested more than " + std::to_string(kMaxRecordDepth) + " deep");
    // With exceptions turned off, bad text comes back as a discarded value.
    nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
    if (table.is_discarded()) return fail("not JSON");
    if (!table.is_object()) return fail("not a JSON object");
    return table;
}

bool saveTable(const nlohmann::json& table, const std::string& fileName, const std::string& folder) {
    // The last argument escapes everything outside ASCII, and control characters are escaped
    // anyway, so the text stays within the range that shifted can reverse.
    const std::string json = table.dump(-1, ' ', true);
    if (json.size() > kMaxRecordBytes) {
        rt().console().log("saved record " + fileName + " not written: " + tooLarge(json.size()));
        return false;
    }
    const std::string path = pk::joinPath(folderOrDocuments(folder), fileName);
    if (!pk::writeFileAtomically(path, plain() ? json : scramble(json))) {
        rt().console().log("saved record " + fileName + " could not be written in " + folderOrDocuments(folder));
        return false;
    }
    return true;
}

nlohmann::json loadTable(const std::string& fileName, const std::string& folder) {
    const std::string path = pk::joinPath(folderOrDocuments(folder), fileName);
    const pk::BoundedRead file = pk::readRegularFile(path, kMaxRecordBytes);
    using Status = pk::BoundedRead::Status;
    switch (file.status) {
        case Status::missing: {
            nlohmann::json record = defaultRecord();
            saveTable(record, fileName, folder);
            return record;
        }
        // A FIFO, a device or a folder is never opened; saving puts a new record in its place.
        case Status::notRegular: return replaced(fileName, folder, "is a " + file.kind + ", not a file: left unread");
        case Status::tooLarge: return replaced(fileName, folder, "could not be read (" + tooLarge(file.size) + ")");
        case Status::unreadable: return replaced(fileName, folder, "could not be read (no access)");
        case Status::ok: break;
    }
    std::string why;
    if (auto table = decodeRecord(file.bytes, &why)) return *table;
    return replaced(fileName, folder, "could not be read (" + why + ")");
}

}  // namespace game::dataSave
