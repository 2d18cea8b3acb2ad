#include "engine/core/link_opener.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#define PK_SPAWN_OPENER 1
#endif

namespace pk {

LinkOpener::LinkOpener(std::string program) : program_(std::move(program)) {}

#ifdef PK_SPAWN_OPENER

bool LinkOpener::open(const std::string& address) {
    // The address is one argument, never seen by a shell.
    std::string program = program_, argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    pending_.push_back({pid, address});
    return true;
}

std::vector<std::string> LinkOpener::takeFailures() {
    std::vector<std::string> failed;
    for (auto it = pending_.begin(); it != pending_.end();) {
        int status = 0;
        const pid_t done = waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        // No status to read (the child was reaped elsewhere) says nothing either way; an exit
        // other than 0 (127: the program could not be started) or a signal is a failure.
        if (done > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) failed.push_back(it->address);
        it = pending_.erase(it);
    }
    return failed;
}

#else

bool LinkOpener::open(const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; }

std::vector<std::string> LinkOpener::takeFailures() { return {}; }

#endif

}  // namespace pk
