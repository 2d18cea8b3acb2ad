// Skeleton files, posing, animation mixing and completion, and the images a skeleton keeps.
#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "engine/skeleton/animation_state.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

namespace pk {

using skeleton_test::Fixture;
using skeleton_test::kRig;

namespace {

// Checks what the parser keeps of a skeleton file, how bones pose, how animations mix and which
// images a skeleton shows. Most tests parse the shared kRig through rig(), and childNames() turns
// a group's children into a list so that draw order can be compared in one go. In the animation
// tests update moves time and apply writes the pose to the bones. The image test also calls
// updateWorldTransform before it reads the group.
std::shared_ptr<const SkeletonData> rig(float scale = 1) {
    std::string error;
    auto data = SkeletonData::parse(kRig, scale, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

std::vector<std::string> childNames(const Group& g) {
    std::vector<std::string> names;
    for (const auto& c : g.children()) names.push_back(c->name);
    return names;
}

}  // namespace

TEST(SkeletonFile, ReadsEverythingAtTheLoadScaleInFileOrder) {
    const auto data = rig(2);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones.size(), 3u);
    // Lengths and positions are multiplied by the load scale: the body's y of 10 becomes 20 and
    // its length of 20 becomes 40.
    EXPECT_FLOAT_EQ(data->bones[1].y, 20);
    EXPECT_FLOAT_EQ(data->bones[1].length, 40);
    // A bone's parent is an index into bones, so 1 is the body.
    EXPECT_EQ(data->bones[2].parent, 1);
    // The last two hex digits of "ff000080" are the alpha, 0x80 = 128 of 255.
    EXPECT_NEAR(data->slots[1].color.a, 128 / 255.0f, 1e-6);

    // Skins and animations keep the file's order, not the alphabet's.
    ASSERT_EQ(data->skins.size(), 2u);
    EXPECT_EQ(data->skins[0].name, "red");
    // The default skin is held apart from the list, which is why skins counts two although the
    // file has three.
    ASSERT_TRUE(data->defaultSkin);
    ASSERT_EQ(data->animations.size(), 5u);
    EXPECT_EQ(data->animations[0]->name, "wave");
    // An animation lasts until its latest key over all its timelines: the hat's key is at 0.25 s,
    // but the arm's last one is at 0.5 s.
    EXPECT_FLOAT_EQ(data->findAnimation("drop")->duration, 0.5f);

    // Attachments are looked up by slot index and by their key in the file; slot 1 is the arm.
    const Attachment* arm = data->defaultSkin->find(1, "arm");
    ASSERT_TRUE(arm);
    EXPECT_FLOAT_EQ(arm->x, 10);
    EXPECT_FLOAT_EQ(arm->width, 20);
    const Attachment* hat = data->findSkin("red")->find(2, "hat");
    ASSERT_TRUE(hat);
    // The key "hat" is the same in both colour skins; the entry's own "name" field replaces it, so
    // that each skin can show another picture.
    EXPECT_EQ(hat->name, "hat-red");
    const Attachment* box = data->defaultSkin->find(3, "armBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->type, AttachmentType::boundingBox);
    // Bounding box corners scale too: 10 becomes 20 and 6 becomes 12.
    EXPECT_EQ(box->vertices, (std::vector<float>{0, 0, 20, 0, 0, 12}));
}

TEST(SkeletonFile, ReadsTheListFormOfSkins) {
    std::string error;
    const auto data = SkeletonData::parse(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {"a": {"width": 2, "height": 2}}}},
                  {"name": "zed", "attachments": {"s": {"b": {"width": 3, "height": 3}}}}]})",
                                          1, &error);
    ASSERT_TRUE(data) << error;
    ASSERT_TRUE(data->defaultSkin);
    EXPECT_TRUE(data->defaultSkin->find(0, "a"));
    // As in the object form, "default" does not count among the skins, so "zed" is the first.
    ASSERT_EQ(data->skins.size(), 1u);
    EXPECT_TRUE(data->skins[0].find(0, "b"));
}

