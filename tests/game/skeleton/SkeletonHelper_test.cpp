// SkeletonHelper on a small rig: fall-backs and their messages, the per-frame clock, items and
// skins, animation changes with and without a mix, boxes that follow bones and mirror with the
// flags, plain and physics drags, joints and hidden bones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/libs/SkeletonHelper.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/support/scratch_runtime.h"

namespace game {

namespace {

// The rig's files under a headless runtime.
struct RigRuntime : testing_support::ScratchRuntime {
    RigRuntime() : ScratchRuntime("skeleton-helper") {}
    void writeSheet(const std::string& image, const std::vector<std::string>& frames) const {
        skeleton_test::writeSheet(*this, image, frames);
    }
    bool consoleHas(const std::string& fragment) const { return rt->console().contains(fragment); }
};

// Each test gets a fresh runtime with the rig's files already written. Characters are locals of
// the test body, so they are gone before `f` and its runtime are.
class HelperTest : public ::testing::Test {
protected:
    RigRuntime f;

    HelperTest() {
        f.write("rig/character.json", skeleton_test::kRig);
        f.writeSheet("rig/rig.png", skeleton_test::kRigFrames);
    }

    // The common starting point, which tests copy and then change. No skin is set, so a character
    // made from it wears the first one, "red", and the console tells of that choice.
    SkeletonHelperOptions options() const {
        SkeletonHelperOptions o;
        o.skeletonJson = "rig/character.json";
        o.imageSheetName = "rig/rig.png";
        o.sheetDescriptor = "rig/rig.json";
        o.animationName = "wave";
        return o;
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
    // creation therefore still returns null to the caller.
    std::shared_ptr<SkeletonHelper> make(SkeletonHelperOptions o) {
        auto h = SkeletonHelper::create(o);
        EXPECT_TRUE(h);
        return h;
    }

    // Each step moves the game's clock on by a 60th of a second, so 30 frames are half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) f.rt->step();
    }
    // A point well inside a box (its outline is a triangle whose long side crosses the centre).
    static pk::Point inside(const SkeletonBox& box) { return box.localToContent({-3, 1.5f}); }
    // The event is handled within the step, so every call takes one frame, and animation and
    // physics move on by that much too.
    void touch(pk::TouchPhase phase, float x, float y) {
        f.rt->input().queueTouch(1, phase, x, y);
        f.rt->step();
    }
    // Counts lines, not occurrences: a line that has the fragment twice counts once.
    int count(const std::string& fragment) const {
        const auto lines = f.rt->console().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
    std::string lastLine() const { return f.rt->console().lines().back(); }
    // The names come in the order of the group's children, so comparing them checks which images
    // are shown and also their stacking.
    static std::vector<std::string> names(const pk::Group& g) {
        std::vector<std::string> out;
        for (const auto& c : g.children()) out.push_back(c->name);
        return out;
    }
};

}  // namespace

TEST_F(HelperTest, SkinAndAnimationFallBacksSayWhatTheyChose) {
    // Nothing given, unknown names, and valid names. Both of the first two end at "red" and "wave"
    // but with different messages. In the last, the skin is confirmed on the console while the
    // animation is accepted silently.
    const struct {
        std::optional<std::string> skin, animation;
        std::string skinWorn, animationPlayed;
        std::vector<std::string> lines;
    } cases[] = {
        {std::nullopt, std::nullopt, "red", "wave",
         {"No config.skin provided even when skins exist, using the first one available",
          "No params.animation provided, applying the first one: wave"}},
        {"green", "jump", "red", "wave",
         {"skin doesn't exist, using the first one available", "Animation name doesn't exist, applying the first one: wave"}},
        {"blue", "hold", "blue", "hold", {"skin exists: \tblue"}},
    };
    for (const auto& c : cases) {
        SkeletonHelperOptions o = options();
        o.skin = c.skin;
        o.animationName = c.animation;
        // Lines already on the console are skipped by position, so the comparison covers exactly
        // what the creation wrote, in order.
        const size_t before = f.rt->console().lines().size();
        auto h = make(o);
        const auto all = f.rt->console().lines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.lines);
        EXPECT_EQ(h->skeleton->skin()->name, c.skinWorn);
        EXPECT_EQ(h->state->current(0)->name(), c.animationPlayed);
        frames(1);
        EXPECT_TRUE(h->group().find("hat-" + c.skinWorn));
    }
}

TEST_F(HelperTest, OnlyTheDefaultSkinWearsNothingAndSaysNothing) {
    f.write("plain/character.json", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "body"}],
        "skins": {"default": {"s": {"body": {"width": 10, "height": 10}}}}, "animations": {"idle": {}}})");
    f.writeSheet("plain/plain.png", {"body"});
    SkeletonHelperOptions o = options();
    o.skeletonJson = "plain/character.json";
    o.imageSheetName = "plain/plain.png";
    o.sheetDescriptor = "plain/plain.json";
    o.animationName = "idle";
    // This skin does not exist here either, but with nothing except the default to choose from,
    // the fall-back and its message are left out.
    o.skin = "red";
    const size_t before = f.rt->console().lines().size();
    auto h = make(o);
    EXPECT_EQ(f.rt->console().lines().size(), before);
    // No skin counts as worn, yet the body below is found, because attachments of the default skin
    // apply without one.
    EXPECT_EQ(h->skeleton->skin(), nullptr);
    EXPECT_TRUE(h->group().find("body"));
}

