// Finds what to generate under the source folder, runs it on a thread pool, and skips outputs
// whose sources and generator are unchanged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util.h"

namespace assetgen {

// Names the output formats; the generator's own binary is hashed in too (see main), so a
// rebuilt generator regenerates everything without anyone remembering to bump this.
inline constexpr const char* kGeneratorVersion = "assetgen 1";
inline constexpr const char* kStampFile = ".assetgen-stamps";

enum class JobKind { Track, Effect, Sheet, BitmapFont, Image, Copy };

struct Job {
    JobKind kind;
    fs::path source;                 // the file or sheet folder it is made from
    std::vector<fs::path> inputs;    // every file whose bytes decide the output
    std::vector<fs::path> outputs;   // relative to the output folder
    std::function<void(const fs::path& out)> run;
};

std::vector<Job> discoverJobs(const fs::path& sourceRoot);

struct RunReport {
    int built = 0, upToDate = 0;
    std::vector<std::string> errors;
};

// `generatorId` identifies the generator build; a change invalidates every stamp.
RunReport runJobs(const std::vector<Job>& jobs, const fs::path& outRoot, unsigned threads,
                  const std::string& generatorId);

}  // namespace assetgen