TEST(SkeletonFile, BadFilesGiveOneConsoleLineAndNothing) {
    Fixture f("bad");
    const struct {
        const char* file;
        const char* text;
        const char* reason;
    } cases[] = {
        {"missing.json", nullptr, "cannot read"},
        {"broken.json", R"({"bones": [)", "parse"},
        {"orphan.json", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "ghost"}]})", "ghost"},
        {"cycle.json", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "later parent"},
        {"twoRoots.json", R"({"bones": [{"name": "root"}, {"name": "other"}]})", "only the first bone"},
        {"slot.json", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})", "unknown bone"},
        {"box.json", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1]}}}}})",
         "vertexCount"},
        {"anim.json", R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"x": {"rotate": []}}}}})",
         "unknown bone"},
        {"colour.json", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "zzzzzz"}]})",
         "bad colour"},
    };
    for (const auto& c : cases) {
        // A null text leaves the file unwritten, which is how the missing file is tested.
        if (c.text) f.write(c.file, c.text);
        const size_t before = f.console.lines().size();
        EXPECT_FALSE(f.skeletons.load(c.file)) << c.file;
        const auto lines = f.console.lines();
        // The log has to grow by exactly one line, and that line has to give both the file's name
        // and the reason. The assert also keeps lines.back() below from reading an empty list.
        ASSERT_EQ(lines.size(), before + 1) << c.file;
        EXPECT_NE(lines.back().find(c.file), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
    }
}

TEST(SkeletonPose, WorldTransformsFollowParentsAndMirrorFlags) {
    Fixture f("pose");
    Skeleton sk(rig());
    // Turning the root a quarter clockwise lays the body along +x: the arm sits at (30, 5).
    sk.rootBone().rotation = -90;
    sk.rootBone().y = 5;
    const struct {
        bool flipX, flipY;
        float x, y, rotation;
    } cases[] = {
        {false, false, 30, 5, 0},
        {true, false, -30, 5, 180},
        {false, true, 30, -5, 0},
        {true, true, -30, -5, 180},
    };
    for (const auto& c : cases) {
        // The flags mirror the whole skeleton, the root's own offset included: with flipY the
        // arm's y of 5 becomes -5. They show in the bones only after the update that follows.
        sk.flipX = c.flipX, sk.flipY = c.flipY;
        sk.updateWorldTransform();
        const Bone& arm = *sk.findBone("arm");
        EXPECT_NEAR(arm.worldX, c.x, 1e-4) << c.flipX << c.flipY;
        EXPECT_NEAR(arm.worldY, c.y, 1e-4) << c.flipX << c.flipY;
        // A half turn may come out as 180 or -180, which is the same direction, so the sign is
        // dropped.
        EXPECT_NEAR(std::fabs(arm.worldRotationX()), c.rotation, 1e-3) << c.flipX << c.flipY;
        // Taking a point out to the world and back must give the same point under each mirroring,
        // so the inverse has to hold for flipped axes as well.
        const Point tip = arm.localToWorld({10, 0});
        const Point back = arm.worldToLocal(tip);
        EXPECT_NEAR(back.x, 10, 1e-4);
        EXPECT_NEAR(back.y, 0, 1e-4);
    }
}

TEST(SkeletonPose, OnlyTranslationIgnoresTheParentsTurn) {
    std::string error;
    const auto data = SkeletonData::parse(R"({"bones": [{"name": "root", "rotation": 90},
        {"name": "free", "parent": "root", "x": 10, "transform": "onlyTranslation"}]})", 1, &error);
    ASSERT_TRUE(data) << error;
    Skeleton sk(data);
    sk.updateWorldTransform();
    const Bone& b = *sk.findBone("free");
    // The parent's quarter turn still moves the bone's origin, from (10, 0) to (0, 10). Only the
    // bone's own direction stays free of it, hence the rotation of 0 below.
    EXPECT_NEAR(b.worldX, 0, 1e-4);
    EXPECT_NEAR(b.worldY, 10, 1e-4);
    EXPECT_NEAR(b.worldRotationX(), 0, 1e-4);
}

TEST(SkeletonCurves, LinearSteppedAndBezier) {
    // A default Curve is linear. The four numbers of the bezier are its control points, here
    // (0.25, 0) and (0.75, 1), between fixed ends at (0, 0) and (1, 1).
    const Curve linear, stepped{Curve::Kind::stepped}, ease{Curve::Kind::bezier, 0.25f, 0, 0.75f, 1};
    EXPECT_FLOAT_EQ(linear.apply(0.3f), 0.3f);
    // A stepped curve holds the earlier key for the whole interval and jumps only when the share
    // reaches 1.
    EXPECT_FLOAT_EQ(stepped.apply(0.99f), 0);
    EXPECT_FLOAT_EQ(stepped.apply(1), 1);
    // This curve is symmetric about its middle, so 0.5 maps to itself; the slow start and end show
    // at 0.2 and 0.8 instead.
    EXPECT_NEAR(ease.apply(0.5f), 0.5f, 1e-3);
    EXPECT_LT(ease.apply(0.2f), 0.15f);
    EXPECT_GT(ease.apply(0.8f), 0.85f);
}

