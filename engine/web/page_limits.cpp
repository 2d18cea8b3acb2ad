/*
 * Scans a page's text once, from front to back, and reports the first limit it finds exceeded. The
 * scan keeps a stack of open element names: a start tag first ends what it implies is over and is
 * then pushed, and an end tag cuts the stack back to its match. Nesting depth and table depth are
 * both read off that stack. PageLimits::height is not looked at here, since it needs a laid-out
 * page.
 */
#include "engine/web/page_limits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace pk {

namespace {

constexpr std::array<std::string_view, 14> kVoid = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                                     "input", "link", "meta", "param", "source", "track", "wbr"};
// Elements whose text is no markup: what follows the start tag runs to the matching end tag.
constexpr std::array<std::string_view, 4> kRawText = {"script", "style", "textarea", "title"};

bool isOneOf(const std::string& name, const auto& names) {
    return std::find(names.begin(), names.end(), std::string_view(name)) != names.end();
}

// Containers past which a forgiving parser looks no further for an element a new tag ends.
constexpr std::array<std::string_view, 14> kBlocks = {"blockquote", "body", "dd",    "div", "dl", "dt", "li",
                                                      "ol",         "table", "td",   "th",  "tr", "ul", "section"};
// Start tags that end an open paragraph.
constexpr std::array<std::string_view, 14> kEndParagraph = {"blockquote", "div", "dl", "h1", "h2", "h3", "h4",
                                                            "h5",         "h6",  "ol", "p",  "pre", "table", "ul"};

// What a new element of this name ends, and where the search for it stops.
struct ImpliedEnd {
    // The views point at string literals, so a rule can be returned by value. An empty `ends`
    // means the new element ends nothing.
    std::vector<std::string_view> ends, stops;
};

// The stops protect outer elements: in ul > li > ul a new li meets the inner ul first, so the
// outer li stays open.
ImpliedEnd impliedEnd(const std::string& next) {
    if (next == "li") return {{"li"}, {"ul", "ol"}};
    if (next == "dt" || next == "dd") return {{"dt", "dd"}, {"dl"}};
    if (next == "tr") return {{"tr"}, {"table"}};
    if (next == "td" || next == "th") return {{"td", "th"}, {"tr", "table"}};
    if (next == "option") return {{"option"}, {"select"}};
    if (isOneOf(next, kEndParagraph)) return {{"p"}, {kBlocks.begin(), kBlocks.end()}};
    return {};
}

// Ends the open element the new one implies, with everything opened inside it.
void endImplied(std::vector<std::string>& open, const std::string& next) {
    const ImpliedEnd rule = impliedEnd(next);
    if (rule.ends.empty()) return;
    // Innermost first. With ul, li, b open, a new li passes over b, matches li at k = 1 and leaves
    // just ul.
    for (size_t k = open.size(); k-- > 0;) {
        if (isOneOf(open[k], rule.ends)) {
            open.resize(k);
            return;
        }
        if (isOneOf(open[k], rule.stops)) return;
    }
}

std::string tooMuch(size_t found, size_t limit, const std::string& what) {
    return std::to_string(found) + " " + what + ", more than " + std::to_string(limit);
}

}  // namespace

std::optional<std::string> beyondPageLimits(const std::string& html, const PageLimits& limits) {
    // Checked first, so the scan below never runs over more than limits.bytes of text.
    if (html.size() > limits.bytes) return tooMuch(html.size(), limits.bytes, "bytes");
    std::vector<std::string> open;
    int elements = 0;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string::npos) {
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            // An unclosed comment swallows the rest of the page, so no more tags can follow.
            if (end == std::string::npos) break;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        size_t n = i + (closing ? 2 : 1);
        std::string name;
        // Names are lower-cased to match the tables above. The casts matter: the cctype functions
        // are undefined for negative char values.
        while (n < html.size() && (std::isalnum(static_cast<unsigned char>(html[n])) || html[n] == '-'))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[n++])));
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) {
            ++i;  // "<" in text, or a declaration such as <!DOCTYPE>
            continue;
        }
        // The tag's end, quoted attribute values skipped.
        char quote = 0;
        // In <a title="x>y"> the quoted ">" does not end the tag. If the text runs out first, the
        // element still counts and the scan then ends.
        while (n < html.size() && (quote || html[n] != '>')) {
            if (quote && html[n] == quote) quote = 0;
            else if (!quote && (html[n] == '"' || html[n] == '\'')) quote = html[n];
            ++n;
        }
        const bool selfClosing = n > 0 && n < html.size() && html[n - 1] == '/';
        i = n;
        if (closing) {
            const auto it = std::find(open.rbegin(), open.rend(), name);
            if (it == open.rend()) continue;
            // With div, p, b open, </p> is found at distance 1 from the top: 3 - 1 - 1 = 1, so
            // only div stays. An end tag without a match changes nothing.
            open.resize(open.size() - static_cast<size_t>(it - open.rbegin()) - 1);
            continue;
        }
        // Counted before the checks below, so void, self-closing and raw text elements count as
        // well.
        if (++elements > limits.elements) return tooMuch(static_cast<size_t>(elements), limits.elements, "elements");
        if (isOneOf(name, kRawText)) {
            const size_t end = html.find("</" + name, i);
            if (end == std::string::npos) break;
            // The next round reads this end tag, which matches nothing because raw text elements
            // are never pushed.
            i = end;
            continue;
        }
        if (selfClosing || isOneOf(name, kVoid)) continue;
        endImplied(open, name);
        open.push_back(name);
        // Counted after the push, so the outermost table is 1 and a table in one of its cells is
        // 2, beyond the default of 1.
        const auto tables = static_cast<int>(std::count(open.begin(), open.end(), "table"));
        if (tables > limits.tableDepth)
            return tooMuch(static_cast<size_t>(tables), limits.tableDepth, "tables within tables");
        if (static_cast<int>(open.size()) > limits.depth)
            return tooMuch(open.size(), limits.depth, "elements deep");
    }
    return std::nullopt;
}

}  // namespace pk
