// The marching ants played through the headless app: verse timing, verse buttons, stop, leaving,
// the door and gate locks, the little ant's place and the rain.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/display/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene_manager.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/text/bitmap_font.h"
#include "game/globals.h"
#include "game/libs/lyrics.h"
#include "game/song2/ant.h"
#include "game/song2/verseButton.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;

namespace {

// The stage drawn once more, as the bytes of the frame read back.
std::vector<Uint8> drawnFrame(TestApp& app) {
    pk::Renderer& renderer = app.rt().renderer();
    renderer.beginFrame();
    app.rt().stage().render(pk::DrawContext{renderer, renderer.contentToPixels(), 1});
    SDL_Surface* s = renderer.readFrame();
    std::vector<Uint8> bytes(static_cast<const Uint8*>(s->pixels), static_cast<const Uint8*>(s->pixels) + s->h * s->pitch);
    SDL_FreeSurface(s);
    return bytes;
}

constexpr double kFrame = pk::Runtime::kFrameMs;
// Recording offsets of the ten verses.
constexpr double kOffsets[] = {4000, 26500, 52800, 79250, 104000, 128200, 154100, 178000, 200000, 224300};
const char* const kNumbers[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN"};

std::string marchingLine(int verse) {
    return std::string("ANTS MARCH ") + kNumbers[verse - 1] + " BY " + kNumbers[verse - 1];
}

class Song2 : public ::testing::Test {
protected:
    void SetUp() override {
        app.bootToMenu();
        // Until the menu has taken the back key, as it has before a child can pick a song.
        app.advance(1500);
        app.rt().scenes().gotoScene("song2Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
        // The song starts once the scene is on screen.
        ASSERT_TRUE(advanceUntil([&] { return app.channel(1).playing; }, 1000));
    }

    std::string lyric() {
        const auto text = game::lyrics::musicText();
        return text ? text->textValue() : "";
    }
    double recording() { return app.channel(1).positionMs; }

    // Frame by frame until pred holds; false if it did not within maxMs.
    bool advanceUntil(const std::function<bool()>& pred, double maxMs) {
        for (double t = 0; t <= maxMs; t += kFrame) {
            if (pred()) return true;
            app.advance(kFrame);
        }
        return pred();
    }

    void tapVerseButton(int n) { app.tap((static_cast<float>(n) + 2) * 64, 30); }
    void tapStop() {
        const auto stop = app.find("stopButton");
        const pk::Bounds b = stop->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    // Whether the channel plays a file whose resource path starts with that of `prefix`.
    bool plays(int channel, const std::string& prefix) {
        const pk::ChannelInfo c = app.channel(channel);
        return c.playing && c.file.rfind(app.rt().resourcePath(prefix), 0) == 0;
    }
    bool thunderPlaying() { return plays(2, "song2/sfx/thunder"); }
    int raindrops() {
        int count = 0;
        std::function<void(const pk::Group&)> walk = [&](const pk::Group& g) {
            for (const auto& child : g.children()) {
                if (child->name == "raindrop") ++count;
                if (auto* sub = dynamic_cast<const pk::Group*>(child.get())) walk(*sub);
            }
        };
        walk(app.rt().stage());
        return count;
    }
    std::shared_ptr<pk::Image> image(const std::string& name) { return std::dynamic_pointer_cast<pk::Image>(app.find(name)); }
    // Whether the effect of that name plays on any channel.
    bool effectPlaying(const std::string& name) {
        for (int c = 1; c <= pk::Audio::kChannels; ++c)
            if (plays(c, "song2/sfx/" + name)) return true;
        return false;
    }

    TestApp app;
};

// Played through, every verse shows its lines at its place in the recording, the thunder comes
// 18500 ms after each verse's start, and the stopped look comes without cutting the song off.
TEST_F(Song2, PlayedThroughEveryVerseKeepsItsTimeInTheRecording) {
    for (int verse = 1; verse <= 10; ++verse) {
        SCOPED_TRACE("verse " + std::to_string(verse));
        const double expectedLine = verse == 1 ? 4000 : kOffsets[verse - 1] - 200;
        ASSERT_TRUE(advanceUntil([&] { return lyric() == marchingLine(verse); }, 30000));
        EXPECT_NEAR(recording(), expectedLine, 2 * kFrame);

        const auto current = std::dynamic_pointer_cast<game::song2::VerseButton>(app.find("verseButton" + std::to_string(verse)));
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->look, game::song2::VerseLook::current);
        if (verse > 1) {
            const auto played = std::dynamic_pointer_cast<game::song2::VerseButton>(app.find("verseButton" + std::to_string(verse - 1)));
            EXPECT_EQ(played->look, game::song2::VerseLook::played);
        }

        const double expectedThunder = verse == 1 ? 22500 : kOffsets[verse - 1] + 18300;
        ASSERT_TRUE(advanceUntil([&] { return thunderPlaying(); }, 20000));
        EXPECT_NEAR(recording(), expectedThunder, 2 * kFrame);
    }
    const auto play = app.find("playButton");
    ASSERT_TRUE(advanceUntil([&] { return play->visible; }, 30000));
    EXPECT_NEAR(recording(), kOffsets[9] - 300 + 27000, 2 * kFrame);
    EXPECT_TRUE(app.channel(1).playing) << "the stopped look leaves the recording playing";
    EXPECT_FALSE(app.find("stopButton")->visible);
}

// A verse button mid-verse drops every pending verse and ant timer, seeks the recording and
// starts that verse with no lead-in; the song runs on from there.
TEST_F(Song2, VerseButtonMidVerseSeeksAndCancelsThePendingVerse) {
    ASSERT_TRUE(advanceUntil([&] { return lyric() == marchingLine(2); }, 30000));
    app.advance(5000);
    tapVerseButton(5);
    app.advance(kFrame);
    EXPECT_NEAR(recording(), kOffsets[4], 4 * kFrame);
    EXPECT_FALSE(app.find("playButton")->visible);

    // Every ant is back at the start but the first, which sets off at once.
    const float startX = game::globals().leftX - 105;
    const auto& ants = game::ant::ants();
    ASSERT_EQ(ants.size(), 10u);
    EXPECT_TRUE(ants[0]->helper->x - startX < 5);
    for (size_t i = 1; i < ants.size(); ++i) EXPECT_FLOAT_EQ(ants[i]->helper->x, startX) << "place " << i + 1;

    // Verse 2's thunder (and its move to verse 3) never comes; verse 5's comes from its offset.
    ASSERT_TRUE(advanceUntil([&] { return thunderPlaying(); }, 20000));
    EXPECT_NEAR(recording(), kOffsets[4] + 18500, 2 * kFrame);
    ASSERT_TRUE(advanceUntil([&] { return lyric() == marchingLine(6); }, 10000));
    EXPECT_NEAR(recording(), kOffsets[5], 2 * kFrame);

    // The button of the current verse restarts it.
    tapVerseButton(6);
    app.advance(kFrame);
    EXPECT_NEAR(recording(), kOffsets[5], 4 * kFrame);
}

TEST_F(Song2, LittleAntLeadsEveryVerseAndTheOthersAreShuffled) {
    std::set<std::vector<int>> orders;
    for (int verse = 2; verse <= 10; ++verse) {
        tapVerseButton(verse);
        app.advance(1200);
        const auto& ants = game::ant::ants();
        ASSERT_EQ(ants.size(), 10u);
        EXPECT_TRUE(ants[0]->isLittleAnt) << "verse " << verse;
        std::vector<int> order;
        for (size_t i = 0; i < ants.size(); ++i) {
            EXPECT_EQ(ants[i]->id, static_cast<int>(i) + 1);
            order.push_back(std::stoi(ants[i]->sounds[0]));  // the voice set names the costume
        }
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 5u) << "the order behind the little ant changes from verse to verse";
}

// Each ant's hop into the anthill names its place in line, whatever its costume.
TEST_F(Song2, HopSoundsCountThePlacesInLine) {
    tapVerseButton(2);
    ASSERT_TRUE(advanceUntil([&] { return effectPlaying("hop1.mp3"); }, 20000));
    EXPECT_FALSE(effectPlaying("hop2.mp3"));
    ASSERT_TRUE(advanceUntil([&] { return effectPlaying("hop2.mp3"); }, 3000));
    EXPECT_FALSE(advanceUntil([&] { return effectPlaying("hop3.mp3"); }, 5000)) << "verse 2 has two ants";
}

// A stop ends the verse but leaves the weather: rain, the cloud's drift and the wind.
TEST_F(Song2, StopKeepsRainCloudAndWindAndFreesTheDoorAndGate) {
    tapVerseButton(4);  // locks the door
    app.advance(500);
    app.tap(950, 100);  // the tree: wind
    app.advance(1000);
    ASSERT_TRUE(app.channel(4).playing);

    tapStop();
    app.advance(kFrame);
    EXPECT_FALSE(app.channel(1).playing);
    EXPECT_TRUE(app.find("playButton")->visible);
    EXPECT_EQ(lyric(), "");

    const auto cloud = app.find("cloud");
    const float cloudX = cloud->x, cloudY = cloud->y;
    app.advance(3000);
    EXPECT_TRUE(app.channel(4).playing);
    EXPECT_GT(raindrops(), 0);
    EXPECT_TRUE(cloud->x != cloudX || cloud->y != cloudY);

    // The ten ants stand in a slanting line, the first nearest the anthill and lowest.
    const auto& ants = game::ant::ants();
    for (size_t i = 1; i < ants.size(); ++i) {
        EXPECT_LT(ants[i]->helper->x, ants[i - 1]->helper->x);
        EXPECT_LT(ants[i]->helper->y, ants[i - 1]->helper->y);
    }

    // The door is no longer locked: a tap shuts it with its sound.
    app.tap(258, 230);
    app.advance(500);
    EXPECT_FLOAT_EQ(image("door")->corners[4], 0);
    EXPECT_TRUE(plays(3, "song2/sfx/doorclose"));
}

// From the stopped look a verse button starts the song at its verse, and the play button always
// starts from the beginning with the introduction.
TEST_F(Song2, FromStoppedVerseButtonOrPlayStartsTheSongAgain) {
    app.advance(3000);
    tapStop();
    tapVerseButton(7);
    app.advance(kFrame);
    EXPECT_NEAR(recording(), kOffsets[6], 4 * kFrame);
    EXPECT_FALSE(app.find("playButton")->visible);
    EXPECT_TRUE(app.find("stopButton")->visible);

    tapStop();
    const auto play = app.find("playButton");
    const pk::Bounds b = play->contentBounds();
    app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_LT(recording(), 100);
    ASSERT_TRUE(advanceUntil([&] { return lyric() == marchingLine(1); }, 5000));
    // A press starts the recording mid-frame, so the line may come up to a frame later still.
    EXPECT_NEAR(recording(), 4000, 3 * kFrame);
}

TEST_F(Song2, DoorAndGateAreLockedUntilTheLittleAntShutsThem) {
    const auto door = image("door");
    tapVerseButton(4);
    app.advance(1000);
    app.tap(258, 230);
    app.advance(500);
    EXPECT_FLOAT_EQ(door->corners[4], -22) << "a locked door ignores taps";
    EXPECT_FALSE(app.channel(3).playing);
    // The little ant shuts it 9500 ms into the verse, with the door's sound.
    ASSERT_TRUE(advanceUntil([&] { return app.channel(3).playing; }, 10000));
    EXPECT_TRUE(plays(3, "song2/sfx/doorclose"));
    app.advance(500);
    EXPECT_FLOAT_EQ(door->corners[4], 0);
    app.tap(258, 230);
    app.advance(500);
    EXPECT_FLOAT_EQ(door->corners[4], -22) << "after the ant, taps open it again";

    const auto gate = image("gateshut");
    tapVerseButton(8);
    app.advance(600);
    EXPECT_FLOAT_EQ(gate->alpha, 0) << "verse 8 opens the gate";
    EXPECT_FALSE(app.channel(3).playing) << "silently";
    app.tap(655, 250);
    app.advance(600);
    EXPECT_FLOAT_EQ(gate->alpha, 0) << "a locked gate ignores taps";
    ASSERT_TRUE(advanceUntil([&] { return app.channel(3).playing; }, 12000));
    EXPECT_TRUE(plays(3, "song2/sfx/gateclose"));

    // Jumping away from verse 8 frees the gate at once.
    tapVerseButton(8);
    app.advance(600);
    tapVerseButton(9);
    app.advance(100);
    app.tap(655, 250);
    app.advance(600);
    EXPECT_FLOAT_EQ(gate->alpha, 1);
}

// Each piece of scenery answers a tap with its sound and its move, and comes back to rest.
TEST_F(Song2, SceneryAnswersTaps) {
    const auto bush = app.find("bush1");
    app.tap(116, 340);
    EXPECT_TRUE(effectPlaying("boing"));
    EXPECT_LT(bush->y, 352.5f);
    app.advance(2200);
    EXPECT_FLOAT_EQ(bush->y, 352.5f) << "the bush lands where it started, height-wise";

    const auto stick = app.find("stick1");
    app.tap(552, 463);
    EXPECT_TRUE(effectPlaying("sticks"));
    EXPECT_NE(stick->rotation, 0);
    app.advance(1200);
    EXPECT_FLOAT_EQ(stick->rotation, 0);

    app.tap(864, 569);
    EXPECT_TRUE(effectPlaying("peek"));
    const pk::TrackEntry* peek = game::ant::peekingAnt()->helper->state->current(0);
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ(peek->name(), "lookaround");

    app.tap(100, 615);
    EXPECT_TRUE(effectPlaying("fish"));
    EXPECT_NE(app.find("fish"), nullptr);
    app.advance(2100);
    EXPECT_EQ(app.find("fish"), nullptr) << "the fish is gone after its leap";

    // Each cloud tap sets the flash anew rather than adding to it.
    const auto flash = app.find("flash");
    for (int i = 0; i < 2; ++i) {
        const auto cloud = app.find("cloud");
        app.tap(cloud->x - 60, cloud->y + 40);  // below the verse buttons
        EXPECT_TRUE(thunderPlaying());
        EXPECT_GE(flash->alpha, 0.5f - 4 * 0.015f);
        EXPECT_LE(flash->alpha, 0.85f);
    }
    app.advance(1500);
    EXPECT_EQ(flash->alpha, 0) << "the flash has faded all the way out";
    EXPECT_EQ(app.find("flash2")->alpha, 0);
}

// At 1334 x 750 the bands' edges fall between pixels; 1920 x 1080 draws the larger pictures.
TEST(Song2OnOtherScreens, TheSkyAndTheFlashBehindTheGardenAreDrawnOnlyWhereTheGardenLetsThemThrough) {
    for (const auto& [width, height] : {std::pair{1334, 750}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TestApp app({.width = width, .height = height});
        app.bootToMenu();
        app.advance(1500);
        app.rt().scenes().gotoScene("song2Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
        app.advance(1500);
        const auto cloud = app.find("cloud");
        app.tap(cloud->x - 60, cloud->y + 40);
        const auto flash = app.find("flash"), sky = app.find("bgSky");
        ASSERT_GT(flash->alpha, 0.4f);
        ASSERT_GT(flash->drawClips.size(), 1u);
        EXPECT_EQ(flash->drawClips, sky->drawClips);
        // Within the visible width, the bands hold less than 60% of the sky: the house, the hills
        // and the fence hide the rest.
        const game::Globals& g = game::globals();
        const pk::Bounds skyBounds = sky->contentBounds();
        float kept = 0;
        for (const pk::Bounds& band : sky->drawClips) {
            EXPECT_LT(band.yMax, g.bottomY - 200) << "most of the flash is left out";
            kept += band.width() * (std::min(band.yMax, skyBounds.yMax) - band.yMin);
        }
        EXPECT_LT(kept, 0.6f * (g.rightX - g.leftX) * (skyBounds.yMax - g.topY));
        auto frame = [&] { return drawnFrame(app); };
        frame();  // the still pictures are copied in the frame after their first (within a level of 255)
        const std::vector<Uint8> clipped = frame();
        flash->drawClips.clear();
        sky->drawClips.clear();
        EXPECT_TRUE(frame() == clipped) << "the garden hides everything left out";
    }
}

// The bands follow the screen: after each of several changes of size what is drawn is what would
// be drawn without them (bands kept from the first size left the sky black beside the old width).
TEST(Song2OnOtherScreens, TheSkyAndTheFlashFollowEveryChangeOfSize) {
    TestApp app;
    app.bootToMenu();
    app.advance(1500);
    app.rt().scenes().gotoScene("song2Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
    app.advance(1500);
    auto frame = [&] { return drawnFrame(app); };
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{2400, 1080}, std::pair{1334, 750}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        app.rt().resize(width, height);
        app.advance(100);
        const auto cloud = app.find("cloud");
        app.tap(cloud->x - 60, cloud->y + 40);
        const auto flash = app.find("flash"), sky = app.find("bgSky");
        ASSERT_GT(flash->alpha, 0.4f);
        const std::vector<pk::Bounds> bands = sky->drawClips;
        ASSERT_GT(bands.size(), 1u);
        const game::Globals& g = game::globals();
        EXPECT_FLOAT_EQ(bands.front().xMin, g.leftX);
        EXPECT_FLOAT_EQ(bands.back().xMax, g.rightX);
        frame();
        const std::vector<Uint8> clipped = frame();
        flash->drawClips.clear();
        sky->drawClips.clear();
        EXPECT_TRUE(frame() == clipped) << "the garden hides everything left out";
        flash->drawClips = sky->drawClips = bands;
    }
}

TEST_F(Song2, TappedAntReactsOnceAndIsTouchableAgain) {
    app.advance(6000);  // the little ant is on its way
    auto& little = *game::ant::ants()[0];
    const pk::Bounds b = little.helper->group().contentBounds();
    app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_FALSE(little.canTouch);
    bool voice = false;
    for (int m = 1; m <= 8; ++m) voice = voice || effectPlaying("1-" + std::to_string(m));
    EXPECT_TRUE(voice) << "the little ant speaks with its own voice";
    app.advance(850);
    EXPECT_TRUE(little.canTouch);
    EXPECT_TRUE(little.isWalking);
}

// In verse 6 the little ant takes stick 2 from the ground; the next verse gives it back.
TEST_F(Song2, PickedUpStickReturnsWithTheNextVerse) {
    const auto stick = app.find("stick2");
    auto held = [] {
        const pk::Slot* watch = game::ant::ants()[0]->helper->skeleton->findSlot("watch");
        return watch && watch->attachment && watch->attachment->name == "stick2";
    };
    tapVerseButton(6);
    ASSERT_TRUE(advanceUntil([&] { return !stick->visible; }, 12000));
    EXPECT_TRUE(held());
    tapVerseButton(7);
    EXPECT_TRUE(stick->visible);
    EXPECT_FALSE(held());
}

// About four big drops and two small ones a second, each removed at the end of its fall.
TEST_F(Song2, RainStaysWithinItsBounds) {
    int most = 0;
    double total = 0;
    const int samples = 120;
    app.advance(5000);
    for (int i = 0; i < samples; ++i) {
        app.advance(500);
        const int n = raindrops();
        most = std::max(most, n);
        total += n;
    }
    EXPECT_LE(most, 28);
    EXPECT_GT(total / samples, 12);
    EXPECT_LT(total / samples, 24);
}

// The back key leaves exactly as the home button does: everything silenced and stopped, the
// scene removed with every picture its particles showed, and a later visit starts afresh.
TEST_F(Song2, BackKeyLeavesCleanlyAndTheNextVisitStartsAfresh) {
    app.advance(8000);
    app.tap(950, 100);  // wind on channel 4
    app.advance(500);
    std::vector<std::weak_ptr<pk::Texture>> particlePictures;
    for (const char* name : {"drops1.png", "lightning1.png", "wind.png", "world.png"})
        particlePictures.push_back(app.rt().textures().get(std::string("song2/images/") + name));
    app.pressBack();
    app.advance(kFrame);
    for (int c = 1; c <= pk::Audio::kChannels; ++c) EXPECT_FALSE(plays(c, "song2/")) << app.channel(c).file;
    EXPECT_TRUE(app.channel(1).playing) << "the shared scene sound follows the back key";
    EXPECT_EQ(game::lyrics::musicText(), nullptr);
    app.advance(1000);
    EXPECT_EQ(app.scene(), "menuScene");
    EXPECT_EQ(app.rt().scenes().scene("song2Scene"), nullptr);
    EXPECT_EQ(app.find("raindrop"), nullptr);
    EXPECT_TRUE(game::ant::ants().empty());
    for (const auto& picture : particlePictures) EXPECT_TRUE(picture.expired());

    app.rt().scenes().gotoScene("song2Scene", {.effect = pk::SceneEffect::slideLeft, .time = 500});
    ASSERT_TRUE(advanceUntil([&] { return lyric() == marchingLine(1); }, 6000));
    EXPECT_NEAR(recording(), 4000, 2 * kFrame);
    EXPECT_EQ(game::ant::ants().size(), 10u);
    EXPECT_FALSE(app.consoleHas("UNHANDLED"));
}

// On a screen wider than 1137 units the anthill comes in by half the excess.
// Screens wider than the garden picture (20:9 phones and wider): the anthill moves in, and the
// ground runs on to the screen's edges instead of stopping in black strips.
TEST(Song2Screen, VeryWideScreensKeepTheAnthillInAndTheGroundToTheEdges) {
    for (const auto& [width, height] : {std::pair{2400, 1080}, std::pair{2400, 1000}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TestApp app({.width = width, .height = height});
        app.bootToMenu();
        app.rt().scenes().gotoScene("song2Scene");
        app.advance(100);
        const game::Globals& g = game::globals();
        ASSERT_GT(g.physicalWidth, 1385);
        const auto hill = app.find("anthillbot");
        ASSERT_NE(hill, nullptr);
        EXPECT_FLOAT_EQ(hill->x, g.rightX - 99 - (g.physicalWidth - 1137) / 2);

        pk::Renderer& renderer = app.rt().renderer();
        renderer.beginFrame();
        app.rt().stage().render(pk::DrawContext{renderer, renderer.contentToPixels(), 1});
        SDL_Surface* read = renderer.readFrame();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(read);
        int black = 0;
        for (int y = rgba->h / 2; y < rgba->h; ++y)
            for (int x : {0, 1, 2, rgba->w - 3, rgba->w - 2, rgba->w - 1}) {
                const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                if (p[0] + p[1] + p[2] < 60) ++black;
            }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(black, 0) << "pixels of the screen's lower edges left black";
    }
}

}  // namespace
