// MP3 bytes through the audio layer's decoder, whole and streamed with seeks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/mp3_decoder.h"

// Writes the input to a file named after the process id, because the decoder takes a path, then
// decodes it whole and as a stream; a whole decode that succeeds without channels traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/pk-fuzz-mp3-" + std::to_string(getpid()) + ".mp3";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    pk::DecodedSound sound;
    std::string error;
    if (pk::decodeWholeMp3(path, sound, error) && sound.channels <= 0) __builtin_trap();

    if (auto stream = pk::Mp3Decoder::open(path, error)) {
        std::vector<int16_t> buffer(4096 * 2);
        // Capped at 64 reads so a long stream cannot stall the run.
        for (int i = 0; i < 64 && stream->read(buffer.data(), 4096) > 0; ++i) {
        }
        stream->seek(0);
        stream->read(buffer.data(), 4096);
    }
    return 0;
}
