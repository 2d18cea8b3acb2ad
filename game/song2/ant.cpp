/*
 * Builds the costumed ants and runs their scripted walks. init stores the scene links before
 * loading, since placing the ants reads the garden's anthill. A walk is a chain: moveTo slides an
 * ant to a spot, and its completion callback or an after timer starts the next step. The flags
 * canTouch, isWalking and isJumping tie these chains to taps, because antTouch has to bring back
 * what the ant was doing. The ants live in one State, made on first use and dropped by unload.
 */
#include "game/song2/ant.h"

#include <cmath>
#include <map>

#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/globals.h"
#include "game/libs/soundClass.h"
#include "game/song2/garden.h"

namespace game::ant {

namespace {

struct Costume {
    const char* slot;
    const char* attachment;
};

struct RosterEntry {
    float scale;
    std::vector<Costume> costume;
    // Has to agree with the costume's mouth: resetAnts puts back mouth_sad or mouth_happy by this
    // flag alone, so a sad ant marked false would smile after a reset.
    bool mouthSad;
};

// In the order of building; the place at building is the voice set.
const RosterEntry kPeekingAnt{0.5f, {{"hat", "hat_propeller"}}, false};
const RosterEntry kRoster[] = {
    {0.4f, {{"anetnna_front", "anetnna_front"}, {"antenna_back", "antenna_back"}, {"thumb", "thumb"}, {"blush", "blush"}}, false},
    {0.5f, {{"tie", "tie"}, {"glasses", "glasses"}, {"anetnna_front", "anetnna_front"}, {"antenna_back", "antenna_back2"}}, false},
    {0.5f, {{"hat", "hat_baseball"}}, false},
    {0.52f, {{"hat", "hat_pirate"}, {"eyebrows", "eyebrows_pirate"}, {"mouth", "mouth_sad"}, {"mustache_pirate", "mustache_pirate"}}, true},
    {0.5f, {{"hat", "hat_bow"}, {"blush", "blush"}, {"anetnna_front", "anetnna_front"}, {"antenna_back", "antenna_back2"}}, false},
    {0.5f, {{"hat", "hat_graduation"}, {"tie", "tie_blue"}}, false},
    {0.5f, {{"hat", "hat_magic"}, {"tie", "bowtie"}, {"watch", "wand"}}, false},
    {0.52f, {{"hat", "hat_brown"}, {"mustache_pirate", "mustache_brown"}}, false},
    {0.5f, {{"hat", "hair"}, {"glasses", "glasses_cool"}}, false},
    {0.5f,
     {{"anetnna_front", "anetnna_front"}, {"antenna_back", "antenna_back2"}, {"eyebrows", "eyebrows_sad"}, {"mouth", "mouth_sad"},
      {"tie", "umbrella"}},
     true},
};
constexpr int kMarchers = 10;

struct Reaction {
    const char* animation;  // null: the picture swells instead
    double endsAfterMs;
};
// Draws 1 to 4 play an animation with the reaction clip; 5 to 10 swell with another clip.
constexpr Reaction kReactions[] = {{"flip", 800}, {"smalljump", 475}, {"ballroll", 800}, {"exclamation", 800}};

struct State {
    std::vector<std::shared_ptr<Ant>> ants;
    std::shared_ptr<Ant> peekingAnt;
    SceneLinks scene;
};

std::unique_ptr<State>& state() {
    static std::unique_ptr<State> s;
    return s;
}

// Makes an empty State on first use and again after unload. Its scene links are null then, so init
// has to run before anything that goes through garden().
State& module() {
    if (!state()) state() = std::make_unique<State>();
    return *state();
}

song2::Garden& garden() { return *module().scene.garden; }

pk::Point startPosition() { return {globals().leftX - 105, globals().halfH + 125}; }

std::shared_ptr<Ant> buildAnt(pk::Group& layer, const RosterEntry& entry) {
    auto helper = SkeletonHelper::create({.skeletonJson = "song2/skeleton.json",
                                          .imageSheetName = "song2/images/ant.png",
                                          .sheetDescriptor = "song2/images/ant.json",
                                          .scale = entry.scale,
                                          .animationName = "idle",
                                          .animLoop = false,
                                          .displayGroup = &layer});
    if (!helper) return nullptr;
    auto ant = std::make_shared<Ant>();
    ant->helper = helper;
    ant->mouthSad = entry.mouthSad;
    for (const Costume& c : entry.costume) ant->changeItem(c.slot, c.attachment);
    return ant;
}

}  // namespace

void Ant::changeAnimation(const std::string& name, bool loop, float mixSeconds) {
    helper->changeAnimation({.newAnimation = name, .transitionTime = mixSeconds, .loop = loop});
}

void Ant::changeItem(const std::string& slot, const std::string& item) { helper->changeItem({.slot = slot, .item = item}); }

void Ant::emptySlot(const std::string& slot) { helper->changeItem({.slot = slot}); }

// Interpolates from where the ant stands now: going from x 100 to 300, progress 0.25 gives 150.
// The callbacks hold weak pointers, so a running move doesn't keep the ant alive. An empty done is
// allowed and ends the chain.
void Ant::moveTo(float x, float y, double timeMs, pk::Ease ease, std::function<void(Ant&)> done) {
    pk::Transitions& tr = rt().transitions();
    tr.cancel(moveTrans);
    const float x0 = helper->x, y0 = helper->y;
    std::weak_ptr<SkeletonHelper> weak = helper;
    std::weak_ptr<Ant> self = weak_from_this();
    moveTrans = tr.value({.time = timeMs,
                          .ease = ease,
                          .onComplete =
                              [self, done = std::move(done)] {
                                  auto a = self.lock();
                                  if (a && done) done(*a);
                              },
                          .onProgress = [weak, x0, y0, x, y](float p) {
                              if (auto h = weak.lock()) {
                                  h->x = x0 + (x - x0) * p;
                                  h->y = y0 + (y - y0) * p;
                              }
                          }});
}

void Ant::after(double ms, std::function<void(Ant&)> fn) {
    std::weak_ptr<Ant> weak = weak_from_this();
    auto timer = rt().timers().after(ms, [weak, fn = std::move(fn)] {
        if (auto a = weak.lock()) fn(*a);
    });
    if (auto* timers = module().scene.stopTimers) timers->push_back(timer);
}

// Also lifts the touch block, so a step that cleared canTouch ends it by marching on; idle leaves
// canTouch alone.
void Ant::march() {
    changeAnimation("marching", true);
    isWalking = true;
    canTouch = true;
}

void Ant::idle() {
    changeAnimation("idle", true);
    isWalking = false;
}

void Ant::goToStartPosition() {
    canTouch = true;
    const pk::Point p = startPosition();
    helper->x = p.x, helper->y = p.y;
    helper->group().toBack();
}

void Ant::moveToAntHill(double timeMs) {
    march();
    const pk::Image& hill = *garden().anthillbot;
    const float x = hill.x - (isLittleAnt ? 140.0f : 160.0f);
    moveTo(x, hill.y, timeMs, pk::Ease::linear, [](Ant& a) { a.jumpInAntHill(); });
}

// The animation and a 1600 ms slide to the hill's centre start together, and the hop clip follows
// after 1000 ms, chosen by place in line: the third ant plays hop3. isJumping stays set until
// resetAnts, so an earlier tap reaction that ends meanwhile can't set the ant marching.
void Ant::jumpInAntHill() {
    canTouch = false;
    isWalking = false;
    isJumping = true;
    after(1000, [](Ant& a) { soundClass::play("hop" + std::to_string(a.id)); });
    changeAnimation("jump", false, 0.2f);
    const pk::Image& hill = *garden().anthillbot;
    moveTo(hill.x, helper->y, 1600, pk::Ease::linear, [](Ant& a) {
        a.changeAnimation("idle", false, 0.1f);
        // Down behind the anthill's front.
        a.helper->y += 150;
    });
}

void Ant::moveToTree() {
    march();
    moveTo(825, 497, 11500, pk::Ease::linear, [](Ant& a) { a.climbTree(); });
}

// Climbs 150 units in 2 seconds, then drops 500 in 1 second. The climb aims at the hill's x when
// the ant is less than 40 units short of it, else at 30 units before it: from x 825, a hill at 860
// gives 860 and one at 900 gives 870. The shadow comes off as the ant leaves the ground; resetAnts
// puts it back.
void Ant::climbTree() {
    canTouch = false;
    changeAnimation("climb", true, 0.2f);
    emptySlot("shadow");
    const float hillX = garden().anthillbot->x;
    const float x = hillX - helper->x < 40 ? hillX : hillX - 30;
    moveTo(x, helper->y - 150, 2000, pk::Ease::linear, [hillX](Ant& a) {
        a.idle();
        a.moveTo(hillX - 30, a.helper->y + 500, 1000, pk::Ease::inQuad, {});
        a.after(800, [](Ant& b) { soundClass::play("hop" + std::to_string(b.id)); });
    });
}

void Ant::moveToDoor() {
    helper->group().toBack();
    march();
    moveTo(251, 433, 4500, pk::Ease::linear, [](Ant& a) {
        a.idle();
        a.after(5000, [](Ant& b) { b.closeDoor(); });
    });
}

// The lock is cleared first so that the tap meets an unlocked door. The ant stays untouchable for
// the next 1500 ms, until moveToAntHill marches it off.
void Ant::closeDoor() {
    canTouch = false;
    garden().door.locked = false;
    garden().door.tap();
    changeAnimation("closedoor", false, 0.25f);
    after(1500, [](Ant& a) { a.moveToAntHill(7000); });
}

void Ant::moveToGate() {
    helper->group().toBack();
    march();
    moveTo(630, 406, 9500, pk::Ease::linear, [](Ant& a) {
        a.idle();
        a.after(1750, [](Ant& b) { b.closeGate(); });
    });
}

void Ant::closeGate() {
    canTouch = false;
    garden().gateshut.locked = false;
    garden().gateshut.tap();
    changeAnimation("closedoor", false, 0.25f);
    after(1500, [](Ant& a) { a.moveToAntHill(4000); });
}

void Ant::moveToPond() {
    march();
    moveTo(112, 559, 4500, pk::Ease::linear, [](Ant& a) {
        a.idle();
        a.after(5000, [](Ant& b) { b.dive(); });
    });
}

// The splash waits until 1000 ms into the dive. The ant then sinks 80 units and stays there,
// untouchable, until it is reset.
void Ant::dive() {
    canTouch = false;
    emptySlot("shadow");
    changeAnimation("dive", false, 0.25f);
    after(1000, [](Ant& a) {
        soundClass::play("splash");
        rt().particles().start("E4");
        a.moveTo(a.helper->x, a.helper->y + 80, 350, pk::Ease::linear, {});
    });
}

void Ant::moveToStick() {
    helper->group().toBack();
    march();
    moveTo(450, 485, 8000, pk::Ease::linear, [](Ant& a) {
        a.idle();
        a.after(2000, [](Ant& b) { b.pickUpStick(); });
    });
}

// At 1300 ms the stick changes hands: the watch slot shows it in the same step that hides the
// garden's picture, so the two don't show together. Both later timers count from that moment, so
// the ant goes idle at 1550 ms and leaves for the anthill at 4300 ms.
void Ant::pickUpStick() {
    canTouch = false;
    changeAnimation("benddownsticks", false, 0.25f);
    after(1300, [](Ant& a) {
        a.changeItem("watch", "stick2");
        garden().stick2.image->visible = false;
        a.after(250, [](Ant& b) { b.idle(); });
        a.after(3000, [](Ant& b) { b.moveToAntHill(4500); });
    });
}

std::vector<std::shared_ptr<Ant>>& ants() { return module().ants; }

std::shared_ptr<Ant> peekingAnt() { return module().peekingAnt; }

void init(pk::Group& layer, const SceneLinks& scene) {
    module().scene = scene;
    loadAnts(layer);
}

void loadAnts(pk::Group& layer) {
    State& s = module();
    s.ants.clear();
    const pk::Image& hill = *garden().anthillbot;
    s.peekingAnt = buildAnt(layer, kPeekingAnt);
    if (s.peekingAnt) {
        s.peekingAnt->helper->x = hill.x - 40;
        s.peekingAnt->helper->y = hill.y + 108;
        s.peekingAnt->helper->group().name = "peekingAnt";
    }
    for (int k = 1; k <= kMarchers; ++k) {
        auto ant = buildAnt(layer, kRoster[k - 1]);
        // A failed ant leaves no gap in the ids: without the third, the fourth gets id 3 but keeps
        // the name ant4 and the voices 4-1 to 4-8.
        if (!ant) continue;
        ant->helper->x = globals().leftX - 100;
        ant->helper->y = startPosition().y;
        ant->helper->group().name = "ant" + std::to_string(k);
        ant->isLittleAnt = k == 1;
        ant->id = static_cast<int>(s.ants.size()) + 1;
        for (int m = 1; m <= 8; ++m) ant->sounds[size_t(m - 1)] = std::to_string(k) + "-" + std::to_string(m);
        s.ants.push_back(ant);
    }
}

// Shuffles places 2 and up, so index 0 is never moved: with ten ants, place 10 swaps with one of 2
// to 10, then place 9 with one of 2 to 9, down to place 3. The seed is the clock in whole seconds,
// so it is the same for two shuffles within one second. The ids are renewed last because the hop
// clips and resetAnts go by place.
void shuffleAnts() {
    auto& list = ants();
    rt().random().seed(static_cast<uint32_t>(std::floor(rt().now() / 1000)));
    for (int i = static_cast<int>(list.size()); i >= 3; --i) {
        const int j = random(2, i);
        std::swap(list[size_t(i - 1)], list[size_t(j - 1)]);
    }
    for (size_t i = 0; i < list.size(); ++i) list[i]->id = static_cast<int>(i) + 1;
}

void resetAnts() {
    for (const auto& ant : ants()) {
        ant->goToStartPosition();
        rt().transitions().cancel(ant->moveTrans);
        ant->moveTrans.reset();
        // Just the first in line has its watch slot emptied, for instance of the picked-up stick.
        // Doing it for the whole line would take away the wand that one costume carries there.
        if (ant->id == 1) ant->emptySlot("watch");
        ant->changeItem("shadow", "shadow");
        ant->canTouch = true;
        ant->isJumping = false;
        ant->changeItem("mouth", ant->mouthSad ? "mouth_sad" : "mouth_happy");
    }
}

// Lines the ants up before the hill, the first nearest and lowest. With a span of 1100, ant 1
// stands 200 units left of the hill and ant 10 stands 1100 left, at 200 and 20 below the starting
// height. The random delay keeps them from idling in step.
void showAllAnts() {
    resetAnts();
    auto& list = ants();
    const Globals& g = globals();
    const float hillX = garden().anthillbot->x;
    const float span = hillX - g.leftX;
    for (int i = static_cast<int>(list.size()); i >= 1; --i) {
        Ant& ant = *list[size_t(i - 1)];
        ant.helper->x = hillX - 100 - span * static_cast<float>(i) / 11;
        ant.helper->y = g.halfH + 125 + static_cast<float>(11 - i) * 20;
        ant.after(random(10, 500), [](Ant& a) { a.idle(); });
    }
}

// Consumes each touch but reacts just to a first contact while canTouch is set, and clears it so
// that taps during a reaction do nothing. A draw of 2 plays smalljump for 475 ms; a draw of 7
// swells the ant. The eighth clip belongs to the animations, as swelling picks from the first
// seven.
bool antTouch(Ant& ant, const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::began || !ant.canTouch) return true;
    ant.canTouch = false;
    const int r = random(10);
    if (r <= 4) {
        const Reaction& reaction = kReactions[r - 1];
        ant.changeAnimation(reaction.animation, false, 0.15f);
        soundClass::play(ant.sounds[7]);
        ant.after(reaction.endsAfterMs, [](Ant& a) {
            // An ant on its way into the anthill stays untouchable until it is reset.
            if (a.isJumping || a.canTouch) return;
            if (a.isWalking) a.march();
            else a.idle();
            a.canTouch = true;
        });
        return true;
    }
    soundClass::play(ant.sounds[size_t(random(7) - 1)]);
    std::weak_ptr<Ant> weak = ant.weak_from_this();
    auto grow = [weak] {
        auto a = weak.lock();
        if (!a) return;
        rt().transitions().to(a->helper->skeleton->group(), {.xScale = 1, .yScale = 1}, {.time = 120, .onComplete = [weak] {
            if (auto b = weak.lock()) b->canTouch = true;
        }});
    };
    rt().transitions().to(ant.helper->skeleton->group(), {.xScale = 1.1f, .yScale = 1.1f}, {.time = 120, .onComplete = grow});
    return true;
}

