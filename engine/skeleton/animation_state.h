#pragma once
// Playing animations on a skeleton: tracks of queued entries, cross-fades between consecutive
// animations of a track over durations from a mix table, and completion notices.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/skeleton/animation.h"

namespace pk {

// Mix durations in seconds for ordered pairs of animation names.
class AnimationStateData {
public:
    explicit AnimationStateData(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    const SkeletonData& skeletonData() const { return *data_; }
    float defaultMix = 0;
    void setMix(const std::string& from, const std::string& to, float seconds);
    float getMix(const std::string& from, const std::string& to) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
};

struct TrackEntry {
    const Animation* animation = nullptr;
    int track = 0;
    bool loop = false;
    float trackTime = 0;  // seconds since the entry became current; negative while delayed
    float startAfter = 0;  // queued entries: the previous entry's track time at which this one starts
    float mixTime = 0, mixDuration = 0;
    int completions = 0;
    std::shared_ptr<TrackEntry> mixingFrom;
    // The animation this entry took over from, once it no longer blends in: what only it keyed
    // goes back to the setup pose at the next apply.
    const Animation* replaced = nullptr;
    std::shared_ptr<TrackEntry> next;

    const std::string& name() const { return animation->name; }
    // Where in the animation the entry is (clamped or wrapped by the caller's loop flag).
    float animationTime() const { return trackTime > 0 ? trackTime : 0; }
    float mixAlpha() const { return mixDuration > 0 ? std::min(1.0f, mixTime / mixDuration) : 1.0f; }
};

class AnimationState {
public:
    // Animations asked for by a name the skeleton lacks are reported on `console`.
    AnimationState(std::shared_ptr<AnimationStateData> data, Console& console)
        : data_(std::move(data)), console_(console) {}

    AnimationStateData& data() { return *data_; }

    // Replaces the track's entries, cross-fading from its current animation. Nothing, with one
    // console line, when the skeleton has no animation of that name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop, float delay = 0);
    // Queues an animation after the track's last entry; delay <= 0 counts from that entry's end.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track);
    void clearTracks();
    // The track's current entry, or nothing when it is empty.
    const TrackEntry* current(int track) const;

    void update(float seconds);
    void apply(Skeleton& skeleton);

    // Called with the track and the number of times its current animation has completed, while
    // the completed entry is still the track's current entry.
    std::function<void(int track, int loopCount)> onComplete;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::shared_ptr<TrackEntry> ended;  // posed once more at its end, then dropped
    };
    Track& trackAt(int track);
    std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
    void start(Track& t, std::shared_ptr<TrackEntry> entry);
    void updateEntry(int index, float seconds);

    std::shared_ptr<AnimationStateData> data_;
    Console& console_;
    std::vector<Track> tracks_;
    PoseSnapshot base_;  // reused every frame
};

}  // namespace pk
