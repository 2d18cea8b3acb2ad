#include "engine/audio/mp3_decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <filesystem>

namespace pk {

namespace {

// The decoder reads a frame header and then its body: two system calls per 26 ms of audio, which
// made opening a long stream (its frames are counted at load) cost 20 ms. A buffered file cuts
// that to a few.
constexpr size_t kReadBufferBytes = 64 * 1024;

mpg123_ssize_t readFile(void* file, void* into, size_t bytes) {
    const size_t got = std::fread(into, 1, bytes, static_cast<std::FILE*>(file));
    return got == 0 && std::ferror(static_cast<std::FILE*>(file)) ? -1 : mpg123_ssize_t(got);
}

off_t seekFile(void* file, off_t offset, int whence) {
    auto* stream = static_cast<std::FILE*>(file);
    return fseeko(stream, offset, whence) == 0 ? ftello(stream) : off_t(-1);
}

void closeFile(void* file) {
    std::fclose(static_cast<std::FILE*>(file));
}

// An encoder's info tag promises a frame count; a scan that finds fewer frames means the
// file lost its tail (or its middle is garbage the decoder had to skip).
bool lostFrames(mpg123_handle* handle) {
    long padding = -1;
    double unused = 0;
    mpg123_getstate(handle, MPG123_ENC_PADDING, &padding, &unused);
    const bool hasInfoTag = padding >= 0;
    const off_t promised = mpg123_framelength(handle);
    if (mpg123_scan(handle) != MPG123_OK)
        return true;
    return hasInfoTag && mpg123_framelength(handle) < promised;
}

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "file not found or unreadable";
        return nullptr;
    }
    if (size == 0) {
        error = "empty file";
        return nullptr;
    }

    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        error = "decoder unavailable";
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle));
    // The game's files are single streams of one format. A stream stitched from parts of other
    // formats ends where its format changes: the decoder's support for those writes past its own
    // buffers on some damaged files (found by fuzzing with the library built under the address
    // sanitizer).
    mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN, 0);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "file not found or unreadable";
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IOFBF, kReadBufferBytes);
    if (mpg123_replace_reader_handle(handle, readFile, seekFile, closeFile) != MPG123_OK) {
        std::fclose(file);
        error = "decoder unavailable";
        return nullptr;
    }
    // From here the decoder owns the file and closes it.
    if (mpg123_open_handle(handle, file) != MPG123_OK) {
        error = "decoder unavailable";
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        error = "not an MP3 file";
        return nullptr;
    }
    // Pin the output format so a stray frame cannot switch it mid-file.
    mpg123_format_none(handle);
    if (mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        error = "unsupported MP3 format";
        return nullptr;
    }
    if (lostFrames(handle)) {
        error = "truncated or damaged MP3 file";
        return nullptr;
    }
    const off_t length = mpg123_length(handle);
    if (length <= 0 || mpg123_seek(handle, 0, SEEK_SET) < 0) {
        error = "no audio in MP3 file";
        return nullptr;
    }
    decoder->rate_ = int(rate);
    decoder->channels_ = channels;
    decoder->lengthFrames_ = length;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    mpg123_delete(handle_);
}

size_t Mp3Decoder::read(int16_t* out, size_t maxFrames) {
    const size_t frameBytes = sizeof(int16_t) * size_t(channels_);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0;
    while (filled < maxFrames * frameBytes) {
        size_t done = 0;
        const int result = mpg123_read(handle_, bytes + filled, maxFrames * frameBytes - filled, &done);
        filled += done;
        if (result == MPG123_NEW_FORMAT)
            continue;
        if (result != MPG123_OK)
            break;
        if (done == 0)
            break;
    }
    return filled / frameBytes;
}

bool Mp3Decoder::seek(int64_t frame) {
    return mpg123_seek(handle_, off_t(frame), SEEK_SET) >= 0;
}

bool decodeWholeMp3(const std::string& path, DecodedSound& sound, std::string& error) {
    const auto decoder = Mp3Decoder::open(path, error);
    if (!decoder)
        return false;
    sound.rate = decoder->rate();
    sound.channels = decoder->channels();
    sound.samples.resize(size_t(decoder->lengthFrames()) * size_t(sound.channels));
    const size_t frames = decoder->read(sound.samples.data(), size_t(decoder->lengthFrames()));
    sound.samples.resize(frames * size_t(sound.channels));
    if (frames == 0) {
        error = "no audio in MP3 file";
        return false;
    }
    return true;
}

}  // namespace pk