void addTouchListeners() {
    for (const auto& ant : ants()) {
        // The handler sits on the ant's own group, so a shared pointer in it would have the ant
        // keep itself alive.
        std::weak_ptr<Ant> weak = ant;
        ant->helper->group().onTouch = [weak](const pk::TouchEvent& e) {
            auto a = weak.lock();
            return a ? antTouch(*a, e) : false;
        };
    }
}

void removeTouchListeners() {
    for (const auto& ant : ants()) ant->helper->group().onTouch = nullptr;
}

void doPeek() {
    if (auto peeker = peekingAnt()) peeker->changeAnimation("lookaround", false, 0.15f);
}

// The moves are paused, not cancelled, so each waiting ant keeps its target and its next step.
// When the time is up, march brings back the walking animation before the move resumes. A count
// above the number of ants is cut down to it.
void doLittleAntAction(int count, LittleAntAction action) {
    // The skeleton's animation for each action, how long the marchers wait, and its sound.
    struct Act {
        const char* animation;
        double lasts;
        const char* sound;
    };
    static const std::map<LittleAntAction, Act> kActs = {
        {LittleAntAction::suckThumb, {"suckthumb", 2500, nullptr}},
        {LittleAntAction::tieShoe, {"benddownshoes", 2500, nullptr}},
        {LittleAntAction::pray, {"pray", 2500, nullptr}},
        {LittleAntAction::checkTime, {"checktime", 2000, nullptr}},
        {LittleAntAction::yahoo, {"yahoo", 1200, "again"}},
    };
    auto& list = ants();
    if (list.empty()) return;
    const Act& act = kActs.at(action);
    const size_t n = std::min(list.size(), static_cast<size_t>(count));
    Ant& little = *list[0];
    little.canTouch = false;
    for (size_t i = 0; i < n; ++i) rt().transitions().pause(list[i]->moveTrans);
    for (size_t i = 1; i < n; ++i) list[i]->idle();
    little.changeAnimation(act.animation, false, 0.25f);
    if (act.sound) soundClass::play(act.sound);
    std::vector<std::weak_ptr<Ant>> acting(list.begin(), list.begin() + static_cast<long>(n));
    little.after(act.lasts, [acting](Ant& leader) {
        for (const auto& weak : acting) {
            if (auto a = weak.lock()) {
                a->march();
                rt().transitions().resume(a->moveTrans);
            }
        }
        // march has already done this for a count of 1 or more; with a count of 0 it is this line
        // that ends the block.
        leader.canTouch = true;
    });
}

// Leaves the ants built; unload is what drops them.
void cleanUp() {
    for (const auto& ant : ants()) ant->helper->stopAnimation();
    if (auto peeker = peekingAnt()) peeker->helper->stopAnimation();
    removeTouchListeners();
}

void unload() { state().reset(); }

}  // namespace game::ant
