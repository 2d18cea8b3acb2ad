#pragma once
// Hands web and mail addresses to the desktop, and learns which of them nothing took. On a Linux
// desktop the opener program (xdg-open) runs as a child process that is watched, never waited
// for: its exit status is the only word on whether a browser or mail program took the address,
// since SDL_OpenURL reports success as soon as the process has started. Elsewhere SDL_OpenURL's
// own answer is all there is.
#include <string>
#include <sys/types.h>
#include <vector>

namespace pk {

class LinkOpener {
public:
    explicit LinkOpener(std::string program = "xdg-open");
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // False when the address could not even be handed over.
    bool open(const std::string& address);
    // The addresses whose opener has failed since the last call, each once. An opener still
    // running (a browser it started in the foreground) is neither a success nor a failure yet.
    std::vector<std::string> takeFailures();
    // Openers started and not yet seen to end.
    size_t running() const { return pending_.size(); }

private:
    struct Pending {
        pid_t pid;
        std::string address;
    };
    std::string program_;
    std::vector<Pending> pending_;
};

}  // namespace pk
