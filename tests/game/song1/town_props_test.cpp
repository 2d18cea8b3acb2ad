// Taps on the town's props, with the town held still so that each prop stands in view.
#include <gtest/gtest.h>

#include "engine/anim/transitions.h"
#include "engine/runtime/runtime.h"
#include "game/song1/busSceneObj.h"
#include "tests/support/test_app.h"

namespace {

using testing_support::TestApp;

class TownProps : public ::testing::Test {
protected:
    void SetUp() override {
        app.bootToMenu();
        app.rt().scenes().gotoScene("song1Scene");
        app.advance(1100);
        auto world = std::dynamic_pointer_cast<game::BusWorld>(app.find("busWorld"));
        ASSERT_TRUE(world);
        for (int i = 0; i < 40 * 60 && world->_isPlaying; ++i) app.rt().step();
        app.advance(600);  // the stopped motion has taken over
    }

    // Holds the town so the prop standing at `direction` shows up-left of the bus.
    void bringIntoView(float direction) {
        auto disc = app.find("disc");
        app.rt().transitions().cancelTarget(disc.get());
        disc->rotation = 330 - direction;
        app.rt().step();
    }

    void tapOn(const std::string& name) {
        const auto o = app.find(name);
        ASSERT_TRUE(o) << name;
        const pk::Bounds b = o->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }

    TestApp app;
};

TEST_F(TownProps, TrafficLightCyclesAndStaysTappableWhileRedIsDark) {
    bringIntoView(245);
    ASSERT_TRUE(app.find("traffic") && app.find("stoplight-yellow") && app.find("stoplight-green"));
    const auto red = app.find("traffic"), yellow = app.find("stoplight-yellow"), green = app.find("stoplight-green");
    const float cycle[][3] = {{0.01f, 1, 0}, {0.01f, 0, 1}, {1, 0, 0}, {0.01f, 1, 0}};
    for (const auto& expected : cycle) {
        tapOn("traffic");
        EXPECT_FLOAT_EQ(red->alpha, expected[0]);
        EXPECT_FLOAT_EQ(yellow->alpha, expected[1]);
        EXPECT_FLOAT_EQ(green->alpha, expected[2]);
    }
}

TEST_F(TownProps, LeafyTreeDropsOnTheFirstThreeShakesAndGrowsBackAfter20s) {
    bringIntoView(0);
    const auto disc = std::static_pointer_cast<pk::Group>(app.find("disc"));
    std::vector<std::shared_ptr<pk::DisplayObject>> leaves;
    for (const auto& o : disc->children())
        if (o->name == "tree-leaf" && leaves.size() < 6) leaves.push_back(o);
    ASSERT_EQ(leaves.size(), 6u);
    std::vector<pk::Point> built;
    for (const auto& l : leaves) built.push_back({l->x, l->y});
    const auto fallen = [&] {
        int n = 0;
        for (size_t i = 0; i < leaves.size(); ++i) n += leaves[i]->y > built[i].y + 100;
        return n;
    };

    const int expected[] = {3, 5, 6, 6};
    for (const int leavesDown : expected) {
        tapOn("tree1");
        app.advance(1600);
        EXPECT_EQ(fallen(), leavesDown);
    }
    // The last shake ended 1200 ms ago; the leaves come back 20 s after it.
    app.advance(18700);
    EXPECT_EQ(fallen(), 6);
    app.advance(200);
    EXPECT_EQ(fallen(), 0);
    EXPECT_FLOAT_EQ(leaves[0]->x, built[0].x);
}

TEST_F(TownProps, BankStacksEightBagsAtMostAndClearsThem20sAfterTheLast) {
    bringIntoView(193);
    const auto disc = std::static_pointer_cast<pk::Group>(app.find("disc"));
    const auto bags = [&] {
        int n = 0;
        for (const auto& o : disc->children()) n += o->name == "bank-moneybag";
        return n;
    };
    const auto linesBefore = app.console();
    for (int i = 0; i < 8; ++i) {
        tapOn("bank");
        app.advance(500);
    }
    EXPECT_EQ(bags(), 8);
    app.advance(10000);
    tapOn("bank");  // the ninth does nothing, and keeps the reset where it was
    EXPECT_EQ(bags(), 8);
    app.advance(9600);
    EXPECT_EQ(bags(), 0);
    // Clearing the bags is play, not a fault: the console stays quiet.
    EXPECT_EQ(app.console(), linesBefore);
}

}  // namespace
