// The verse player: twelve verses, one per tappable part of the bus, each a track with its
// cues and lyric table; the buttons, the help hint, the routing of every tap and the exit.
#include <array>
#include <map>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/input/input.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/sceneList.h"
#include "game/song1/busSceneObj.h"
#include "game/song1/pieces.h"

namespace game {

namespace song1 {

// An animation a verse or a tap starts, with its count and stroke time, and whether it waits
// for its busy mark. A beam count of 0 is the "lights" verse's opening: 5 toggles from off,
// 4 from on, whatever runs.
struct VerseAnim {
    // For most kinds the kind and count are enough: {Anim::mom, 3} leaves time at 0 and ifFree at
    // true. playAnimation passes time on only to the doors, horn, wiper and beam, so a time given
    // to another kind has no effect.
    Anim kind;
    int count = 1;
    double time = 0;
    // When true, a start that finds the animation still busy is dropped, not queued for later. The
    // tables here set it false only for the baby.
    bool ifFree = true;
};

}  // namespace song1

using namespace song1;

namespace {

struct Cue {
    // Counted from the start of the verse, because playVerse sets all the cue timers together once
    // the track has started.
    double at;
    VerseAnim anim;
};

// One row of the verse table. The opening runs as the verse begins and the cues follow on timers;
// a verse may have neither, as wheels does. The name is used for the log, while the track is what
// the music player is asked for, and the two can differ ("mom" plays "mama").
struct Verse {
    const char* name;
    const char* track;
    Hopper hopper;  // the group that hops for the whole verse
    // The offsets handed to the hopping group's doBounce; they go unused when hopper is none.
    float xStep, yStep;
    std::optional<VerseAnim> opening;
    std::vector<Cue> cues;
    // Shown twice by lyricTable, before and after the refrain.
    const char* line;
    const char* refrain;
};

constexpr const char* kClosingLine = "All through the town";

// Needs a row for each VerseId that can be played, since playVerse looks it up with at(), which
// throws on a missing key. As an example, mom runs her animation once at the start, three times at
// 6400 and once at 11000, while her group hops throughout. A verse can borrow another's group:
// baby hops mom's, and dog hops the old lady's.
const std::map<VerseId, Verse> kVerses = {
    {VerseId::wheels,
     {"wheels", "wheels", Hopper::none, 0, 0, {}, {}, "The wheels on the bus go round and round",
      "Round and round, round and round"}},
    {VerseId::mom,
     {"mom", "mama", Hopper::mom, -3, -6, VerseAnim{Anim::mom, 1}, {{6400, {Anim::mom, 3}}, {11000, {Anim::mom, 1}}},
      "The mommy on the bus goes hush hush hush", "Hush hush hush, hush hush hush"}},
    {VerseId::dad,
     {"dad", "daddy", Hopper::dad, -2, -6, VerseAnim{Anim::daddy, 1},
      {{4000, {Anim::daddy, 3}}, {8500, {Anim::daddy, 1}}}, "The daddy on the bus goes hi hi hi",
      "Hi hi hi, hi hi hi"}},
    {VerseId::wipers,
     {"wipers", "wipers", Hopper::none, 0, 0, VerseAnim{Anim::wiper, 8, 400},
      {{6800, {Anim::wiper, 3, 300}}, {7900, {Anim::wiper, 3, 300}}, {9000, {Anim::wiper, 3, 300}},
       {11400, {Anim::wiper, 3, 300}}},
      "The wipers on the bus go swish swish swish", "Swish swish swish, swish swish swish"}},
    {VerseId::lights,
     {"lights", "lights", Hopper::none, 0, 0, VerseAnim{Anim::beam, 0, 400},
      {{7300, {Anim::beam, 3, 300}}, {8500, {Anim::beam, 3, 300}}, {9600, {Anim::beam, 3, 300}},
       {12000, {Anim::beam, 3, 300}}},
      "The lights on the bus go blink blink blink", "Blink blink blink, blink blink blink"}},
    {VerseId::doors,
     {"doors", "doors", Hopper::none, 0, 0, VerseAnim{Anim::door, 1, 800},
      {{7000, {Anim::door, 1, 500}}, {8400, {Anim::door, 1, 500}}, {9500, {Anim::door, 1, 500}},
       {11600, {Anim::door, 1, 500}}},
      "The doors on the bus go open and shut", "Open and shut, open and shut"}},
    {VerseId::baby,
     {"baby", "baby", Hopper::mom, -3, -6, VerseAnim{Anim::baby, 1, 0, false},
      {{6000, {Anim::baby, 3, 0, false}}, {10500, {Anim::baby, 1, 0, false}}},
      "The baby on the bus goes wah wah wah", "Wah wah wah, wah wah wah"}},
    {VerseId::people,
     {"people", "people", Hopper::none, 0, 0, VerseAnim{Anim::people, 1},
      {{5600, {Anim::people, 3}}, {10250, {Anim::people, 1}}}, "The people on the bus go up and down",
      "Up and down, up and down"}},
    {VerseId::oldlady,
     {"oldlady", "oldlady", Hopper::oldLady, -1, -5, VerseAnim{Anim::oldlady, 1},
      {{6400, {Anim::oldlady, 3}}, {10900, {Anim::oldlady, 1}}}, "The granny on the bus goes snore snore snore",
      "Snore snore snore, snore snore snore"}},
    {VerseId::dog,
     {"dog", "doggy", Hopper::oldLady, -1, -5, VerseAnim{Anim::dog, 1}, {{6000, {Anim::dog, 3}}, {10500, {Anim::dog, 1}}},
      "The doggy on the bus goes woof woof woof", "Woof woof woof, woof woof woof"}},
    {VerseId::horn,
     {"horn", "horn", Hopper::none, 0, 0, VerseAnim{Anim::horn, 3, 200},
      {{5700, {Anim::horn, 3, 200}}, {6900, {Anim::horn, 3, 200}}, {8100, {Anim::horn, 3, 200}},
       {10400, {Anim::horn, 3, 200}}},
      "The horn on the bus goes beep beep beep", "Beep beep beep, beep beep beep"}},
    {VerseId::driver,
     {"driver", "driver", Hopper::driver, 1, -6, VerseAnim{Anim::driver, 1},
      {{6900, {Anim::driver, 1}}, {8000, {Anim::driver, 1}}, {9200, {Anim::driver, 1}}, {11500, {Anim::driver, 1}}},
      "The driver on the bus says move on back", "Move on back, move on back"}},
};

// The play button's list, picked from by a whole number from 1 to 12.
constexpr std::array<VerseId, 12> kPlayList = {VerseId::driver, VerseId::horn,   VerseId::dog,    VerseId::oldlady,
                                               VerseId::people, VerseId::baby,   VerseId::doors,  VerseId::lights,
                                               VerseId::wipers, VerseId::dad,    VerseId::wheels, VerseId::mom};

// The busy mark each animation waits for; the baby has none, the beam its toggling.
std::optional<Mark> markOf(Anim kind) {
    // A new Anim kind needs a case both here and in playAnimation. One that falls through to the
    // final nullopt would count as free in animationBusy, and one missing from playAnimation would
    // do nothing.
    switch (kind) {
        case Anim::door: return Mark::door;
        case Anim::oldlady: return Mark::oldlady;
        case Anim::dog: return Mark::dog;
        case Anim::mom: return Mark::mom;
        case Anim::horn: return Mark::horn;
        case Anim::driver: return Mark::driver;
        case Anim::people: return Mark::people;
        case Anim::wiper: return Mark::wiper;
        case Anim::daddy: return Mark::dad;
        case Anim::baby:
        case Anim::beam: return std::nullopt;
    }
    return std::nullopt;
}

// All verses share this timing, so only the words differ. The blank first entry holds the lyrics
// back during the track's lead-in, and the sung line then comes on both sides of the refrain.
lyrics::Table lyricTable(const Verse& v) {
    return {{" ", 5500}, {v.line, 2500}, {v.refrain, 2000}, {v.line, 2000}, {kClosingLine, 2000}};
}

// Stands in for a finger lifted from a button, so the Android back key can go through
// onHomeButton, which acts only on the ended phase.
pk::TouchEvent releaseEvent() {
    pk::TouchEvent e;
    e.phase = pk::TouchPhase::ended;
    return e;
}

}  // namespace

// Starts the animation without asking whether it is already running; callers that care check
// animationBusy first.
void BusWorld::playAnimation(Anim kind, int count, double time) {
    switch (kind) {
        case Anim::door: return doors_.run(count, time);
        case Anim::baby: return baby_.run(count);
        case Anim::oldlady: return oldLady_.run(count);
        case Anim::dog: return lapDog_.run(count);
        case Anim::mom: return mom_.run(count);
        case Anim::horn: return horn_.run(count, time);
        case Anim::driver: return driver_.run(count);
        case Anim::people: return passengers_.run(count);
        case Anim::wiper: return wiper_.run(count, time);
        case Anim::daddy: return daddy_.run(count);
        case Anim::beam: return headlight_.toggle(count, time);
    }
}

// The beam is asked directly because it has no mark. A kind with neither, the baby, is never
// reported busy.
bool BusWorld::animationBusy(Anim kind) const {
    if (kind == Anim::beam) return headlight_.toggling();
    const std::optional<Mark> mark = markOf(kind);
    return mark && trans.busy(*mark);
}

void BusWorld::startVerseAnimation(const VerseAnim& anim) {
    // This case comes before the busy check, so the opening runs even during a toggle. The count
    // depends on the present state so that both ways end lit: five flips from off, or four from
    // on.
    if (anim.kind == Anim::beam && anim.count == 0)
        return headlight_.toggle(headlight_.beamOn() ? 4 : 5, anim.time);
    if (anim.ifFree && animationBusy(anim.kind)) return;
    playAnimation(anim.kind, anim.count, anim.time);
}

// Returns a pointer to one of this object's own groups, or nullptr for a verse in which nobody
// hops, so callers must test it.
PassengerGroup* BusWorld::hopper(Hopper which) {
    switch (which) {
        case Hopper::mom: return &momGroup_;
        case Hopper::dad: return &dadGroup_;
        case Hopper::oldLady: return &oldLadyGroup_;
        case Hopper::driver: return &driverGroup_;
        case Hopper::none: return nullptr;
    }
    return nullptr;
}

// The wheels verse plays without setting touchedBusObject, so the hint timed below still appears
// unless the child has started a verse by then.
void BusWorld::startGame() {
    isStarted = true;
    playVerse(VerseId::wheels);
    after(25000, [this] { helpHint(); });
    if (buttons.stop) {
        pk::TweenProps opaque;
        opaque.alpha = 1;
        // Must follow playVerse, which makes the button visible; it then fades in from clear
        // instead of popping up.
        buttons.stop->alpha = 0;
        to(buttons.stop, opaque, timed(1000));
    }
    if (AndroidBackKey* back = shared().androidBackKeyHandler) {
        // The key handler is shared and can outlive this scene, so it holds only a weak reference
        // and does nothing once the world is gone. shared_from_this needs the world to be owned by
        // a shared_ptr already, so this cannot run from its constructor.
        std::weak_ptr<BusWorld> weak = std::static_pointer_cast<BusWorld>(shared_from_this());
        back->setCallback([weak] {
            auto world = weak.lock();
            if (!world) return;
            world->onHomeButton(releaseEvent());
            if (shared().sceneSound != pk::SoundId::none) rt().audio().play(shared().sceneSound);
        });
    }
}

// Expects the bus to be standing. There is no check here: the tap and play-button paths test
// _isPlaying before they call.
void BusWorld::playVerse(VerseId id) {
    const Verse& v = kVerses.at(id);
    PassengerGroup* group = hopper(v.hopper);
    // When the track ends, this callback halts the hopping and brings the bus to rest. The group
    // pointer may be null and is tested inside.
    const bool sung = musicClass::playWithCallback(v.track, [this, group] {
        if (group) group->stopBounce();
        stop();
    }).has_value();
    // Tested before any opening, hop or cue is started, so stop() is all that is needed to get
    // back to rest.
    if (!sung) {
        // Without its track the verse would drive on in silence and never end: the bus waits,
        // ready for another verse, with the play button showing.
        rt().console().log(std::string("song1: the track of the verse \"") + v.name + "\" is not available");
        stop();
        return;
    }
    const bool beamOpening = v.opening && v.opening->kind == Anim::beam;
    if (beamOpening) startVerseAnimation(*v.opening);
    if (group) group->doBounce(v.xStep, v.yStep);
    for (const Cue& cue : v.cues) {
        const VerseAnim anim = cue.anim;
        // Kept in stopTimers so that the stop button and leave() can cancel the cues still to
        // come. The anim is copied into the callback, which runs long after this loop has ended.
        stopTimers.push_back(rt().timers().after(cue.at, [this, anim] { startVerseAnimation(anim); }));
    }
    if (v.opening && !beamOpening) startVerseAnimation(*v.opening);
    play();

    if (buttons.stop && buttons.play) {
        buttons.stop->visible = true;
        buttons.play->visible = false;
        setEnabled(buttons.stop, false);
    }
    lyrics::saySentence(lyricTable(v));
}

void BusWorld::play() {
    _isPlaying = true;
    playEffect("busgo");
    setMotion(true);
    frameTo(true, 1000);
}

// Reached in three ways: the track ends, the track could not be played, or the stop button is
// pressed. It does not cancel cues, lyrics or music; onStopButton does that before calling it.
void BusWorld::stop() {
    if (buttons.stop && buttons.play) {
        buttons.stop->visible = false;
        buttons.play->visible = true;
        // The play button comes back disabled, so onPlayButton refuses until setEnabled turns it
        // on again.
        setEnabled(buttons.play, false);
    }
    after(500, [this] { setMotion(false); });
    frameTo(false, 1000);
}

void BusWorld::onPlayButton(const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::ended || _isPlaying || !playEnabled_ || leaving_) return;
    touchedBusObject = true;
    // The draw is from 1 to 12 and the array starts at 0, so 1 gives driver and 12 gives mom. If
    // the list changes length, the 12 here must change with it.
    playVerse(kPlayList[size_t(random(1, 12) - 1)]);
}

