#pragma once
// The one app-wide back-key listener. Each screen replaces its callback as it comes and goes;
// a release of the back key always counts as handled, so the platform never leaves the app.
#include <functional>

namespace game {

class AndroidBackKey {
public:
    ~AndroidBackKey();

    std::function<void()> callback;

    // Registers the key listener (once).
    void start();
    void setCallback(std::function<void()> fn) { callback = std::move(fn); }

private:
    int listener_ = 0;
};

}  // namespace game
