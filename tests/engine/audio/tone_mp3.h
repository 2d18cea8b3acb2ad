/*
 * Encodes a sine tone to MP3 bytes in memory, writes bytes to a file, and provides a temporary
 * folder to hold such files. A test makes the folder first, takes full paths from it and writes
 * the encoded bytes there.
 */
#pragma once
// Test fixtures made on the spot: a sine tone encoded to MP3 with libmp3lame, written with the
// encoder's info tag at the front as the command-line encoder does (or without one).
#include <lame/lame.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pk::testing {

inline std::vector<unsigned char> encodeToneMp3(double seconds, int channels = 1, double hz = 440, bool infoTag = true) {
    constexpr int kRate = 44100;
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, channels == 1 ? 64 : 128);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, infoTag ? 1 : 0);
    lame_init_params(lame);

    const int frames = int(seconds * kRate);
    std::vector<int16_t> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        left[size_t(i)] = int16_t(8000 * std::sin(2 * M_PI * hz * i / kRate));
    // LAME's worst case for one encode call: 1.25 bytes per sample plus 7200. One second is 44100
    // samples, so 62325 bytes.
    std::vector<unsigned char> mp3(size_t(frames) * 5 / 4 + 7200);
    int written = lame_encode_buffer(lame, left.data(), channels == 2 ? left.data() : nullptr, frames,
                                     mp3.data(), int(mp3.size()));
    // The encoder holds back samples until a frame is full; flushing appends the rest behind what
    // is already written.
    written += lame_encode_flush(lame, mp3.data() + written, int(mp3.size()) - written);
    mp3.resize(size_t(written));
    if (infoTag) {
        std::vector<unsigned char> tag(8192);
        // With the tag switched on, LAME leaves room for it in the first frame. Its contents are
        // known only after the flush, so it is copied over the start here, before the encoder is
        // closed, and the length stays the same.
        const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
        std::copy_n(tag.begin(), std::min(tagSize, mp3.size()), mp3.begin());
    }
    lame_close(lame);
    return mp3;
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends. The
    // parent folder must already exist.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    // The process id keeps parallel test processes apart. Within one process, two live objects of
    // the same name would share a folder, and the second would empty it.
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace pk::testing
