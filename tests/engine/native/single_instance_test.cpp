// One game per user: a later start reaches the first and asks it to raise its window; a game
// that died without cleaning up leaves nothing in the way of the next start.
#include "engine/native/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace pk {

namespace {

struct Folder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pk-single-" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(dir); }
    ~Folder() { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST(SingleInstance, ALaterStartAsksTheFirstToRaiseAndACrashLeavesNoStaleLock) {
    Folder f;
    std::atomic<int> raised{0};
    {
        SingleInstance first(f.dir.string(), "game");
        ASSERT_EQ(first.claim([&] { ++raised; }), SingleInstance::Claim::first);
        for (int i = 1; i <= 2; ++i) {
            SingleInstance later(f.dir.string(), "game");
            EXPECT_EQ(later.claim([] {}), SingleInstance::Claim::raisedOther);
            EXPECT_EQ(raised, i) << "answered only once the first has been told";
        }
    }
    // A game that dies leaves its socket file behind but not its lock.
    const pid_t child = fork();
    if (child == 0) {
        SingleInstance crashing(f.dir.string(), "game");
        _exit(crashing.claim([] {}) == SingleInstance::Claim::first ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(f.dir / "game.socket"));
    SingleInstance next(f.dir.string(), "game");
    EXPECT_EQ(next.claim([] {}), SingleInstance::Claim::first);
    SingleInstance after(f.dir.string(), "game");
    EXPECT_EQ(after.claim([] {}), SingleInstance::Claim::raisedOther);
}

TEST(SingleInstance, WithoutARuntimeFolderTheGameRunsUnchecked) {
    SingleInstance none("", "game");
    EXPECT_EQ(none.claim([] {}), SingleInstance::Claim::unavailable);
    EXPECT_FALSE(none.problem().empty());
}

}  // namespace pk