void BusWorld::onStopButton(const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::ended || !_isPlaying || !stopEnabled_ || leaving_) return;
    lyrics::stop();
    // The pending cues go first, otherwise they would start animations on a bus that is already
    // standing.
    removeTimers(stopTimers);
    rt().audio().fadeOut(1, 500);
    // These are the four groups hopper() can return. The running verse isn't remembered, so each
    // group is asked whether it is the one hopping.
    for (PassengerGroup* g : {&momGroup_, &dadGroup_, &oldLadyGroup_, &driverGroup_})
        if (g->bouncing()) g->stopBounce();
    stop();
}

// Reports every phase as handled, but only the release leaves the scene.
bool BusWorld::onHomeButton(const pk::TouchEvent& event) {
    if (event.phase == pk::TouchPhase::ended) leave();
    return true;
}

void BusWorld::leave() {
    // The home button and the back key both lead here; the flag lets the first through and ignores
    // the rest, so the scene change is asked for once.
    if (leaving_) return;
    leaving_ = true;
    isStarted = false;  // the picture slides away untouchable
    soundClass::cleanUp();
    musicClass::cleanUp();
    lyrics::cleanUp();
    // Tweens, scene timers and cues are all cancelled before the scene change, because their
    // callbacks hold a plain pointer to this world.
    rt().transitions().cancelAll();
    removeTimers(sceneTimers());
    removeTimers(stopTimers);
    pk::Particles& p = particles();
    p.stopAutoUpdate();
    for (const char* e : {"E_fountain", "E_hydrant", "E_zzz"}) p.deleteEmitter(e);
    p.cleanUp();
    pk::SceneOptions o;
    o.effect = pk::SceneEffect::slideRight;
    o.time = 500;
    rt().scenes().gotoScene(nameOf(SceneId::menu), o);
}

