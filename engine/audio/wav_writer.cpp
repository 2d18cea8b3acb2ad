/*
 * Streams interleaved 16-bit samples into a WAV file whose 44-byte header is written twice. open()
 * puts down a header with a zero data size to reserve the space, write() appends samples and
 * counts frames, and close() goes back and overwrites the header with the final sizes. A short
 * write is remembered in failed_ and comes out as the result of close().
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pk {

namespace {

constexpr long kHeaderBytes = 44;

void put16(unsigned char*& p, uint32_t v) {
    *p++ = static_cast<unsigned char>(v);
    *p++ = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char*& p, uint32_t v) {
    put16(p, v & 0xffff);
    put16(p, v >> 16);
}

std::array<unsigned char, kHeaderBytes> header(int rate, int channels, uint32_t dataBytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    unsigned char* p = h.data();
    auto tag = [&p](const char* t) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>(t[i]);
    };
    tag("RIFF");
    // The RIFF size counts what follows its own first 8 bytes: 44 - 8 = 36 header bytes plus the
    // data, so 100 data bytes give 136.
    put32(p, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(p, 16);
    put16(p, 1);  // PCM
    put16(p, uint32_t(channels));
    put32(p, uint32_t(rate));
    put32(p, uint32_t(rate * channels * 2));
    put16(p, uint32_t(channels * 2));
    put16(p, 16);
    tag("data");
    put32(p, dataBytes);
    return h;
}

}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int rate, int channels) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    rate_ = rate;
    const auto h = header(rate, channels, 0);
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    return true;
}

void WavWriter::write(const int16_t* samples, int frames) {
    if (!file_ || frames <= 0) return;
    // The file stores little-endian samples, as this machine holds them.
    const size_t count = size_t(frames) * size_t(channels_);
    failed_ |= std::fwrite(samples, sizeof(int16_t), count, file_) != count;
    frames_ += frames;
}

bool WavWriter::close() {
    if (!file_) return !failed_;
    // Three stereo frames come to 3 * 2 * 2 = 12 bytes. The product is taken in 64 bits so the cap
    // below sees it unwrapped; the 36 held back keeps the sum in header() within 32 bits.
    const uint64_t bytes = uint64_t(frames_) * uint64_t(channels_) * 2;
    // Past 4 GiB the sizes cannot be written; the header then claims the most it can.
    const uint32_t dataBytes = uint32_t(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max() - 36));
    const auto h = header(rate_, channels_, dataBytes);
    failed_ |= std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    failed_ |= std::fclose(file_) != 0;
    file_ = nullptr;
    return !failed_;
}

}  // namespace pk
