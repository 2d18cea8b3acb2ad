// Pictures are judged by their header before decoding: one that claims a huge size, or a file
// that is no picture or no regular file, is refused at once with its reason.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/picture_file.h"
#include "engine/render/texture_cache.h"
#include "tests/support/headless_screen.h"

namespace pk {

namespace {

// Builds small PNG and JPEG byte streams whose headers claim a chosen size, writes them into a
// headless screen's resources and loads them, the refused ones a second time through the texture
// cache. The PNG is put together by hand with a matching checksum, while the JPEG is really
// encoded and then patched. Refusals are told apart by the text SDL_GetError holds after
// loadPicture and by the line the cache leaves on the console.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffff;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

// Shifts of 24, 16, 8 and 0 send the highest byte first, as PNG requires: 8193, which is 0x2001,
// becomes 00 00 20 01.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A 70-byte PNG whose header claims width x height; its data is one pixel's worth.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    // Kept apart from the signature and length because a PNG chunk's checksum covers only its type
    // and data.
    std::vector<uint8_t> ihdr = {'I', 'H', 'D', 'R'};
    putBigEndian(ihdr, width);
    putBigEndian(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    putBigEndian(png, crc32(ihdr.data(), ihdr.size()));
    png.insert(png.end(), {0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                           0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49,
                           0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82});
    return png;
}

// A real 8 x 8 JPEG with its frame header changed to claim width x height.
std::vector<uint8_t> jpegClaiming(const std::filesystem::path& scratch, uint16_t width, uint16_t height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    EXPECT_EQ(IMG_SaveJPG(s, scratch.c_str(), 90), 0);
    SDL_FreeSurface(s);
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bound keeps i + 8, the last byte patched, inside the buffer. After the marker come a
    // two-byte length and a one-byte precision, so the height sits at i + 5 and the width at i +
    // 7, high byte first: 9000 is stored as 0x23, 0x28.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) {
            jpeg[i + 5] = height >> 8, jpeg[i + 6] = height & 0xff;
            jpeg[i + 7] = width >> 8, jpeg[i + 8] = width & 0xff;
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(PictureFile, HeadersClaimingHugeSizesAreRefusedBeforeDecoding) {
    testing_support::HeadlessScreen f("picture");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;  // "" when the picture loads
    };
    // 16384 x 1 and 1 x 8193 hold few pixels, so they show that each side is held to the limit by
    // itself. The JPEGs can share a scratch file because each call reads its bytes back before the
    // next overwrites it.
    const std::vector<Case> cases = {
        {"square.png", pngClaiming(65535, 65535), "its header claims 65535 x 65535 pixels, more than 8192 a side"},
        {"wide.png", pngClaiming(16384, 1), "its header claims 16384 x 1 pixels"},
        {"tall.png", pngClaiming(1, 8193), "its header claims 1 x 8193 pixels"},
        {"wide.jpg", jpegClaiming(f.dir / "scratch.jpg", 9000, 8), "its header claims 9000 x 8 pixels"},
        {"good.jpg", jpegClaiming(f.dir / "scratch.jpg", 8, 8), ""},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(f.resources() / c.name, c.bytes);
        SDL_Surface* s = loadPicture((f.resources() / c.name).string());
        if (*c.error) {
            EXPECT_EQ(s, nullptr);
            EXPECT_NE(std::string(SDL_GetError()).find(c.error), std::string::npos) << SDL_GetError();
            // Through the texture cache the reason reaches the console.
            EXPECT_EQ(f.textures().get(c.name), nullptr);
            // The closing bracket is left out because c.error may be just the start of the reason;
            // text from further along would not match here.
            EXPECT_TRUE(f.console().contains(std::string("image not loaded: ") + c.name + " (" + c.error));
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->w, 8);
        }
        // A refused picture is null here, which SDL_FreeSurface ignores.
        SDL_FreeSurface(s);
    }
    // A picture exactly at the limit is fine.
    f.writePicture("limit.png", 8192, 1, {1, 2, 3, 255});
    SDL_Surface* limit = loadPicture((f.resources() / "limit.png").string());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->w, 8192);
    SDL_FreeSurface(limit);
}

// Opening a FIFO for reading normally waits for a writer, and none comes here, so a loader that
// did so would hang the test rather than fail an expectation.
TEST(PictureFile, AFifoInAPicturesPlaceDoesNotBlock) {
    testing_support::HeadlessScreen f("picture-fifo");
    ASSERT_EQ(mkfifo((f.resources() / "fifo.png").c_str(), 0600), 0);
    EXPECT_EQ(loadPicture((f.resources() / "fifo.png").string()), nullptr);
    EXPECT_EQ(f.textures().get("fifo.png"), nullptr);
    EXPECT_TRUE(f.console().contains("image not loaded: fifo.png (not a regular file)"));
}

}  // namespace pk