// Any button other than play is treated as the stop button, so this serves only those two.
void BusWorld::setEnabled(const std::shared_ptr<gui::Button>& button, bool enabled) {
    if (!button) return;
    const bool isPlay = button == buttons.play;
    bool& flag = isPlay ? playEnabled_ : stopEnabled_;
    pk::TouchHandler& own = isPlay ? playTouch_ : stopTouch_;
    // Needed for more than speed: disabling twice would save the swallowing handler over the real
    // one, and the button could never be brought back.
    if (flag == enabled) return;
    flag = enabled;
    // A disabled button swallows touches without a click, as a dimmed widget would.
    if (!enabled) {
        // The real handler is parked here until the button is enabled, when it is moved back.
        own = button->onTouch;
        button->onTouch = [](const pk::TouchEvent&) { return true; };
    } else if (own) {
        button->onTouch = std::move(own);
        own = nullptr;
    }
}

// ---- taps -----------------------------------------------------------------------------------

bool BusWorld::touch(const pk::TouchEvent& event) {
    // Nothing in the picture answers before startGame or after leave, as isStarted is false then.
    if (!isStarted || !event.target) return false;
    pk::DisplayObject& target = *event.target;
    pk::Input& input = rt().input();
    switch (event.phase) {
        case pk::TouchPhase::began:
            // Ties this finger to the piece it landed on, so each finger is tracked by its own id.
            input.setFocus(target.shared_from_this(), event.id);
            // Balloons pop at the touch, not at its release.
            if (target.name == "balloonPop") balloons_.pop(target, busColoured());
            return true;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled: {
            // A finger that began on another piece triggers nothing here; the tap belongs to the
            // piece that holds the focus.
            if (input.focus(event.id) != &target) return true;
            input.setFocus(nullptr, event.id);
            const auto action = taps_.find(target.name);
            // Pieces with no entry are passed over quietly. That includes balloonPop, which has
            // already been dealt with at the touch.
            if (action != taps_.end()) action->second(target);
            return true;
        }
        default:
            return true;
    }
}

