// The browser build has no HTML layout of its own yet (litehtml is not among the libraries built
// for it): a page is refused with one console line, and the view stays empty.
#include "engine/web/page_painter.h"

namespace pk {

class PagePainter::Container {
public:
    explicit Container(Console& console) : console(console) {}
    Console& console;
};

PagePainter::PagePainter(Console& console, PageFonts) : container_(std::make_unique<Container>(console)) {}
PagePainter::~PagePainter() = default;

bool PagePainter::load(const std::string&, const std::string&, const std::string&, int, int) {
    container_->console.log("web view: pages cannot be laid out in the browser build");
    return false;
}

void PagePainter::unload() {}
bool PagePainter::loaded() const { return false; }
int PagePainter::pageHeight() const { return 0; }
SDL_Surface* PagePainter::paint(float, int, int) { return nullptr; }
std::string PagePainter::click(int, int) { return {}; }

}  // namespace pk
