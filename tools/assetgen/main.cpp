// assetgen --src ASSETS --out RESOURCES [--jobs N] [--contact-sheet FILE]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "contact_sheet.h"
#include "music.h"
#include "pipeline.h"

namespace {

// Returns 2 so that a wrong command line can be told apart from a failed build, which exits with
// 1.
int usage() {
    std::fprintf(stderr, "usage: assetgen --src ASSETS --out RESOURCES [--jobs N] [--contact-sheet FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace assetgen;
    fs::path src, out, contactSheet;
    // hardware_concurrency() may return 0 when the count is unknown; at least one thread is
    // needed.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value matches no branch below and ends in usage().
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--src") && hasValue) src = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && hasValue) out = argv[++i];
        else if (!std::strcmp(argv[i], "--contact-sheet") && hasValue) contactSheet = argv[++i];
        else if (!std::strcmp(argv[i], "--jobs") && hasValue) threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else return usage();
    }
    if (src.empty() || out.empty()) return usage();

    const auto started = std::chrono::steady_clock::now();
    quietSynthLogs();
    try {
        const std::vector<Job> jobs = discoverJobs(src);
        // Hashing the running executable changes the id whenever the program itself changes, even
        // if the version string stays the same.
        const std::string generatorId =
            std::string(kGeneratorVersion) + " " + hexHash(hashBytes(readFile("/proc/self/exe")));
        const RunReport report = runJobs(jobs, out, threads, generatorId);
        for (const std::string& e : report.errors) std::fprintf(stderr, "assetgen: error: %s\n", e.c_str());
        if (!report.errors.empty()) return 1;
        // Reached when no job failed, since the sheet reads the finished outputs.
        if (!contactSheet.empty()) writeContactSheet(jobs, out, contactSheet);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("assetgen: %d built, %d up to date in %.1f s\n", report.built, report.upToDate, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