bool BusWorld::answersTap(const std::string& pieceName) const {
    // balloonPop is named separately because touch() handles it outside the taps_ table.
    return pieceName == "balloonPop" || taps_.count(pieceName) > 0;
}

void BusWorld::routeTaps() {
    // A bus part starts its verse while the bus stands, and its own animation (if free) while a
    // verse plays; the effect, if any, comes with the animation.
    const auto part = [this](VerseId verse, VerseAnim anim, const char* effect = nullptr) {
        // Captures by value because the parameters are gone once part returns. The effect stays a
        // bare pointer, which is fine for the string literals used below but not for a temporary
        // string.
        return [this, verse, anim, effect](pk::DisplayObject&) { busPartTapped(verse, anim, effect); };
    };
    // Wraps an action that has no need of the tapped piece. Wheels, stars and clouds take the
    // piece itself, since several share one name.
    const auto does = [](auto&& fn) { return [fn](pk::DisplayObject&) { fn(); }; };
    taps_ = {
        {"monkey", does([this] { monkey_.tap(); })},
        {"wheels", [this](pk::DisplayObject& w) { wheelTapped(w); }},
        {"headlight", does([this] { doHeadlight(); })},
        {"wiper", part(VerseId::wipers, {Anim::wiper, 3, 400})},
        {"horn", part(VerseId::horn, {Anim::horn, 3, 200})},
        {"driver", part(VerseId::driver, {Anim::driver, 1}, "busdriver")},
        {"doors", part(VerseId::doors, {Anim::door, 1, 800})},
        {"oldlady", part(VerseId::oldlady, {Anim::oldlady, 1})},
        {"dog", part(VerseId::dog, {Anim::dog, 1})},
        {"people", part(VerseId::people, {Anim::people, 1})},
        {"daddy", part(VerseId::dad, {Anim::daddy, 1}, "howdy")},
        {"mom", part(VerseId::mom, {Anim::mom, 1})},
        {"baby", part(VerseId::baby, {Anim::baby, 1, 0, false})},

        {"school", does([this] { school_.tap(); })},
        {"apartment", does([this] { apartment_.tap(); })},
        {"tree1", does([this] { leafyTree_.tap(); })},
        {"tree2", does([this] { fruitTree_.tap(); })},
        {"tree3", does([this] { birdTree_.tap(); })},
        {"balloon", does([this] { landmarkBalloon_.tap(); })},
        {"fountain", does([this] { fountain_.tap(); })},
        {"hydrant", does([this] { hydrant_.tap(); })},
        {"park", does([this] { park_.tap(); })},
        {"bank", does([this] { bank_.tap(); })},
        {"lamp", does([this] { lamppost_.tap(); })},
        {"hospital", does([this] { hospital_.tap(); })},
        {"traffic", does([this] { trafficLight_.tap(); })},
        {"theater", does([this] { theater_.tap(); })},
        {"star", [this](pk::DisplayObject& star) { theater_.tapStar(star); }},
        {"stop", does([this] { stopSign_.tap(); })},
        {"house", does([this] { house_.tap(); })},
        {"cloud", [this](pk::DisplayObject& cloud) { clouds_.tap(cloud); }},
    };
}

