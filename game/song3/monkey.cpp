/*
 * Runs the monkeys through jumping, falling off, squatting on the floor and climbing back to
 * sleep. Each finished animation is sorted into an Act by its name, and onAnimationComplete starts
 * whatever follows, so play is a chain of completions steered by `fallenOff` and `dark_`. The song
 * steps in through the public calls, which either set those flags for the next completion to read
 * or start an animation themselves. Shadows, dust, stars and sounds are started alongside the
 * skeleton's animations. init must come first, because it supplies the layer, the timer list and
 * the monkeys that the rest works on.
 */
#include "game/song3/monkey.h"

#include <algorithm>
#include <array>

#include "engine/runtime/runtime.h"
#include "engine/display/image_sheet.h"
#include "game/globals.h"
#include "game/libs/particleDesigner.h"
#include "game/libs/soundClass.h"

namespace game::song3 {

namespace {

const char* const kSheet = "song3/images/monkeys.png";
const char* const kDescriptor = "song3/images/monkeys.json";
const char* const kWorldSheet = "song3/images/world.png";

// Entry n - 1 belongs to monkey n. `lying` is its looping animation in bed, and with
// "_eyes_closed" added it names the sleeping one.
struct BedSpot {
    float x, y;
    const char* lying;
};
const std::array<BedSpot, Monkey::kCount> kBedSpots = {{
    {430, 377, "lay_left"},
    {550, 391, "lay_right"},
    {330, 405, "lay_left"},
    {672, 433, "lay_right"},
    {230, 427, "lay_left"},
}};

// This list and the two below serve both for random picks and for recognising what has ended. An
// animation started here but missing from them counts as Act::other, and the chain would stop
// after it.
const std::array<const char*, 10> kJumpAnimations = {"jump_1_1", "jump_1_2", "jump_2_1", "jump_2_2", "jump_3_1",
                                                     "jump_3_2", "jump_4",   "jump_5",   "jump_6",   "jump_7"};
const std::array<const char*, 6> kIdleSquatAnimations = {"idle_squat_1", "idle_squat_2", "idle_squat_3",
                                                         "idle_squat_4", "idle_squat_5", "idle_squat_6"};
const std::array<const char*, 3> kSquatReactions = {"squat_reaction_1", "squat_reaction_2", "squat_reaction_3"};
const char* const kBumpHead = "bump_head";
const char* const kFloorToBed = "floor_to_bed";

// eyesOnly clears these slots, bandage and bump included, so a slot left out of this list would
// stay visible in the dark.
const std::array<const char*, 19> kSlots = {
    "body",       "head",        "tail",        "bandage",     "bump",       "mouth",        "thigh_left",
    "thigh_right", "shin_left",  "shin_right",  "feet_left",   "feet_right", "upparm_left",  "upparm_right",
    "forearm_left", "forearm_right", "hand_left", "hand_right", "eyes"};

// Slot and item of the whole body but the tail; "#" stands for the monkey's number.
const std::array<std::pair<const char*, const char*>, 15> kBodyItems = {{
    {"body", "img/#/torso1"},
    {"head", "img/#/head1"},
    {"mouth", "img/#/mouth1"},
    {"thigh_left", "img/#/leg_left_upper1"},
    {"thigh_right", "img/#/leg_right_upper1"},
    {"shin_left", "img/#/leg_left_lower1"},
    {"shin_right", "img/#/leg_right_lower1"},
    {"feet_left", "img/foot_left"},
    {"feet_right", "img/foot_right"},
    {"upparm_left", "img/#/arm_left_lower1"},
    {"upparm_right", "img/#/arm_right_lower1"},
    {"forearm_left", "img/#/arm_left_upper1"},
    {"forearm_right", "img/#/arm_right_upper1"},
    {"hand_left", "img/hand_left"},
    {"hand_right", "img/hand_right"},
}};

constexpr float kShadowScale = 1.5f;
constexpr float kShadowSmall = 1.25f;
constexpr float kFloorDrop = 180;  // from a bed spot down to the floor

// Only the first "#" is replaced: "img/#/bump" for monkey 3 gives "img/3/bump". A pattern without
// one, such as "img/foot_left", comes back unchanged and is shared by all monkeys.
std::string item(const char* pattern, int n) {
    std::string s = pattern;
    if (const size_t at = s.find('#'); at != std::string::npos) s.replace(at, 1, std::to_string(n));
    return s;
}

template <size_t N>
const char* pick(const std::array<const char*, N>& names) {
    // random counts from 1, so 1 is taken off to make an index.
    return names[static_cast<size_t>(random(static_cast<int>(N)) - 1)];
}

template <size_t N>
bool among(const std::string& name, const std::array<const char*, N>& names) {
    return std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; }) != names.end();
}

