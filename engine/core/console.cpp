/*
 * Appends each line to a bounded list, dropping the oldest once kMaxLines is passed, and searches
 * the kept lines for a fragment.
 */
#include "engine/core/console.h"

#include <cstdio>

namespace pk {

void Console::log(const std::string& line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(line);
    if (lines_.size() > kMaxLines) lines_.pop_front();
}

bool Console::contains(const std::string& fragment) const {
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace pk