TEST_F(HelperTest, BrokenResourcesAreReportedNotShown) {
    SkeletonHelperOptions o = options();
    o.skeletonJson = "rig/none.json";
    // Calls create directly, as make() would count the expected null as a failure.
    EXPECT_EQ(SkeletonHelper::create(o), nullptr);
    EXPECT_TRUE(f.consoleHas("skeleton: cannot read rig/none.json"));

    // A sheet without the hat's frames: the rest is drawn, the missing frame named once.
    f.writeSheet("short/rig.png", {"body", "arm", "glove"});
    o = options();
    o.imageSheetName = "short/rig.png";
    o.sheetDescriptor = "short/rig.json";
    auto h = make(o);
    // Three frames, so that a message repeated on each frame would be counted more than once.
    frames(3);
    EXPECT_EQ(names(h->group()), (std::vector<std::string>{"body", "arm"}));
    EXPECT_EQ(count("no frame \"hat-red\""), 1);
}

TEST_F(HelperTest, ImagesAreSheetFramesAtTheAttachmentsSize) {
    SkeletonHelperOptions o = options();
    o.scale = 0.5f;
    // The raw pointer stays valid because the stage holds the group as its child after the
    // returned pointer is gone.
    pk::Group* parent = pk::newGroup(&f.rt->stage()).get();
    o.displayGroup = parent;
    auto h = make(o);
    EXPECT_EQ(h->group().parent(), parent);
    // The boxes hang on the stage and not in the character's own parent, so their x and y can be
    // compared with touch positions directly.
    EXPECT_EQ(h->imgBoxes->parent(), &f.rt->stage());
    const auto arm = h->group().find("arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->frameName(), "arm");
    // At a scale of 0.5 a width of 5 and a height of 2 stand for an attachment of 10 x 4.
    EXPECT_FLOAT_EQ(arm->width(), 5);
    EXPECT_FLOAT_EQ(arm->height(), 2);
}

TEST_F(HelperTest, PlacementIsCopiedEachAnimationFrameButNotWhileStopped) {
    auto h = make(options());
    // These are set on the helper, not on the display group. A frame of the running animation
    // carries them over.
    h->x = 100, h->y = 200, h->alpha = 0.5f, h->rotation = 30, h->scaleX = 2;
    frames(1);
    EXPECT_FLOAT_EQ(h->group().x, 100);
    EXPECT_FLOAT_EQ(h->group().alpha, 0.5f);
    // The sign turns because display rotation is clockwise and the skeleton's is
    // counter-clockwise. Rotation and scale go to the root bone, while position and alpha go to
    // the group.
    EXPECT_FLOAT_EQ(h->root->rotation, -30);
    EXPECT_FLOAT_EQ(h->root->scaleX, 2);
    h->stopAnimation();
    EXPECT_FALSE(h->animationIsPlaying);
    h->x = 300;
    const float armRotation = h->skeleton->findBone("arm")->rotation;
    frames(10);
    // The 300 set after the stop has not arrived: without the animation's frames nothing copies
    // it.
    EXPECT_FLOAT_EQ(h->group().x, 100);
    EXPECT_FLOAT_EQ(h->skeleton->findBone("arm")->rotation, armRotation);
}

TEST_F(HelperTest, StoppedBeforeItsFirstFrameItStartsFromNothing) {
    auto h = make(options());
    h->stopAnimation();
    frames(30);
    h->playAnimation();
    frames(1);
    // The 30 stopped frames, half a second, must not be made up for. The first frame after the
    // start only sets the clock, and the next one advances the track by a 60th of a second.
    EXPECT_FLOAT_EQ(h->state->current(0)->trackTime, 0);
    EXPECT_NEAR(h->skeleton->findBone("arm")->rotation, 0, 1e-4);
    frames(1);
    EXPECT_NEAR(h->state->current(0)->trackTime, 1 / 60.0, 1e-4);
}

TEST_F(HelperTest, AOneShotEndsItsTrackAndTheNextChangeHasNoMix) {
    SkeletonHelperOptions o = options();
    o.animationName = "drop";
    o.animLoop = false;
    auto h = make(o);
    std::vector<std::string> completed;
    // The track's entry can still be read while this callback runs, which is how the finished
    // animation is named.
    h->state->onComplete = [&](int track, int) { completed.push_back(h->state->current(track)->name()); };
    frames(1);
    EXPECT_FALSE(h->animationCompleted);
    f.rt->advance(600);
    // Exactly one completion: a looping animation could report more, a one-shot must not.
    EXPECT_EQ(completed, std::vector<std::string>{"drop"});
    EXPECT_TRUE(h->animationCompleted);
    // The track has ended and no transition time is given, so there is nothing to blend from: the
    // pair's mix stays 0, and the arm is at its full 90 degrees one frame later.
    h->changeAnimation({.newAnimation = "hold"});
    EXPECT_FLOAT_EQ(h->stateData->getMix("drop", "hold"), 0);
    frames(1);
    EXPECT_NEAR(h->skeleton->findBone("arm")->rotation, 90, 1e-3);
}

TEST_F(HelperTest, AChangeWhilePlayingStoresItsMixForThePair) {
    SkeletonHelperOptions o = options();
    o.animationName = "hold";
    auto h = make(o);
    frames(2);
    h->changeAnimation({.newAnimation = "rest", .transitionTime = 0.5f});
    EXPECT_FLOAT_EQ(h->stateData->getMix("hold", "rest"), 0.5f);
    f.rt->advance(250);  // half the mix, give or take a frame
    // Halfway from 90 to 0 degrees is 45. One frame is a 30th of the half-second mix, or 3
    // degrees, so a tolerance of 4 allows for one frame more or less.
    EXPECT_NEAR(h->skeleton->findBone("arm")->rotation, 45, 4);
    f.rt->advance(500);
    EXPECT_NEAR(h->skeleton->findBone("arm")->rotation, 0, 1e-3);
    // A direct set between the same two later uses the stored duration too.
    h->state->setAnimation(0, "hold", true);
    // The track is set to "hold" first, so that this is the same pair in the same direction; the
    // mix is stored for "hold" to "rest" only.
    h->state->setAnimation(0, "rest", true);
    EXPECT_FLOAT_EQ(h->state->current(0)->mixDuration, 0.5f);

    // With no name the request is refused with an alert.
    h->changeAnimation({});
    EXPECT_EQ(lastLine(), "alert: SkeletonHelper: Pleaes provide a valid animation name");
}

TEST_F(HelperTest, ChangeItemAndItsAlerts) {
    auto h = make(options());
    frames(1);
    // The cases run in this order on one character and build on each other: the glove put on in
    // the fourth is still there in the fifth, where an absent item empties the hat's slot. A
    // refused change leaves what is shown as it was.
    const struct {
        std::optional<std::string> slot, item;
        std::string alert;
        std::vector<std::string> shown;
    } cases[] = {
        {std::nullopt, "glove", "alert: SkeletonHelper: Plese provide a slot name", {"body", "arm", "hat-red"}},
        {"tail", "glove", "alert: SkeletonHelper: Slot named: tail doesn't exist. Please verity", {"body", "arm", "hat-red"}},
        {"arm", "mitten", "alert: SkeletonHelper: Attachment named: mitten doesn't exist. Please verify",
         {"body", "arm", "hat-red"}},
        {"arm", "glove", "", {"body", "glove", "hat-red"}},
        {"hat", std::nullopt, "", {"body", "glove"}},
    };
    for (const auto& c : cases) {
        const size_t before = f.rt->console().lines().size();
        h->changeItem({c.slot, c.item});
        if (c.alert.empty()) EXPECT_EQ(f.rt->console().lines().size(), before);
        else EXPECT_EQ(lastLine(), c.alert);
        frames(1);
        EXPECT_EQ(names(h->group()), c.shown);
    }
    // Changing the skin also undoes the item changes: the glove becomes the arm again, and the
    // emptied hat slot is filled from the new skin.
    h->changeSkin("blue");
    frames(1);
    EXPECT_EQ(names(h->group()), (std::vector<std::string>{"body", "arm", "hat-blue"}));
}

TEST_F(HelperTest, BoxOutlinesMirrorWithTheFlags) {
    // The triangle's right angle, in display terms: which way from the box's centre it lies.
    const struct {
        bool flipX, flipY;
        // Signs for the corner's direction. Unflipped they are 1 and -1, which puts the right
        // angle at (-5, 3) from the centre: left and below, as display y grows downwards. Each
        // flag turns the sign of its own axis.
        float sx, sy;
    } cases[] = {{false, false, 1, -1}, {true, false, -1, -1}, {true, true, -1, 1}, {false, true, 1, 1}};
    for (const auto& c : cases) {
        auto h = make(options());
        // Set before the box is drawn, and no frame runs before the checks, so the outline has to
        // be mirrored when it is made.
        h->flipX = c.flipX, h->flipY = c.flipY;
        auto box = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox"});
        ASSERT_TRUE(box);
        // Corner at (-5 sx, -3 sy) from the centre of the 10 x 6 outline.
        auto at = [&](float dx, float dy) { return box->hitTest(box->contentToLocal({box->x + dx, box->y + dy})); };
        // Unflipped, this tests (-4, 2), just inside the right angle, and the next line (4, -2),
        // beyond the long side. Without the mirroring, the flipped cases would find at least one
        // of the two wrong.
        EXPECT_TRUE(at(-4 * c.sx, -2 * c.sy)) << c.flipX << c.flipY;
        EXPECT_FALSE(at(4 * c.sx, 2 * c.sy)) << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(box->alpha, 0.01f);
    }
}

TEST_F(HelperTest, BoxesFollowTheirBones) {
    SkeletonHelperOptions o = options();
    o.animationName = "hold";
    auto h = make(o);
    h->x = 100, h->y = 200;
    auto first = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox"});
    // A second box on the same bone with the same attachment is a separate object, and both have
    // to follow.
    auto second = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox"});
    EXPECT_TRUE(h->isPolygonPresent);
    frames(3);
    for (const auto& box : {first, second}) {
        EXPECT_NEAR(box->x, 100, 1e-3);
        // The arm's bone lies 30 above the character's origin. Skeleton y grows upwards and
        // display y downwards, so the 30 is subtracted.
        EXPECT_NEAR(box->y, 200 - 30, 1e-3);
        // The absolute value is taken because 180 and -180 are the same direction.
        EXPECT_NEAR(std::fabs(box->rotation), 180, 1e-3);  // the arm points left in the "hold" pose
    }
    EXPECT_EQ(h->drawBoundingBox({.bone = "leg", .slot = "box", .boundingBox = "armBox"}), nullptr);
    EXPECT_EQ(lastLine(), "alert: Skeleton Helper: Please provide a valid bone, slot or bounding box name");
    h->identifyBoundingBoxes();
    // The printed index counts from 1. It is 2 for the second box, so the refused call above added
    // none.
    EXPECT_EQ(lastLine(), "BoundingBox Name: arm\t=> YourInstance.imgBoxes[2]");
}

TEST_F(HelperTest, PlainDragMovesTheBoneOneEventBehindTheBox) {
    SkeletonHelperOptions o = options();
    o.animationName = "hold";
    auto h = make(o);
    h->x = 400, h->y = 300;
    frames(2);
    // Has to come before drawBoundingBox, which gives the box its drag handling and reports it
    // while drawing.
    h->dragEnabled = true;
    auto box = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox"});
    EXPECT_TRUE(f.consoleHas("Drag is enabled"));
    EXPECT_TRUE(f.consoleHas("Non-Physics drag enabled"));
    // One frame brings the box to its bone, so the starting position noted next is the right one.
    frames(1);
    const float x0 = box->x, y0 = box->y;
    const pk::Point p = inside(*box);
    touch(pk::TouchPhase::began, p.x, p.y);
    // With the focus, the box goes on receiving this touch even where the finger leaves its
    // outline.
    EXPECT_TRUE(box->hasFocus);
    touch(pk::TouchPhase::moved, p.x + 10, p.y + 5);
    EXPECT_NEAR(box->x, x0 + 10, 1e-3);
    touch(pk::TouchPhase::moved, p.x + 30, p.y + 15);
    EXPECT_NEAR(box->x, x0 + 30, 1e-3);
    // The bone sits where the box was before this move, and the animation no longer moves it.
    const pk::Bone& arm = *h->skeleton->findBone("arm");
    // The box moved to +10 and then to +30. During the second move the bone took the place the box
    // had before it, so it stands at +10 while the box is at +30.
    EXPECT_NEAR(h->group().x + arm.worldX, x0 + 10, 1e-3);
    // The same lag vertically: +5 and not +15, with worldY subtracted because it grows upwards.
    EXPECT_NEAR(h->group().y - arm.worldY, y0 + 5, 1e-3);
    EXPECT_TRUE(h->animationIsPlaying);
    touch(pk::TouchPhase::ended, p.x + 30, p.y + 15);
    EXPECT_FALSE(box->hasFocus);
    frames(2);
    // Played again: the animation turns the arm once more (it keys no position, so the arm stays
    // where it was dropped).
    EXPECT_NEAR(h->skeleton->findBone("arm")->rotation, 90, 1e-3);
    // The bone stays at +10 and not at +30, as no further move came to hand it the box's last
    // position.
    EXPECT_NEAR(h->group().x + h->skeleton->findBone("arm")->worldX, x0 + 10, 1e-3);
}

TEST_F(HelperTest, PhysicsDragHandsTheBonesToTheBodiesAndBack) {
    pk::Physics& physics = f.rt->physics();
    // Without gravity the body moves only because the touch pulls it.
    physics.setGravity(0, 0);
    physics.start();
    SkeletonHelperOptions o = options();
    o.animationName = "hold";
    auto h = make(o);
    h->x = 400, h->y = 300;
    frames(2);
    h->dragEnabled = true;
    // Drawing a box with a body is what switches the character to physics; the flag checked next
    // is set by this call.
    auto box = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox", .hasBody = true});
    EXPECT_TRUE(h->physicsEnabled);
    EXPECT_TRUE(f.consoleHas("Physics drag enabled"));
    ASSERT_TRUE(physics.body(*box));
    // A box without a body on a character with bodies cannot be dragged; a static one drags plainly.
    auto loose = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox"});
    EXPECT_FALSE(loose->onTouch);
    // The message is counted from here on, so that the static box must add exactly one line of its
    // own.
    const int plain = count("Non-Physics drag enabled");
    h->drawBoundingBox({.bone = "body", .slot = "box", .boundingBox = "armBox", .hasBody = true, .bodyType = pk::BodyType::staticBody});
    EXPECT_EQ(count("Non-Physics drag enabled"), plain + 1);
    // Removed so that the arm has only the box with the body left for the drag below.
    loose->removeSelf();

    frames(1);
    const float x0 = box->x;
    const pk::Point p = inside(*box);
    // The touch creates a joint between finger and body, stops the animation and starts the
    // physics update. From then on the bones follow the bodies instead of the other way round.
    touch(pk::TouchPhase::began, p.x, p.y);
    EXPECT_TRUE(f.consoleHas("joint created at\t"));
    EXPECT_TRUE(f.consoleHas("Because Physics is Enabled, now playPhysics() is running"));
    EXPECT_TRUE(h->physicsIsPlaying);
    EXPECT_FALSE(h->animationIsPlaying);
    EXPECT_EQ(physics.jointCount(), 1);
    // 20 moves of 2 each, one for each frame, 40 in all. The joint pulls the body along with a
    // delay, so the check asks for more than 20 and not for the full 40.
    for (int i = 1; i <= 20; ++i) touch(pk::TouchPhase::moved, p.x + 2 * i, p.y);
    frames(20);
    // The body was pulled right, and the bone followed it (a step behind: the world steps after
    // the frame callbacks).
    EXPECT_GT(box->x, x0 + 20);
    const pk::Bone& arm = *h->skeleton->findBone("arm");
    EXPECT_NEAR(h->group().x + arm.worldX, box->x, 2);
    touch(pk::TouchPhase::ended, p.x + 40, p.y);
    // Lifting the finger removes the joint and gives the bones back to the animation.
    EXPECT_EQ(physics.jointCount(), 0);
    EXPECT_TRUE(h->animationIsPlaying);
    EXPECT_FALSE(h->physicsIsPlaying);

    // Stopping twice starts the physics update once.
    const int started = count("playPhysics() is running");
    // The second call must not start a second physics update beside the first, which the count of
    // one new line proves.
    h->stopAnimation();
    h->stopAnimation();
    EXPECT_EQ(count("playPhysics() is running"), started + 1);
}

TEST_F(HelperTest, JointsAndHiddenBones) {
    auto h = make(options());
    frames(1);
    // Both boxes use the same attachment name, and this one is drawn first. That order decides
    // which box hideBone picks at the end.
    auto bodyBox = h->drawBoundingBox({.bone = "body", .slot = "box", .boundingBox = "armBox", .hasBody = true});
    auto armBox = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox", .hasBody = true});
    pk::Physics& physics = f.rt->physics();
    h->createJoint("body", std::nullopt);
    EXPECT_EQ(lastLine(), "alert: SkeletonHelper: Child or Parent Bone Name: is not valid. Please provide a valid bone name");
    // The parent is found and reported, the other bone is unknown, so no joint is made.
    h->createJoint("body", "tail");
    EXPECT_TRUE(f.consoleHas("Parent boneName exists"));
    EXPECT_EQ(physics.jointCount(), 0);
    h->createJoint("body", "arm");
    EXPECT_TRUE(f.consoleHas("Child boneName exists"));
    EXPECT_EQ(physics.jointCount(), 1);

    h->hideBone(std::nullopt);
    EXPECT_EQ(lastLine(), "alert: SkeletonHelper: Slot Name: is not valid. Please provide a valid slot name");
    // The unknown box is reported, but the slot is hidden all the same, as the arm missing from
    // the group shows after the next frame.
    h->hideBone("arm", "nothing");
    EXPECT_EQ(lastLine(), "alert: SkeletonHelper: BoundingBox Name: is not valid. Please provide a BoundingBox name");
    frames(1);
    EXPECT_FALSE(h->group().find("arm"));
    // The box is looked up by attachment name alone, with no regard to the slot being hidden.
    // Hiding the hat therefore takes the body from the box on the "body" bone, and the box itself
    // stays on screen.
    h->hideBone("hat", "armBox");
    EXPECT_TRUE(f.consoleHas("boundingBox Slot exists"));
    EXPECT_FALSE(physics.body(*bodyBox));  // the first box of that attachment lost its body
    EXPECT_TRUE(physics.body(*armBox));
    EXPECT_TRUE(bodyBox->parent());
}

TEST_F(HelperTest, HideBoneOnACharacterWithoutBodiesLeavesTheBox) {
    auto h = make(options());
    auto box = h->drawBoundingBox({.bone = "arm", .slot = "box", .boundingBox = "armBox"});
    h->hideBone("arm", "armBox");
    frames(1);
    EXPECT_FALSE(h->group().find("arm"));
    // With no bodies on the character, naming a box changes nothing about it: the image goes, the
    // box stays in its group.
    EXPECT_EQ(box->parent(), h->imgBoxes.get());
}

}  // namespace game

