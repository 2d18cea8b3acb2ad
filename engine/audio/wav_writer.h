#pragma once
// A 16-bit PCM WAV file written as the audio is mixed, so a run of any length needs no more
// memory than one slice. The header's sizes are filled in by close().
#include <cstdint>
#include <cstdio>
#include <string>

namespace pk {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False (and nothing open) when the file cannot be made.
    bool open(const std::string& path, int rate, int channels);
    // `frames` frames of interleaved samples.
    void write(const int16_t* samples, int frames);
    // Fills in the sizes; false when any write or the close failed.
    bool close();
    int64_t frames() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace pk
