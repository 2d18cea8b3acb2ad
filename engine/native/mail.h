#pragma once
// The platform's e-mail window, opened through a mailto: address.
#include <string>

#include "engine/native/links.h"

namespace pk {

// Every byte but the unreserved characters (A-Z a-z 0-9 - . _ ~) as %XX, so any text, a device
// model with "&", "?", "#", line breaks or non-ASCII letters included, stays one field.
std::string percentEncode(const std::string& text);

// "mailto:<to>?subject=<encoded subject>"; the address keeps its "@" and nothing else unusual.
std::string mailtoAddress(const std::string& to, const std::string& subject);

// Opens the e-mail window addressed to `to` with the subject filled in.
void showMailWindow(const NativeLinks& links, const std::string& to, const std::string& subject);

}  // namespace pk
