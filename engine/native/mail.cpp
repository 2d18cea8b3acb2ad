/*
 * Builds a mailto address from percent-encoded parts and passes it to the platform's opener.
 */
#include "engine/native/mail.h"

namespace pk {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
}  // namespace

std::string percentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes above 127 give table indexes from 0 to 15 instead of negative ones.
    for (const unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: "&" is 0x26, giving "%26".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string mailtoAddress(const std::string& to, const std::string& subject) {
    // The first "@" is the separator and stays literal; a later one becomes "%40".
    const size_t at = to.find('@');
    const std::string recipient = at == std::string::npos ? percentEncode(to)
                                                          : percentEncode(to.substr(0, at)) + "@" + percentEncode(to.substr(at + 1));
    return "mailto:" + recipient + "?subject=" + percentEncode(subject);
}

void showMailWindow(const NativeLinks& links, const std::string& to, const std::string& subject) {
    links.openURL(mailtoAddress(to, subject));
}

}  // namespace pk
