// Sounds decoded ahead on worker threads load like sounds decoded on demand, broken ones included.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio.h"
#include "tone_mp3.h"

namespace pk {
namespace {

// Writes tone files and one broken file to a temporary folder, prefetches its subfolder, then
// loads five paths in one call and checks their ids, lengths and log lines. The folder is declared
// before the audio object, so it is removed after that object is gone.
TEST(AudioPrefetch, PrefetchedSoundsLoadAsTheyWouldOnDemand) {
    const testing::TempFolder folder("pk-audio-prefetch");
    std::filesystem::create_directories(folder.file("sfx"));
    testing::writeBytes(folder.file("sfx/one.mp3"), testing::encodeToneMp3(1.0));
    testing::writeBytes(folder.file("sfx/three.mp3"), testing::encodeToneMp3(3.0, 2));
    testing::writeBytes(folder.file("sfx/broken.mp3"), {'n', 'o', 't', ' ', 'm', 'p', '3'});
    testing::writeBytes(folder.file("sfx/unused.mp3"), testing::encodeToneMp3(1.0));
    testing::writeBytes(folder.file("elsewhere.mp3"), testing::encodeToneMp3(3.0));

    // The log callback holds a reference to this vector. Locals are destroyed in reverse order, so
    // the vector has to come before the audio object to outlive it.
    std::vector<std::string> lines;
    Audio audio{AudioOptions{true, [&](const std::string& line) { lines.push_back(line); }}};
    audio.prefetchFolder(folder.file("sfx"));
    // A file named twice, one never prefetched, and one the folder holds but nobody loads.
    const std::vector<std::string> paths = {folder.file("sfx/one.mp3"), folder.file("sfx/three.mp3"),
                                            folder.file("sfx/broken.mp3"), folder.file("sfx/one.mp3"),
                                            folder.file("elsewhere.mp3")};
    const std::vector<SoundId> ids = audio.loadSounds(paths);
    ASSERT_EQ(ids.size(), paths.size());
    // Milliseconds in the order of the paths; 0 marks the file that must get no sound.
    const double expected[] = {1000, 3000, 0, 1000, 3000};
    for (size_t i = 0; i < ids.size(); ++i) {
        if (expected[i] == 0) {
            EXPECT_EQ(ids[i], SoundId::none);
        } else {
            ASSERT_NE(ids[i], SoundId::none) << paths[i];
            EXPECT_NEAR(audio.durationMs(ids[i]), expected[i], 1) << paths[i];
        }
    }
    // The broken file is met by both the prefetch and the load, yet must give a single line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.mp3"), std::string::npos) << lines[0];
    // Ids handed out earlier must still play once the prefetched data is dropped.
    audio.dropPrefetched();
    EXPECT_EQ(audio.play(ids[0], PlayOptions{.channel = 1}), 1);
}

}  // namespace
}  // namespace pk
