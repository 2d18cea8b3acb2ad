// Skeleton files: any text is refused with a reason, or gives a skeleton that can be posed in
// every skin through every animation, with cross-fades and loops, without a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/console.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pk::Console console = [] {
        pk::Console c;
        c.setEcho(false);
        return c;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto skeletonData = pk::SkeletonData::parse(text, 0.5f, &error);
    if (!skeletonData) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    pk::Skeleton skeleton(skeletonData);
    for (const auto& skin : skeletonData->skins) skeleton.setSkin(skin.name);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();

    auto stateData = std::make_shared<pk::AnimationStateData>(skeletonData);
    stateData->defaultMix = 0.2f;
    pk::AnimationState state(stateData, console);
    bool loop = false;
    for (const auto& animation : skeletonData->animations) {
        state.setAnimation(0, animation->name, loop);
        state.addAnimation(1, animation->name, !loop, 0.1f);
        loop = !loop;
        for (float step : {0.0f, 0.016f, 0.25f, 1.0f, 10.0f}) {
            state.update(step);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    state.clearTracks();
    return 0;
}
