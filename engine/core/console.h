#pragma once
// The app's console: every line the app writes for developers and QA goes here. Lines are
// echoed to stderr and kept (bounded) so that tests and the headless runner's dump can read them.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pk {

class Console {
public:
    void log(const std::string& line);
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }
    bool contains(const std::string& fragment) const;
    void setEcho(bool echo) { echo_ = echo; }

private:
    static constexpr size_t kMaxLines = 2000;
    std::deque<std::string> lines_;
    bool echo_ = true;
};

}  // namespace pk
