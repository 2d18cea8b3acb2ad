#pragma once
// The build's resources with some files taken away, for tests of missing resources: a folder of
// links to every resource file but those, removed again when the test ends.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class ResourcesWithout {
public:
    explicit ResourcesWithout(const std::vector<std::string>& missing)
        : dir_(std::filesystem::temp_directory_path() / ("pk-resources-" + std::to_string(getpid()))) {
        namespace fs = std::filesystem;
        const fs::path from = PK_RESOURCES_DIR;
        fs::remove_all(dir_);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
            const fs::path to = dir_ / fs::relative(e.path(), from);
            if (e.is_directory()) {
                fs::create_directories(to);
            } else {
                fs::create_directories(to.parent_path());
                fs::create_symlink(e.path(), to);
            }
        }
        for (const std::string& file : missing) fs::remove(dir_ / file);
    }
    ~ResourcesWithout() { std::filesystem::remove_all(dir_); }
    ResourcesWithout(const ResourcesWithout&) = delete;
    ResourcesWithout& operator=(const ResourcesWithout&) = delete;

    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace testing_support
