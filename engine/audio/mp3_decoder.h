#pragma once
// MP3 decoding to interleaved 16-bit PCM through libmpg123: a file opened for streaming with
// seek, or decoded whole. Files that are missing, empty, not MP3 or truncated are refused with
// a reason, so the caller can log one line and stay silent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace pk {

class Mp3Decoder {
public:
    // nullptr on failure, with the reason in `error`.
    static std::unique_ptr<Mp3Decoder> open(const std::string& path, std::string& error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    int64_t lengthFrames() const { return lengthFrames_; }

    // Decodes up to maxFrames frames into out (maxFrames * channels() samples); 0 at the end.
    size_t read(int16_t* out, size_t maxFrames);
    bool seek(int64_t frame);

private:
    explicit Mp3Decoder(mpg123_handle_struct* handle) : handle_(handle) {}

    mpg123_handle_struct* handle_;
    int rate_ = 0;
    int channels_ = 0;
    int64_t lengthFrames_ = 0;
};

struct DecodedSound {
    std::vector<int16_t> samples;  // interleaved
    int rate = 0;
    int channels = 0;
    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// Whole-file decode; false on failure, with the reason in `error`.
bool decodeWholeMp3(const std::string& path, DecodedSound& sound, std::string& error);

}  // namespace pk