// What a monkey's animation is, for what comes after it: a jump, a landing on the floor (the
// bump or a squat), the climb back into bed. The skeleton knows them by the names above.
enum class Act { jump, onTheFloor, toBed, other };

// Lying, sitting up and sleeping all come out as `other`, which starts nothing new; they are
// played as loops and go on until another call changes them.
Act actOf(const std::string& name) {
    if (among(name, kJumpAnimations)) return Act::jump;
    if (name == kBumpHead || among(name, kIdleSquatAnimations) || among(name, kSquatReactions)) return Act::onTheFloor;
    if (name == kFloorToBed) return Act::toBed;
    return Act::other;
}

// Starts fast and slows down: half way through the time it has covered 0.875 of the distance,
// where cubicIn has covered 0.125.
float cubicOut(float p) {
    const float q = 1 - p;
    return 1 - q * q * q;
}
float cubicIn(float p) { return p * p * p; }

// A colour drawn as the tap draws it: each component 1..355 over 255, full intensity above 1.
pk::Color tapColour() {
    // Draws from 255 to 355 all end up at 1, which is 101 of the 355 possible values, so strong
    // colours come up often.
    auto component = [] { return std::min(1.0f, static_cast<float>(random(1, 355)) / 255.0f); };
    const float r = component(), g = component(), b = component();
    return {r, g, b, 1};
}

struct ShadowStep {
    float scale;
    // When empty, the step leaves that property of the shadow alone.
    std::optional<float> alpha, y;
    double time;
    bool easeOut;  // cubic out, else cubic in
};

// Tweens the shadow through the steps one after another, keeping the running one in shadowTrans.
void runShadow(MonkeyCharacter& m, std::vector<ShadowStep> steps, size_t index = 0) {
    if (index >= steps.size()) return;
    const ShadowStep step = steps[index];
    const std::weak_ptr<pk::Image> weak = m.shadow;
    // The start values are read as each step begins, so a step carries on from the end of the last
    // one, or from wherever a cancelled one stopped. Going from scale 1.5 to 1.25 with easeOut,
    // half the time gives 1.5 - 0.25 * 0.875, about 1.28.
    const float fromScale = m.shadow->xScale, fromAlpha = m.shadow->alpha, fromY = m.shadow->y;
    m.shadowTrans = rt().transitions().value({
        .time = step.time,
        .onComplete = [&m, steps, index] { runShadow(m, steps, index + 1); },
        .onProgress =
            [weak, step, fromScale, fromAlpha, fromY](float p) {
                const auto shadow = weak.lock();
                if (!shadow) return;
                const float e = step.easeOut ? cubicOut(p) : cubicIn(p);
                shadow->setScale(fromScale + (step.scale - fromScale) * e);
                if (step.alpha) shadow->alpha = fromAlpha + (*step.alpha - fromAlpha) * e;
                if (step.y) shadow->y = fromY + (*step.y - fromY) * e;
            },
    });
}

}  // namespace

// The handle goes into the list given to init, so that the list's owner can stop whatever is still
// waiting.
void Monkey::after(double ms, std::function<void()> fn) {
    stopTimers_->push_back(rt().timers().after(ms, std::move(fn)));
}

