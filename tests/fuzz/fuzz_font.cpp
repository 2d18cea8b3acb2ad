// The bitmap-font descriptor: any text is refused with a reason, or makes a character set whose
// text lays out and draws, out-effect included, without a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/bitmap_font.h"
#include "tests/fuzz/fuzz_runtime.h"

namespace {

std::string everyCharacter() {
    std::string s;
    for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pk::Runtime& rt = fuzzing::fuzzRuntime();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!pk::GlyphDescriptor::parse(text, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // The descriptor beside the fixture's picture, read the way the app reads it.
    fuzzing::writeFile(fuzzing::fuzzFolder() / "res/block.json", text.data(), text.size());
    auto charset = pk::Charset::load(rt.textures(), rt.console(), rt.folders().resources, "block.png",
                                     {.scale = 0.5f, .spacing = -2});
    static const std::string kEveryCharacter = everyCharacter();
    auto line = pk::newBitmapText(rt.clock(), &rt.stage(), charset, kEveryCharacter, 48, 60);
    line->setOutEffect(pk::OutEffect{.letterDelay = 5, .duration = 50});
    for (int frame = 0; frame < 4; ++frame) rt.step();
    line->setText("Twinkle, twinkle");
    rt.step();
    if (line->shownLetters() > line->letterCount()) __builtin_trap();
    line->removeSelf();
    return 0;
}
