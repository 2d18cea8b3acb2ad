#pragma once
// What a page may hold before it is handed to the layout. The layout's time grows with the number
// of elements and doubles with every table inside a table, and deep nesting overflows the
// parser's stack: a damaged page beyond these limits would hang the game in front of a child.
#include <cstddef>
#include <optional>
#include <string>

namespace pk {

struct PageLimits {
    size_t bytes = 16 * 1024;
    int depth = 32;        // elements inside elements
    int tableDepth = 1;    // tables inside tables, the outermost counted: none inside another
    int elements = 300;
    // Laid out, in CSS pixels: the page is painted whole, and painting grows with its height.
    int height = 2048;
};

// Why the page's text goes beyond the limits ("40 elements deep, more than 32"), or nothing. Tags
// are counted as a forgiving parser would build them: void elements and self-closing tags hold
// nothing, a paragraph, list item, row or cell ends where the next one of its kind begins, and
// the text of comments, scripts and style sheets holds no tags.
std::optional<std::string> beyondPageLimits(const std::string& html, const PageLimits& limits = {});

}  // namespace pk
