// Links handed to the desktop's opener program: the address arrives as one argument, and an
// opener that fails or cannot be found is reported, once, so the game can say so.
#include "engine/core/link_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pk {
namespace {

namespace fs = std::filesystem;

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // An opener that writes its arguments one a line, then exits with the status it is named for.
        for (int status : {0, 3}) {
            const fs::path script = dir_ / ("opener-" + std::to_string(status));
            std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << (dir_ / "args").string()
                                  << "\nexit " << status << "\n";
            fs::permissions(script, fs::perms::owner_all);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every failure the opener reports until its programs have ended (real processes: the test
    // waits for them, ten seconds at most).
    static std::vector<std::string> failuresOnceDone(LinkOpener& opener) {
        std::vector<std::string> all;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (auto& f : opener.takeFailures()) all.push_back(f);
        } while (opener.running() > 0 && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(opener.running(), 0u);
        return all;
    }
    std::string program(const std::string& name) const { return (dir_ / name).string(); }
    std::string args() const {
        std::ifstream in(dir_ / "args");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_ = fs::temp_directory_path() / ("pk-link-opener-" + std::to_string(getpid()));
};

TEST_F(LinkOpenerTest, TheAddressIsOneArgumentAndASuccessIsNoFailure) {
    LinkOpener opener(program("opener-0"));
    const std::string address = "mailto:a@b.org?subject=Hello%20there;$(rm -rf ~) \"quoted\"";
    ASSERT_TRUE(opener.open(address));
    EXPECT_TRUE(failuresOnceDone(opener).empty());
    EXPECT_EQ(args(), address + "\n") << "no shell saw it";
}

TEST_F(LinkOpenerTest, AFailingOrMissingOpenerIsReportedOnce) {
    LinkOpener failing(program("opener-3"));
    ASSERT_TRUE(failing.open("https://example.org/a"));
    EXPECT_EQ(failuresOnceDone(failing), std::vector<std::string>{"https://example.org/a"});
    EXPECT_TRUE(failing.takeFailures().empty()) << "once";

    LinkOpener missing(program("no-such-opener"));
    EXPECT_FALSE(missing.open("https://example.org/b"));
    EXPECT_TRUE(missing.takeFailures().empty()) << "a failed start is the caller's to report";
}

}  // namespace
}  // namespace pk
