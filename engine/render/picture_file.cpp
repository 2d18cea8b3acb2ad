/*
 * Checks a picture's type and claimed size from a few header bytes before handing it to SDL_image,
 * so an oversized claim costs no decoding. The path is opened and must be a regular file; the PNG
 * reader tries it first, then the JPEG reader. Both read at absolute offsets, so the second starts
 * afresh whatever the first consumed. Each refusal sets its own SDL error and returns nullptr.
 */
#include "engine/render/picture_file.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pk {

namespace {

struct Side {
    uint32_t width = 0, height = 0;
};

// Reads exactly `size` bytes at `offset`; false at the end of the file or on an error.
bool readAt(int fd, off_t offset, uint8_t* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        // pread may return fewer bytes than asked, so each pass requests only the remainder, at an
        // offset moved on by what has arrived.
        const ssize_t n = ::pread(fd, into + got, size - got, offset + static_cast<off_t>(got));
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Holds at most 4 bytes; with more, the first ones would be shifted out. Bytes 0x01 0x02 give 258.
uint32_t bigEndian(const uint8_t* b, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[i];
    return v;
}

std::optional<Side> pngSide(int fd) {
    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature (8 bytes), chunk length (4), chunk type at 12, width at 16, height at 20.
    std::array<uint8_t, 24> head{};
    if (!readAt(fd, 0, head.data(), head.size())) return std::nullopt;
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return std::nullopt;
    if (bigEndian(&head[12], 4) != bigEndian(reinterpret_cast<const uint8_t*>("IHDR"), 4)) return std::nullopt;
    return Side{bigEndian(&head[16], 4), bigEndian(&head[20], 4)};
}

// Walks the markers to the first frame header; the segments before it (EXIF, tables) are skipped.
std::optional<Side> jpegSide(int fd) {
    uint8_t b[9];
    if (!readAt(fd, 0, b, 2) || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    off_t at = 2;
    for (;;) {
        if (!readAt(fd, at, b, 2) || b[0] != 0xff) return std::nullopt;
        const uint8_t marker = b[1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // no length
            at += 2;
            continue;
        }
        if (!readAt(fd, at + 2, b, 2)) return std::nullopt;
        const uint32_t length = bigEndian(b, 2);
        if (length < 2 || marker == 0xda || marker == 0xd9) return std::nullopt;  // image data before any frame
        // C4, C8 and CC lie within the frame range but don't start a frame.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (!readAt(fd, at + 4, b, 5)) return std::nullopt;
            // b[0] is the sample precision; height comes before width.
            return Side{bigEndian(&b[3], 2), bigEndian(&b[1], 2)};
        }
        // The length counts its own two bytes but not the marker's: from 2, a length of 16 leads
        // to 20.
        at += 2 + static_cast<off_t>(length);
    }
}

}  // namespace

SDL_Surface* loadPicture(const std::string& file) {
    // Non-blocking, so that a FIFO in a picture's place cannot hang the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("cannot open the file");
        return nullptr;
    }
    struct stat st {};
    std::optional<Side> side;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) side = pngSide(fd);
    if (regular && !side) side = jpegSide(fd);
    ::close(fd);
    if (!regular) {
        SDL_SetError("not a regular file");
        return nullptr;
    }
    if (!side) {
        SDL_SetError("not a PNG or JPEG picture");
        return nullptr;
    }
    // A side of exactly 8192 passes.
    if (side->width > kMaxPictureSide || side->height > kMaxPictureSide) {
        SDL_SetError("its header claims %u x %u pixels, more than %d a side", side->width, side->height, kMaxPictureSide);
        return nullptr;
    }
    return IMG_Load(file.c_str());
}

}  // namespace pk
