/*
 * Moves whole files in and out as raw bytes and derives hashes and JSON from them; an unopenable
 * or malformed source throws SourceError, a failed write a plain runtime_error.
 */
#include "util.h"

#include <fstream>
#include <iterator>

namespace assetgen {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SourceError(path, "cannot be read");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // Write beside and rename, so a crash never leaves a half-written resource.
    const fs::path temp = path.string() + ".part";
    {
        // The inner block closes the stream before the rename, which could otherwise publish a
        // file whose last bytes are still buffered.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error(temp.string() + ": cannot be written");
        }
    }
    fs::rename(temp, path);
}

// Passing an earlier result as `seed` chains several inputs into one hash; empty input returns the
// seed unchanged.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (const char c : bytes) {
        // Where char is signed, 0xe9 would sign-extend and flip the upper 56 bits too.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string hexHash(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the right, so 0x2f gives fourteen zeros, then "2f".
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = digits[value & 0xf];
        value >>= 4;
    }
    return out;
}

nlohmann::json readJson(const fs::path& path) {
    const std::string text = readFile(path);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SourceError(path, std::string("invalid JSON: ") + e.what());
    }
}

}  // namespace assetgen