TEST(SkeletonCurves, NewerFilesGiveControlPointsInTimeAndValue) {
    std::string error;
    const auto data = SkeletonData::parse(R"({"skeleton": {"spine": "4.1.0"}, "bones": [{"name": "root"}],
        "animations": {"a": {"bones": {"root": {"rotate": [{"time": 0, "value": 0, "curve": [0.25, 0, 0.75, 100]},
                                                            {"time": 1, "value": 100}]}}}}})", 1, &error);
    ASSERT_TRUE(data) << error;
    const Curve& c = data->animations[0]->timelines[0].keys[0].curve;
    EXPECT_EQ(c.kind, Curve::Kind::bezier);
    // Control points are stored as shares of the interval between the two keys. The time of 0.25 s
    // in a 1 s interval stays 0.25, and the value of 100 in a range of 0 to 100 becomes 1.
    EXPECT_NEAR(c.cx1, 0.25f, 1e-6);
    EXPECT_NEAR(c.cy2, 1.0f, 1e-6);
}

// Members are built in the order they are declared, and later ones use earlier ones: sk and mixes
// need data, and state needs mixes and the console in f. Keep that order when adding to them.
class AnimationStateTest : public ::testing::Test {
protected:
    Fixture f{"state"};
    std::shared_ptr<const SkeletonData> data = rig();
    Skeleton sk{data};
    std::shared_ptr<AnimationStateData> mixes = std::make_shared<AnimationStateData>(data);
    AnimationState state{mixes, f.console};

    // Applies the state first, because update alone moves time and leaves the bones as they were.
    float armRotation() {
        state.apply(sk);
        return sk.findBone("arm")->rotation;
    }
};

TEST_F(AnimationStateTest, CrossFadeBlendsByElapsedShareOfTheMix) {
    // Mix times belong to an ordered pair of animations: this one covers the change from "hold" to
    // "rest" and not the way back.
    mixes->setMix("hold", "rest", 1.0f);
    state.setAnimation(0, "hold", true);
    state.update(0.1f);
    EXPECT_FLOAT_EQ(armRotation(), 90);
    state.setAnimation(0, "rest", true);
    // The steps add up to 0.25, 0.5 and 1 s of a 1 s mix, so the arm keeps 75%, 50% and 0% of the
    // 90 degrees held before.
    for (const auto& [step, expected] : {std::pair{0.25f, 67.5f}, {0.25f, 45.0f}, {0.5f, 0.0f}}) {
        state.update(step);
        EXPECT_NEAR(armRotation(), expected, 1e-3);
    }
    // Once the mix time has passed, the entry lets go of the one it was mixing from.
    EXPECT_FALSE(state.current(0)->mixingFrom);
    // The reverse pair has no stored mix: the change is immediate.
    state.setAnimation(0, "hold", true);
    state.update(0.01f);
    EXPECT_NEAR(armRotation(), 90, 1e-3);
}

TEST_F(AnimationStateTest, CompletionNoticeWhileCurrentThenTheTrackEmpties) {
    std::vector<std::tuple<int, int, std::string>> notices;
    // The handler asks for the current entry while it runs. Getting "drop" there shows that the
    // track is emptied after the notice and not before it.
    state.onComplete = [&](int track, int count) {
        notices.emplace_back(track, count, state.current(track) ? state.current(track)->name() : "");
    };
    state.setAnimation(0, "drop", false);
    state.update(0.3f);
    EXPECT_TRUE(notices.empty());
    // The total of 0.6 s passes the end of "drop" at 0.5 s, so its single completion falls into
    // this update.
    state.update(0.3f);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_tuple(0, 1, std::string("drop")));
    EXPECT_EQ(state.current(0), nullptr);
    EXPECT_NEAR(armRotation(), 30, 1e-3);  // the last pose is its end
    state.update(0.3f);
    EXPECT_EQ(notices.size(), 1u);

    state.setAnimation(1, "wave", true);
    // "wave" lasts 1 s, so each update completes one loop. The count rises to 2 while the looping
    // entry stays on its track.
    state.update(1.0f);
    state.update(1.0f);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2], std::make_tuple(1, 2, std::string("wave")));
    EXPECT_TRUE(state.current(1));
}

TEST_F(AnimationStateTest, ANoticeMaySetTheNextAnimation) {
    // The handler replaces the entry from within update. The emptying that follows a finished
    // animation must not remove the one just set.
    state.onComplete = [&](int track, int) { state.setAnimation(track, "hold", true); };
    state.setAnimation(0, "drop", false);
    state.update(0.6f);
    ASSERT_TRUE(state.current(0));
    EXPECT_EQ(state.current(0)->name(), "hold");
}

