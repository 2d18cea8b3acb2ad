/*
 * Lets one running game per folder and name hold a file lock, while later starts ask it to come
 * forward. claim either takes the lock and starts a thread that listens on a Unix socket, or finds
 * it taken and sends a request there through askRunningOne. The holder's thread runs the callback
 * and replies. The destructor stops the thread before it gives up the socket and the lock.
 */
#include "engine/native/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pk {

namespace {

constexpr char kRequest[] = "raise\n";
constexpr int kReplyWaitMs = 2000;
// A first start may hold the lock a moment before its socket listens.
constexpr int kConnectTries = 40;
// 40 tries with 50 ms pauses wait about 2 seconds in total.
constexpr int kConnectPauseMs = 50;

bool fillAddress(sockaddr_un& address, const std::string& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Uses >= because the terminating zero must fit as well.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

// Returns an empty string when the variable is unset, not absolute or not a directory; claim then
// reports unavailable.
std::string userRuntimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!dir || dir[0] != '/' || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return dir;
}

SingleInstance::SingleInstance(std::string folder, std::string name)
    : lockPath_(folder.empty() ? "" : folder + "/" + name + ".lock"),
      socketPath_(folder.empty() ? "" : folder + "/" + name + ".socket") {}

SingleInstance::~SingleInstance() {
    stopping_ = true;
    // Wakes the thread blocked in accept4. It is joined before the close, so it never uses a
    // closed descriptor, and the socket file goes while the lock is still held, so a successor's
    // new socket cannot be deleted.
    if (listenFd_ >= 0) shutdown(listenFd_, SHUT_RDWR);
    if (listener_.joinable()) listener_.join();
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_);  // releases the lock
}

SingleInstance::Claim SingleInstance::claim(std::function<void()> onRaise) {
    sockaddr_un address{};
    if (lockPath_.empty() || !fillAddress(address, socketPath_)) {
        problem_ = "no runtime folder (XDG_RUNTIME_DIR) for the single-game lock";
        return Claim::unavailable;
    }
    // O_CLOEXEC keeps the descriptor out of programs the game starts, which would otherwise hold
    // the lock after it exits.
    lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        problem_ = "cannot open " + lockPath_ + ": " + std::strerror(errno);
        return Claim::unavailable;
    }
    // Does not wait. The system drops the lock when its holder dies, so a leftover lock file
    // blocks nobody.
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        close(lockFd_);
        lockFd_ = -1;
        if (askRunningOne()) return Claim::raisedOther;
        problem_ = "another game holds " + lockPath_ + " but does not answer";
        return Claim::unavailable;
    }
    // Ours now: a socket file left by a game that crashed is stale.
    unlink(socketPath_.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        problem_ = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        if (listenFd_ >= 0) close(listenFd_);
        listenFd_ = -1;
        return Claim::first;  // the game runs; only later starts are not caught
    }
    // Set before the thread starts, because the thread reads it without a lock.
    onRaise_ = std::move(onRaise);
    listener_ = std::thread([this] { listen(); });
    return Claim::first;
}

bool SingleInstance::askRunningOne() {
    sockaddr_un address{};
    // The result can be ignored: claim has already checked that this path fits.
    fillAddress(address, socketPath_);
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // The size less one leaves out the string's terminating zero.
            const bool sent = write(fd, kRequest, sizeof kRequest - 1) == static_cast<ssize_t>(sizeof kRequest - 1);
            // The reply says the request was taken; its content does not matter.
            pollfd p{fd, POLLIN, 0};
            char reply[8];
            const bool answered = sent && poll(&p, 1, kReplyWaitMs) == 1 && read(fd, reply, sizeof reply) > 0;
            close(fd);
            return answered;
        }
        close(fd);
        usleep(kConnectPauseMs * 1000);
    }
    return false;
}

// Serves one client at a time, so a silent one delays the others by up to 2 seconds.
void SingleInstance::listen() {
    while (!stopping_) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // shut down
        }
        // One short line; a client that sends nothing is dropped after a moment.
        pollfd p{fd, POLLIN, 0};
        // Zero-filled and read one byte short, so the text always ends in a zero.
        char request[16] = {};
        if (poll(&p, 1, kReplyWaitMs) == 1 && read(fd, request, sizeof request - 1) > 0 &&
            std::strncmp(request, kRequest, sizeof kRequest - 1) == 0) {
            // Runs on the listener thread and before the reply, so a callback slower than 2
            // seconds makes the asking game give up.
            if (onRaise_) onRaise_();
            [[maybe_unused]] const ssize_t n = write(fd, "ok\n", 3);
        }
        close(fd);
    }
}

}  // namespace pk
