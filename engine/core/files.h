#pragma once
// The app's folders and whole-file reading and writing.
#include <cstdint>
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

// Reading a file that outside hands may have put anything in place of: only a regular file is
// read, its size is checked before any byte is, and a FIFO or device never blocks or runs on.
struct BoundedRead {
    enum class Status { ok, missing, notRegular, tooLarge, unreadable };
    Status status = Status::missing;
    std::string bytes;
    uint64_t size = 0;     // the size on disk, also when too large
    std::string kind;      // what stands there when it is not a regular file ("fifo", "directory", ...)
};
BoundedRead readRegularFile(const std::string& path, uint64_t maxBytes);

// Writes through a temporary file and a rename, so a crash mid-write never leaves a broken file.
// The temporary file is made anew, never opened through a link or a FIFO left in its place.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The file a name read from a data file stands for. The name is relative to `root` (absolute
// names are refused), may not climb out of it, and must name a regular file (links followed).
// Otherwise nothing, with the reason in `why`.
std::optional<std::string> resolveInside(const std::string& root, const std::string& name, std::string* why = nullptr);
// The bytes of the file resolveInside finds; nothing, with the reason in `why`, otherwise.
std::optional<std::string> readInside(const std::string& root, const std::string& name, std::string* why = nullptr);
std::string joinPath(const std::string& folder, const std::string& name);
// "a/b/name.png" -> "a/b/name@2x.png"
std::string withSuffix(const std::string& path, const std::string& suffix);
// "a/b/name.png" -> "a/b/name"
std::string withoutExtension(const std::string& path);
// "a/b/name.png" -> "name"
std::string baseName(const std::string& path);

}  // namespace pk
