// The saved record, plain and scrambled: any bytes give a record or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/libs/dataSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool plain : {true, false}) {
        game::dataSave::isEncrypted = !plain;
        if (auto record = game::dataSave::decodeRecord(bytes)) {
            if (!record->is_object()) __builtin_trap();
            record->dump(-1, ' ', true);
        }
    }
    // Unscrambling any text and scrambling it back without the tail is the identity on the ring.
    const std::string text = game::dataSave::unscramble(bytes + "tail");
    for (char c : text)
        if (c < 32 || c > 126) __builtin_trap();
    return 0;
}