// Keeps plain pointers to the layer and the timer list, so both must outlive their use here.
void Monkey::init(pk::Group& layer, std::vector<pk::TimerHandle>& stopTimers) {
    layer_ = &layer;
    stopTimers_ = &stopTimers;
    // All monkeys are made at once, before the callbacks below capture references to them;
    // resizing `monkeys_` later would leave those references dangling.
    monkeys_.assign(kCount, {});
    const auto world = rt().sheets().load(kWorldSheet);
    for (int n = 1; n <= kCount; ++n) {
        MonkeyCharacter& m = monkey(n);
        const BedSpot& spot = kBedSpots[static_cast<size_t>(n - 1)];
        m.number = n;
        m.helper = SkeletonHelper::create({.skeletonJson = "song3/monkey" + std::to_string(n) + ".json",
                                           .imageSheetName = kSheet,
                                           .sheetDescriptor = kDescriptor,
                                           .scale = 0.3f,
                                           .animationName = spot.lying,
                                           .animLoop = true,
                                           .displayGroup = &layer});

        m.bedDust = particleDesigner::newEmitter("song3/particles/dust.json");
        m.bedDust->name = "bedDust" + std::to_string(n);
        layer.insert(0, m.bedDust);
        m.bedDust->setPosition(spot.x, spot.y);
        m.bedDust->stop();

        m.stars = particleDesigner::newEmitter("song3/particles/touch.json");
        m.stars->name = "stars" + std::to_string(n);
        layer.insert(m.stars);
        m.stars->stop();

        m.shadow = pk::newImage(&layer, world, "shadow");
        m.shadow->name = "shadow" + std::to_string(n);
        m.shadow->setPosition(spot.x, spot.y);
        m.shadow->setScale(kShadowScale);

        // Without a skeleton the monkey keeps its shadow and emitters but gets no callbacks, and
        // the methods that use the helper across all monkeys skip it by the same test.
        if (!m.helper) continue;
        m.helper->x = spot.x;
        m.helper->y = spot.y;
        m.helper->state->onComplete = [this, &m](int track, int) { onAnimationComplete(m, track); };
        pk::Group& group = m.helper->group();
        group.name = "monkey" + std::to_string(n);
        group.onTouch = [this, &m](const pk::TouchEvent& e) { return monkeyTouch(m, e); };
    }
}

// On the bed one jump follows another. Once `fallenOff` is set, the end of the current jump leads
// to bump_head and then to one squat after another. When the flag is cleared, the end of the
// current squat leads to floor_to_bed, and that to the sleeping loop, where the chain rests.
void Monkey::onAnimationComplete(MonkeyCharacter& m, int track) {
    const pk::TrackEntry* entry = m.helper->state->current(track);
    if (!entry) return;
    const Act act = actOf(entry->name());
    if (act == Act::jump) {
        // A jump still running from free play when the room goes dark ends quietly, with no dust
        // in the dark and no next jump: the lying down that the song started takes over.
        if (dark_) return;
        m.bedDust->start();
        soundClass::play("jump" + std::to_string(random(8)), {.volume = 0.5f});
        if (m.fallenOff) {
            m.helper->state->setAnimation(0, kBumpHead, false);
            dropShadow(m);
            // The bump comes just after the shadow has landed, which takes 400 + 250 = 650 ms. A
            // random digit picks one of three bump pictures, for example "img/3/bump2" for monkey
            // 3.
            after(666, [&m] {
                soundClass::play("bump" + std::to_string(random(4)));
                m.helper->changeItem({.slot = "bandage", .item = "img/bandage"});
                m.helper->changeItem({.slot = "bump", .item = item("img/#/bump", m.number) + std::to_string(random(3))});
            });
        } else {
            m.helper->state->setAnimation(0, pick(kJumpAnimations), false);
            bounceShadow(m);
        }
    } else if (act == Act::onTheFloor) {
        if (!m.fallenOff) {
            soundClass::play("jump" + std::to_string(random(8)), {.volume = 0.5f});
            m.helper->changeAnimation({.newAnimation = kFloorToBed, .transitionTime = 0.25f, .loop = false});
        } else {
            m.helper->changeAnimation({.newAnimation = pick(kIdleSquatAnimations), .transitionTime = 0.5f, .loop = false});
        }
    } else if (act == Act::toBed) {
        const std::string asleep = std::string(kBedSpots[static_cast<size_t>(m.number - 1)].lying) + "_eyes_closed";
        m.helper->changeAnimation({.newAnimation = asleep, .transitionTime = 0.2f, .loop = true});
    }
}