// On a standing bus the anim and effect are ignored and the verse brings its own opening: a wiper
// tap then gives 8 strokes, against 3 during a verse.
void BusWorld::busPartTapped(VerseId verse, const VerseAnim& anim, const char* effect) {
    if (!_isPlaying) {
        touchedBusObject = true;
        return playVerse(verse);
    }
    // startVerseAnimation makes the same test, but it must be made here too, or the effect would
    // sound for an animation that was refused.
    if (anim.ifFree && animationBusy(anim.kind)) return;
    startVerseAnimation(anim);
    if (effect) playEffect(effect);
}

void BusWorld::wheelTapped(const pk::DisplayObject& wheel) {
    // The wheel reacts to each tap, whether or not a verse is playing.
    wheels_.inflate(wheel);
    if (_isPlaying) return;
    touchedBusObject = true;
    playVerse(VerseId::wheels);
}

void BusWorld::doHeadlight() {
    // During a verse each tap toggles the beam at once, with no busy check, unlike the parts
    // routed through busPartTapped.
    if (_isPlaying) return headlight_.toggle();
    touchedBusObject = true;
    playVerse(VerseId::lights);
}

// ---- help hint --------------------------------------------------------------------------------

void BusWorld::helpHint() {
    // Skips the hint once the child has started a verse by a tap or the play button. Setting the
    // flag next keeps the hint from showing twice.
    if (touchedBusObject) return;
    touchedBusObject = true;
    playEffect("help");
    // Tweens from an offset back to where the piece is now, so it suits only pieces whose present
    // position is their resting place.
    const auto glideFrom = [](const std::shared_ptr<pk::DisplayObject>& piece, float dx, float dy) {
        pk::TweenProps from;
        from.x = piece->x + dx;
        from.y = piece->y + dy;
        rt().transitions().from(piece, from, timed(2000));
    };
    // The passengers glide to their seats, not to where a bob or a hop has them now.
    const auto glideToSeat = [](const std::shared_ptr<pk::DisplayObject>& piece, pk::Point seat) {
        // Takes the seat as the end point whatever the piece is doing: with a seat at y 300 it is
        // put at 230 and glides to 300, even if a hop had it at 294.
        piece->setPosition(seat.x, seat.y - 70);
        to(piece, moved(seat), timed(2000));
    };
    glideToSeat(passengers_.image(), passengers_.seat());
    for (const PassengerGroup* g : {&momGroup_, &dadGroup_, &oldLadyGroup_, &driverGroup_})
        glideToSeat(g->group(), g->seat());
    for (const auto& piece : {doors_.left(), doors_.right()}) glideFrom(piece, 0, -70);
    // All the headlight's images get the same offset, so they stay lined up whichever of them is
    // showing.
    for (const auto& piece : {wiper_.image(), headlight_.open(), headlight_.eye(), headlight_.closed()})
        glideFrom(piece, 70, 0);
    glideFrom(horn_.image(), 0, 70);
    for (int i = 0; i < 2; ++i) glideFrom(wheels_.image(i), 0, 70);
}

}  // namespace game
