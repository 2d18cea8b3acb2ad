// Sheet descriptors: any text parses to a descriptor whose index only names real frames, or fails.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/display/image_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto d = pk::SheetDescriptor::parse(text, &error)) {
        for (const auto& [name, number] : d->frameIndex)
            if (!d->frame(number)) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
