// Characters of one file share one parse while any of them lives; a later visit reads it afresh.
#include <gtest/gtest.h>

#include "engine/skeleton/skeleton_data.h"
#include "skeleton_fixture.h"

namespace pk {

TEST(SkeletonCache, SharedWhileHeldReadAgainOnceReleased) {
    skeleton_test::Fixture f("cache");
    f.write("rig.json", skeleton_test::kRig);
    auto first = f.skeletons.load("rig.json", 0.5f);
    ASSERT_TRUE(first);
    EXPECT_EQ(f.skeletons.load("rig.json", 0.5f), first);
    const auto other = f.skeletons.load("rig.json", 1.0f);
    ASSERT_TRUE(other);
    EXPECT_NE(other, first) << "another scale is another skeleton";
    EXPECT_FLOAT_EQ(other->findBone("body")->y, 2 * first->findBone("body")->y);

    first.reset();
    f.write("rig.json", R"({"bones": [{"name": "root"}, {"name": "tail", "parent": "root"}]})");
    const auto reread = f.skeletons.load("rig.json", 0.5f);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->findBone("tail")) << "a skeleton nobody holds is not kept";
}

}  // namespace pk
