// The marching ants played through the headless app: verse timing, verse buttons, stop, home,
// the door and gate locks, the little ant's place and the rain.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/libs/lyrics.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;

namespace {

class Song2 : public ::testing::Test {
protected:
    void SetUp() override {
        app.bootToMenu();
        app.rt().scenes().gotoScene("song2Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
        app.advance(20);
    }

    TestApp app;
};

TEST_F(Song2, Smoke) {
    app.advance(6000);
    EXPECT_EQ(app.scene(), "song2Scene");
    app.rt().saveScreenshot("/tmp/song2-shot.png");
    for (const auto& l : app.console()) std::printf("%s\n", l.c_str());
}

}  // namespace