namespace game {

// The sample character from the resource folder: it loads without a word on the console, every
// region finds its frame, and mid cross-fade it is drawn. With PK_SHOT_DIR set, the frame is kept
// there as sample-mix.png for a look.
TEST(SampleCharacter, LoadsCleanlyAndDrawsMidCrossFade) {
    const auto dir = std::filesystem::temp_directory_path() / ("pk-skeleton-sample-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    pk::RuntimeOptions o;
    o.folders.resources = PK_RESOURCES_DIR;
    o.folders.documents = dir.string();
    o.echoConsole = false;
    pk::Runtime rt(o);
    // Set before the background is made: anchored at its middle, a rectangle of 960 x 640 at 480,
    // 320 covers the whole stage.
    pk::DisplayObject::setDefaultAnchor(0.5f, 0.5f);
    auto background = pk::newRect(&rt.stage(), 480, 320, 960, 640);
    // In bytes this red is about 140 and the blue 255, so the test of the head's colour at the end
    // would fail on the bare background.
    background->setFillColor({0.55f, 0.8f, 1, 1});
    SkeletonHelperOptions options;
    options.skeletonJson = "sample/sample.json";
    options.imageSheetName = "sample/images/sample.png";
    options.sheetDescriptor = "sample/images/sample.json";
    options.skin = "red";
    options.animationName = "idle";
    options.debug = true;
    auto buddy = SkeletonHelper::create(options);
    ASSERT_TRUE(buddy);
    buddy->x = 480, buddy->y = 560, buddy->scaleX = buddy->scaleY = 1.6f;
    buddy->changeItem({"hand", "balloon"});
    // Raised from the faint alpha boxes normally have, so that the outline can be seen in the
    // picture.
    buddy->drawBoundingBox({.bone = "head", .slot = "headHit", .boundingBox = "headBox"})->alpha = 0.4f;
    rt.advance(700);
    buddy->changeAnimation({.newAnimation = "wave", .transitionTime = 0.6f});
    // Half of the 0.6 second mix, so the frame shows both animations blended.
    rt.advance(300);
    for (const std::string& line : rt.console().lines()) {
        EXPECT_EQ(line.find("skeleton:"), std::string::npos) << line;
        EXPECT_EQ(line.find("SkeletonHelper:"), std::string::npos) << line;
    }
    // The entry being faded out is held only while the mix runs, so this proves that the picture
    // is taken in the middle of it.
    ASSERT_TRUE(buddy->state->current(0)->mixingFrom);
    EXPECT_TRUE(buddy->group().find("balloon"));
    EXPECT_TRUE(buddy->group().find("hat-red"));

    const char* keep = std::getenv("PK_SHOT_DIR");
    // With PK_SHOT_DIR the picture is written outside `dir`, which is deleted at the end of the
    // test.
    const std::string shot = ((keep ? std::filesystem::path(keep) : dir) / "sample-mix.png").string();
    ASSERT_TRUE(rt.saveScreenshot(shot));
    SDL_Surface* frame = IMG_Load(shot.c_str());
    ASSERT_TRUE(frame);
    // Converted so that the bytes of a pixel are red, green, blue and alpha in this order,
    // whatever format the file was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
    // The head's centre is far from the sky colour.
    const pk::Point head = buddy->group().find("head")->localToContent({0, 0});
    // Scales from the 960 x 640 stage to the picture's own size: if that were 1920 wide, a head at
    // x 480 would be read at 960.
    const int px = static_cast<int>(head.x * rgba->w / 960), py = static_cast<int>(head.y * rgba->h / 640);
    // Rows are stepped by the pitch, which may include padding, and pixels by their 4 bytes.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + py * rgba->pitch + px * 4;
    EXPECT_GT(p[0], 200);  // warm skin, not sky blue
    EXPECT_LT(p[2], 200);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(frame);
    std::filesystem::remove_all(dir);
}

}  // namespace game