void Monkey::bounceShadow(MonkeyCharacter& m) {
    // The old chain has to stop first, or two of them would pull at the same shadow.
    rt().transitions().cancel(m.shadowTrans);
    runShadow(m, {{kShadowSmall, {}, {}, 850, true}, {kShadowScale, {}, {}, 500, false}});
}

// The shadow fades while the monkey drops and comes back on the floor under it.
void Monkey::dropShadow(MonkeyCharacter& m) {
    rt().transitions().cancel(m.shadowTrans);
    // For monkey 1 the floor is at 377 + 180 = 557. The first step fades the shadow out at its old
    // height, and only the second moves it down while it fades in.
    const float floorY = kBedSpots[static_cast<size_t>(m.number - 1)].y + kFloorDrop;
    runShadow(m, {{kShadowSmall, 0.0f, {}, 400, true}, {kShadowScale, 1.0f, floorY, 250, false}});
}

// Bandage, bump and eyes are not among the body items and stay as they are. The tail is picked at
// random from two pictures.
void Monkey::wholeBody(MonkeyCharacter& m) {
    for (const auto& [slot, pattern] : kBodyItems) m.helper->changeItem({.slot = slot, .item = item(pattern, m.number)});
    m.helper->changeItem({.slot = "tail", .item = item("img/#/tail", m.number) + std::to_string(random(2))});
}

// With `wholeBodies` the bodies return at once and jumps may chain again. Otherwise the room
// counts as dark from here on, and a jump that ends starts nothing further.
void Monkey::eyesOnly(bool wholeBodies) {
    dark_ = !wholeBodies;
    for (MonkeyCharacter& m : monkeys_) {
        if (!m.helper) continue;
        if (wholeBodies) {
            wholeBody(m);
            continue;
        }
        // Dust and sparkles still in the air from free play would float over the black room.
        for (pk::Emitter* e : {m.bedDust.get(), m.stars.get()}) {
            e->stop();
            e->clearParticles();
        }
        for (const char* slot : kSlots) m.helper->changeItem({.slot = slot});
        // The eyes appear one pair after another: monkey 1 at 700 ms, monkey 2 at 1400 ms. Each
        // monkey sits up 3000 ms after its eyes, so these two do so at 3700 and 4400 ms.
        after(m.number * 700.0, [this, &m] {
            m.helper->changeItem({.slot = "eyes", .item = item("img/#/eyes1", m.number)});
            after(3000, [&m] { m.helper->changeAnimation({.newAnimation = "situp", .transitionTime = 0.2f, .loop = true}); });
        });
    }
}

// Each monkey lies down after its own random delay of up to a second, so they don't move as one.
void Monkey::allLayDown() {
    for (MonkeyCharacter& m : monkeys_) {
        if (!m.helper) continue;
        const char* lying = kBedSpots[static_cast<size_t>(m.number - 1)].lying;
        after(random(1, 1000), [&m, lying] {
            m.helper->changeAnimation({.newAnimation = lying, .transitionTime = 0.2f, .loop = true});
        });
        // White takes off the colours left by monkeyTouch, at once and not after the delay; each
        // slot keeps its own alpha.
        for (pk::Slot& slot : m.helper->skeleton->slots()) slot.color = {1, 1, 1, slot.color.a};
    }
}