TEST_F(AnimationStateTest, QueuedAndDelayedEntries) {
    state.setAnimation(0, "drop", false);
    state.addAnimation(0, "rest", true);
    // At 0.4 s "drop" is still running; the next 0.2 s pass its end at 0.5 s, and the queued entry
    // takes over.
    state.update(0.4f);
    EXPECT_EQ(state.current(0)->name(), "drop");
    state.update(0.2f);
    EXPECT_EQ(state.current(0)->name(), "rest");

    // A delayed set holds the animation's first frame until the delay has passed.
    state.setAnimation(0, "wave", true, 0.5f);
    state.update(0.4f);
    EXPECT_NEAR(armRotation(), 0, 1e-3);
    // 0.4 + 0.35 = 0.75 s have passed, less the delay of 0.5 s: a quarter of "wave", or 22.5 of
    // its 90 degrees.
    state.update(0.35f);
    EXPECT_NEAR(armRotation(), 22.5f, 1e-3);
    // An unknown name gives an empty result and a console line.
    EXPECT_FALSE(state.setAnimation(0, "nope", true));
    EXPECT_TRUE(f.consoleHas("no animation named \"nope\""));
}

TEST(SkeletonImages, OneTintedImagePerVisibleRegionInDrawOrder) {
    Fixture f("images");
    const auto data = rig();
    Skeleton sk(data);
    int changes = 0;
    // The first hook makes an image for an attachment; the second alters an existing image when
    // its slot gets another attachment. The changes are counted to tell the two apart.
    sk.setHooks({[](const Attachment& a) {
                     auto r = std::make_shared<RectShape>(a.width, a.height);
                     r->name = a.name;
                     return std::static_pointer_cast<DisplayObject>(r);
                 },
                 [&](DisplayObject& image, const Attachment& a) {
                     ++changes;
                     image.name = a.name;
                 }});
    sk.updateWorldTransform();
    // No skin worn: the hat has no attachment and the box is no picture.
    EXPECT_EQ(childNames(*sk.group()), (std::vector<std::string>{"body", "arm"}));
    const auto& arm = *sk.group()->child(1);
    // The body stands at (0, 10) turned by 90 degrees, so the arm's bone is at (0, 30) and its
    // picture, 5 further along, at (0, 35). Display y grows downwards, so both the y and the
    // rotation change sign.
    EXPECT_NEAR(arm.x, 0, 1e-4);
    EXPECT_NEAR(arm.y, -35, 1e-4);
    EXPECT_NEAR(arm.rotation, -90, 1e-3);
    // The cast holds because the first hook makes nothing but RectShapes. The fill carries the
    // slot's colour "ff000080".
    const Paint fill = static_cast<const RectShape&>(arm).fill;
    EXPECT_NEAR(fill.from.r, 1, 1e-6);
    EXPECT_NEAR(fill.from.g, 0, 1e-6);
    EXPECT_NEAR(fill.from.a, 128 / 255.0f, 1e-6);

    ASSERT_TRUE(sk.setSkin("red"));
    // The hat's attachment exists only in the colour skins. Putting the slots back to their setup
    // pose after the skin is set lets the hat slot find it there.
    sk.setSlotsToSetupPose();
    sk.updateWorldTransform();
    EXPECT_EQ(childNames(*sk.group()), (std::vector<std::string>{"body", "arm", "hat-red"}));

    ASSERT_TRUE(sk.setAttachment("arm", "glove"));
    sk.updateWorldTransform();
    // Swapping the arm for the glove goes through the change hook once, and the image keeps its
    // place in the group.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sk.group()->child(1)->name, "glove");
    EXPECT_FALSE(sk.setAttachment("arm", "mitten"));

    auto mixes = std::make_shared<AnimationStateData>(data);
    AnimationState state(mixes, f.console);
    state.setAnimation(0, "front", false);
    // A step of zero is enough, since the draw order key is at time 0. Its offset of 2 moves the
    // body from the first place to the third, past the arm and the hat.
    state.update(0);
    state.apply(sk);
    sk.updateWorldTransform();
    EXPECT_EQ(childNames(*sk.group()), (std::vector<std::string>{"glove", "hat-red", "body"}));
    state.setAnimation(0, "drop", false);
    // 0.3 s is past the key at 0.25 s that takes the hat away. "drop" has no draw order of its
    // own, so the body returns to the back, while the glove set by hand stays.
    state.update(0.3f);
    state.apply(sk);
    sk.updateWorldTransform();
    EXPECT_EQ(childNames(*sk.group()), (std::vector<std::string>{"body", "glove"}));
}

}  // namespace pk
