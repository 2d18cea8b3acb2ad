#pragma once
// One running game per user on a desktop. The first start holds a lock in the user's runtime
// folder and listens on a socket beside it; a later start finds the lock taken, asks the first
// to raise its window and leaves. The lock is the kernel's (flock), so a crashed game leaves
// nothing that stops the next start: its socket file is simply replaced.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace pk {

class SingleInstance {
public:
    enum class Claim {
        first,        // this process runs the game; later starts are passed to onRaise
        raisedOther,  // another one runs and was asked to raise its window
        unavailable,  // no usable runtime folder, or the socket failed: run without the check
    };

    // folder: the user's runtime folder ($XDG_RUNTIME_DIR); name: the file names' stem.
    SingleInstance(std::string folder, std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // onRaise runs on a listening thread of its own for every later start: hand it over to the
    // game thread (an SDL event does).
    Claim claim(std::function<void()> onRaise);
    // Why the claim was unavailable, for one console line.
    const std::string& problem() const { return problem_; }

private:
    bool askRunningOne();
    void listen();

    std::string lockPath_, socketPath_, problem_;
    int lockFd_ = -1, listenFd_ = -1;
    std::function<void()> onRaise_;
    std::atomic<bool> stopping_{false};
    std::thread listener_;
};

// The user's runtime folder from XDG_RUNTIME_DIR; empty when unset, relative or not a folder.
std::string userRuntimeFolder();

}  // namespace pk
