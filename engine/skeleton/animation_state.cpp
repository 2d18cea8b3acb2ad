/*
 * Plays queued animations on numbered tracks and turns their times into a blended pose. Setting or
 * adding an animation builds an entry; start makes it current and links the outgoing entry for a
 * cross-fade. Each update advances the clocks, promotes a queued entry when its start time is
 * reached and reports completions. A later apply writes the pose, track by track from index 0
 * upwards, so higher tracks work on what lower ones left. Entries are shared pointers, which keeps
 * an outgoing one alive while its successor fades from it.
 */
#include "engine/skeleton/animation_state.h"

#include <cmath>

#include "engine/core/console.h"

namespace pk {

void AnimationStateData::setMix(const std::string& from, const std::string& to, float seconds) {
    mixes_[{from, to}] = seconds;
}

// The pair is ordered, so a mix set from A to B does not serve B to A, which gets defaultMix
// unless it was set too.
float AnimationStateData::getMix(const std::string& from, const std::string& to) const {
    const auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix : it->second;
}

// Growing the vector can move the tracks, so a Track reference taken earlier must not be used
// after this call with a larger index. The index must not be negative; callers check that first.
AnimationState::Track& AnimationState::trackAt(int track) {
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    return tracks_[track];
}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int track, const std::string& name, bool loop) {
    const Animation* animation = data_->skeletonData().findAnimation(name);
    if (!animation) {
        console_.log("skeleton: no animation named \"" + name + "\"");
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = animation;
    entry->track = track;
    entry->loop = loop;
    return entry;
}

// Makes the entry current, cross-fading from what the track showed.
void AnimationState::start(Track& t, std::shared_ptr<TrackEntry> entry) {
    // Holding a copy keeps the outgoing entry alive when t.current is overwritten below.
    const std::shared_ptr<TrackEntry> from = t.current;
    if (from) {
        entry->mixDuration = data_->getMix(from->name(), entry->name());
        entry->mixTime = 0;
        if (entry->mixDuration > 0) {
            from->mixingFrom.reset();  // one level of fading is enough for a cross-fade
            from->next.reset();
            entry->mixingFrom = from;
        } else {
            // With no fade the outgoing entry is dropped at once, so only its animation is
            // remembered for the next apply to undo.
            entry->replaced = from->animation;
        }
    }
    t.current = std::move(entry);
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop, float delay) {
    if (track < 0) return nullptr;
    auto entry = makeEntry(track, name, loop);
    if (!entry) return nullptr;
    // A delay of 0.5 starts the clock at -0.5; animationTime holds the first frame until the clock
    // passes zero.
    entry->trackTime = -std::max(0.0f, delay);
    Track& t = trackAt(track);
    // An entry that already ended shows nothing to fade from.
    t.ended.reset();
    start(t, entry);
    return entry.get();
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (track < 0) return nullptr;
    Track& t = trackAt(track);
    if (!t.current) return setAnimation(track, name, loop, delay);
    auto entry = makeEntry(track, name, loop);
    if (!entry) return nullptr;
    TrackEntry* last = t.current.get();
    while (last->next) last = last->next.get();
    // For a last animation of 2 seconds, a delay of 0.5 starts at 0.5, 0 starts at 2 and -0.5
    // starts at 1.5. Results below zero are clamped.
    entry->startAfter = std::max(0.0f, delay > 0 ? delay : last->animation->duration + delay);
    last->next = entry;
    return entry.get();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    tracks_[track] = {};
}

void AnimationState::clearTracks() { tracks_.clear(); }

const TrackEntry* AnimationState::current(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[track].current.get();
}

void AnimationState::update(float seconds) {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) updateEntry(i, seconds);
}

void AnimationState::updateEntry(int index, float seconds) {
    std::shared_ptr<TrackEntry> entry = tracks_[index].current;
    if (!entry) return;
    const float before = entry->trackTime;
    entry->trackTime += seconds;
    if (entry->mixingFrom) {
        entry->mixTime += seconds;
        entry->mixingFrom->trackTime += seconds;
        if (entry->mixTime >= entry->mixDuration) {
            entry->replaced = entry->mixingFrom->animation;
            entry->mixingFrom.reset();
        }
    }
    if (entry->next && entry->trackTime >= entry->next->startAfter) {
        std::shared_ptr<TrackEntry> next = entry->next;
        entry->next.reset();
        // The overshoot carries over: with startAfter 2 and a clock at 2.1, the next entry begins
        // at 0.1, so no time is lost between entries.
        next->trackTime = entry->trackTime - next->startAfter;
        start(tracks_[index], next);
        return;
    }
    const float duration = entry->animation->duration;
    bool completed = false;
    if (entry->loop) {
        if (duration > 0 && entry->trackTime >= 0) {
            // At 5 seconds into a 2 second loop this gives 2. A step that crosses several cycles
            // sends one notice with the new total.
            const int cycles = static_cast<int>(std::floor(entry->trackTime / duration));
            completed = cycles > entry->completions;
            if (completed) entry->completions = cycles;
        }
    } else if (entry->completions == 0 && entry->trackTime >= duration && before < entry->trackTime) {
        entry->completions = 1;
        completed = true;
    }
    if (!completed) return;
    // The callback may change or resize the tracks, so the track is looked up again afterwards;
    // the local shared pointer keeps this entry valid meanwhile.
    if (onComplete) onComplete(index, entry->completions);
    // The notice may have set another animation; otherwise a finished one-shot leaves the track.
    Track& t = tracks_[index];
    if (!entry->loop && t.current == entry && !entry->next) {
        t.ended = entry;
        t.current.reset();
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        const std::shared_ptr<TrackEntry> entry = t.current ? t.current : t.ended;
        if (!entry) continue;
        const TrackEntry* from = entry->mixingFrom.get();
        // The lowest track blends from the setup pose; higher tracks blend over what lies below.
        if (i == 0) {
            // These resets must precede the snapshot, so that base_ holds setup values for
            // whatever the animations key.
            if (entry->replaced) entry->replaced->resetToSetup(skeleton);
            if (from) from->animation->resetToSetup(skeleton);
            entry->animation->resetToSetup(skeleton);
        }
        skeleton.snapshot(base_);
        const PoseSnapshot& base = base_;
        const float alpha = entry->mixAlpha();
        // Both sides blend from the same base: at alpha 0.25 the old animation adds 0.75 of its
        // offset and the new one 0.25. Only the new one switches attachments and draw order.
        if (from) from->animation->apply(skeleton, base, from->animationTime(), from->loop, 1 - alpha, false);
        entry->animation->apply(skeleton, base, entry->animationTime(), entry->loop, from ? alpha : 1, true);
        entry->replaced = nullptr;
        t.ended.reset();
    }
}

}  // namespace pk
