// Helpers shared by the resource tests: MP3 decoding, image sizes, running the generator.
#pragma once

#include <mpg123.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace assetgen_test {

namespace fs = std::filesystem;

// Decodes an MP3 into floats, loads a file whole and runs a shell command, giving plain results a
// test can check. Failures show in the result: a bad MP3 leaves ok false, an unopened file reads
// as empty, and a command whose pipe could not be opened has status -1.
struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved

    // Samples count every channel: 88200 in stereo at 44100 Hz is one second.
    double seconds() const { return channels ? static_cast<double>(samples.size()) / channels / rate : 0; }
};

inline Decoded decodeMp3(const fs::path& file) {
    Decoded out;
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (!mh) return out;
    // Allowing 32-bit float output alone is what makes the cast of the byte buffer below valid.
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(mh, file.c_str()) == MPG123_OK) {
        int encoding = 0;
        if (mpg123_getformat(mh, &out.rate, &out.channels, &encoding) == MPG123_OK) {
            std::array<unsigned char, 16384> buffer{};
            std::size_t done = 0;
            int err = MPG123_OK;
            // The last read may return MPG123_DONE together with data, so that chunk is kept
            // before the loop ends.
            while ((err = mpg123_read(mh, buffer.data(), buffer.size(), &done)) == MPG123_OK || done > 0) {
                const auto* f = reinterpret_cast<const float*>(buffer.data());
                out.samples.insert(out.samples.end(), f, f + done / sizeof(float));
                if (err != MPG123_OK) break;
            }
            out.ok = err == MPG123_DONE;
        }
        mpg123_close(mh);
    }
    mpg123_delete(mh);
    return out;
}

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CommandResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) r.output.append(chunk.data(), n);
    // The wait status and not the exit code: compare it with zero.
    r.status = pclose(pipe);
    return r;
}

}  // namespace assetgen_test
