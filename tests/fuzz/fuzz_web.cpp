// HTML pages: any bytes are refused with a console line, or the page lays out, paints into a
// small view, scrolls and answers taps without a crash; nothing outside the page's folder opens.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/web/web_view.h"
#include "tests/fuzz/fuzz_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pk::Runtime& rt = fuzzing::fuzzRuntime();
    const std::string html(reinterpret_cast<const char*>(data), size);
    auto view = pk::newWebView(rt.webViewContext(), &rt.stage(), 48, 32, 80, 56);
    if (view->loadHTML(html, rt.folders().resources)) {
        rt.step();
        view->scrollTo(view->pageHeight() / 2);
        rt.step();
        for (float x : {10.0f, 48.0f, 80.0f}) view->tapAt({x, 30});
    }
    view->removeSelf();
    return 0;
}
