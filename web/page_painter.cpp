// The browser lays the page out itself: the page goes into a frame of the document, over the
// canvas where the view is drawn (web/pages.js). Its scripts never run and nothing remote is
// fetched; the pictures and style sheets it names are read here, inside the resources, with the
// same checks as the native painter's.
#include "engine/web/page_painter.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <map>

#include "engine/core/files.h"
#include "engine/render/picture_file.h"

namespace pk {

namespace {

EM_JS(int, pageOpen, (int id, const char* html, int width, int height), {
    return Module.pkPages.open(id, UTF8ToString(html), width, height);
});
EM_JS(void, pagePlace, (int id, double a, double b, double c, double d, double tx, double ty, double alpha, double scrollY, double frame), {
    Module.pkPages.place(id, [a, b, c, d, tx, ty], alpha, scrollY, frame);
});
EM_JS(char*, pageClick, (int id, int x, int y), { return allocateUTF8(Module.pkPages.click(id, x, y)); });
EM_JS(void, pageClose, (int id), { Module.pkPages.close(id); });

// What pages.js may ask for while it builds a page: the files of that page's folder.
struct OpenPage {
    Console* console;
    std::string root, folder;
};
std::map<int, OpenPage>& openPages() {
    static std::map<int, OpenPage> pages;
    return pages;
}
int gNextPage = 1;

// Addresses that name a scheme ("http:", "data:", "//host") never load: the page stays local.
bool isRemote(const std::string& src) {
    if (src.rfind("//", 0) == 0) return true;
    const size_t colon = src.find(':');
    return colon != std::string::npos && src.find('/') > colon;
}

}  // namespace

class PagePainter::Container {
public:
    explicit Container(Console& console) : console(console) {}
    Console& console;
    int id = 0;  // pages.js's, while a page is loaded
    int height = 0;
};

PagePainter::PagePainter(Console& console, PageFonts) : container_(std::make_unique<Container>(console)) {}

PagePainter::~PagePainter() { unload(); }

bool PagePainter::load(const std::string& html, const std::string& root, const std::string& folder, int widthPx,
                       int heightPx) {
    unload();
    const int id = gNextPage++;
    openPages()[id] = {&container_->console, root, folder};
    const int height = pageOpen(id, html.c_str(), widthPx, heightPx);
    if (height < 0) {
        openPages().erase(id);
        return false;
    }
    container_->id = id;
    container_->height = height;
    return true;
}

bool PagePainter::loaded() const { return container_->id != 0; }

void PagePainter::unload() {
    if (!container_->id) return;
    pageClose(container_->id);
    openPages().erase(container_->id);
    container_->id = 0;
    container_->height = 0;
}

int PagePainter::pageHeight() const { return container_->height; }

SDL_Surface* PagePainter::paint(float, int, int) { return nullptr; }

bool PagePainter::place(const PagePlace& where) {
    if (!container_->id) return false;
    const Affine& m = where.toScreen;
    pagePlace(container_->id, m.a, m.b, m.c, m.d, m.tx, m.ty, where.alpha, where.scrollY, static_cast<double>(where.frame));
    return true;
}

std::string PagePainter::click(int x, int y) {
    if (!container_->id) return {};
    char* address = pageClick(container_->id, x, y);
    std::string result = address ? address : "";
    std::free(address);
    return result;
}

}  // namespace pk

// A file the page names, relative to its folder, for pages.js: {bytes, size, width, height} (a
// picture's size in pixels), or null when it is refused, with one console line.
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* pk_page_file(int page, const char* name, int picture) {
    static std::string bytes;
    static int32_t answer[4];
    const auto it = pk::openPages().find(page);
    if (it == pk::openPages().end()) return nullptr;
    const pk::OpenPage& open = it->second;
    const std::string src = name;
    const std::string what = picture ? "image" : "style sheet";
    if (pk::isRemote(src)) {
        open.console->log("web view: refused remote " + what + " " + src);
        return nullptr;
    }
    std::string why;
    const auto file = pk::resolveInside(open.root, src.empty() || src[0] == '/' ? src : pk::joinPath(open.folder, src), &why);
    int width = 0, height = 0;
    if (file && picture) {
        if (SDL_Surface* image = pk::loadPicture(*file)) {
            width = image->w;
            height = image->h;
            SDL_FreeSurface(image);
        } else {
            why = SDL_GetError();
        }
    }
    auto read = file && (!picture || width > 0) ? pk::readFile(*file) : std::nullopt;
    if (!read) {
        if (why.empty()) why = "unreadable";
        open.console->log(picture ? "web view: image not loaded: " + src + " (" + why + ")"
                                  : "web view: style sheet refused: " + src + " (" + why + ")");
        return nullptr;
    }
    bytes = std::move(*read);
    answer[0] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(bytes.data()));
    answer[1] = static_cast<int32_t>(bytes.size());
    answer[2] = width;
    answer[3] = height;
    return answer;
}