// Starts the first jump of the chain for each monkey. If the room was dark, eyesOnly(true) must
// come first, since while `dark_` is set the end of that jump starts no other.
void Monkey::startJumping() {
    for (MonkeyCharacter& m : monkeys_) {
        if (!m.helper) continue;
        const BedSpot& spot = kBedSpots[static_cast<size_t>(m.number - 1)];
        m.helper->changeItem({.slot = "eyes", .item = item("img/#/eyes1", m.number)});
        rt().transitions().cancel(m.shadowTrans);
        // After a fall the shadow still lies 180 lower, on the floor, and may be half faded, so
        // place, scale and alpha are all set anew once its tween is cancelled.
        m.shadow->setPosition(spot.x, spot.y);
        m.shadow->setScale(kShadowScale);
        m.shadow->alpha = 1;
        m.fallenOff = false;
        m.helper->changeAnimation({.newAnimation = pick(kJumpAnimations), .transitionTime = 0.2f, .loop = false});
        soundClass::play("jump" + std::to_string(random(8)), {.volume = 0.6f});
        bounceShadow(m);
    }
}

// Only marks the monkey; the fall begins when its running jump ends. Numbers outside 1 to kCount
// are ignored.
void Monkey::fallOff(int n) {
    if (n >= 1 && n <= kCount) monkey(n).fallenOff = true;
}

// Starts no animation. A monkey on the floor climbs back when its current squat ends, while one
// still jumping on the bed simply goes on jumping.
void Monkey::backToBed() {
    for (MonkeyCharacter& m : monkeys_) m.fallenOff = false;
}

// Stops the animations and removes the touch handlers, which refer to this object. Waiting timers
// are not touched here; their handles are in the list given to init.
void Monkey::cleanUp() {
    for (MonkeyCharacter& m : monkeys_) {
        if (!m.helper) continue;
        m.helper->stopAnimation();
        m.helper->group().onTouch = nullptr;
    }
}

// The climb back to bed doesn't count as being on the floor, so a tap can't break it off with a
// squat reaction.
bool Monkey::onTheFloor(const MonkeyCharacter& m) {
    const pk::TrackEntry* entry = m.helper->state->current(0);
    if (!entry) return false;
    return actOf(entry->name()) == Act::onTheFloor;
}

// Only the start of a touch has an effect, so holding or dragging a finger doesn't repeat it; the
// later phases are still reported as handled.
bool Monkey::monkeyTouch(MonkeyCharacter& m, const pk::TouchEvent& e) {
    if (e.phase != pk::TouchPhase::began) return true;
    soundClass::play("monkey" + std::to_string(random(11)));
    soundClass::play("magic" + std::to_string(random(8)));
    // A monkey marked to fall but still finishing its jump on the bed keeps its jump, so the fall,
    // the bump and the bandage still come; the squat reaction is for one already on the floor.
    if (m.fallenOff && onTheFloor(m))
        m.helper->changeAnimation({.newAnimation = pick(kSquatReactions), .transitionTime = 0.15f, .loop = false});

    const pk::Color colour = tapColour();
    // The event is in content coordinates, while the stars are placed in the layer's own.
    const pk::Point at = layer_->contentToLocal({e.x, e.y});
    m.stars->setPosition(at.x, at.y);
    m.stars->start();

    // Only the images on show are recoloured, never the eyes.
    const bool eachOwn = random(5) == 1;
    for (pk::Slot& slot : m.helper->skeleton->slots()) {
        if (!slot.attachment || slot.attachment->name.find("eyes") != std::string::npos) continue;
        // About one tap in five draws a new colour for each slot; otherwise the whole monkey takes
        // the single colour drawn above. It lasts until another tap or allLayDown.
        const pk::Color c = eachOwn ? tapColour() : colour;
        slot.color = {c.r, c.g, c.b, slot.color.a};
    }
    return true;
}

}  // namespace game::song3
