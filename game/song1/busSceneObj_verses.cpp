// The verse player: twelve verses, one per tappable part of the bus, each a track with its
// cues and lyric table; the buttons, the help hint, the routing of every tap and the exit.
#include <array>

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
#include "game/song1/busSceneObj_internal.h"

namespace game {

using namespace busSceneObj::detail;

// An animation a verse starts: its kind, count and stroke time, and whether it waits for its
// busy mark. "beam" toggles the headlight.
struct VerseAnim {
    const char* kind = nullptr;
    int count = 1;
    double time = 0;
    bool ifFree = true;
};

namespace {

struct Cue {
    double at;
    VerseAnim anim;
};

struct Verse {
    const char* name;
    const char* track;
    const char* hopper;  // the group that hops for the whole verse, or null
    float xStep, yStep;
    VerseAnim opening;
    std::vector<Cue> cues;
    const char* line;
    const char* refrain;
};

constexpr const char* kClosingLine = "All through the town";

const std::vector<Verse> kVerses = {
    {"wheels", "wheels", nullptr, 0, 0, {}, {}, "The wheels on the bus go round and round", "Round and round, round and round"},
    {"mom", "mama", "mom", -3, -6, {"mom", 1}, {{6400, {"mom", 3}}, {11000, {"mom", 1}}},
     "The mommy on the bus goes hush hush hush", "Hush hush hush, hush hush hush"},
    {"dad", "daddy", "dad", -2, -6, {"daddy", 1}, {{4000, {"daddy", 3}}, {8500, {"daddy", 1}}},
     "The daddy on the bus goes hi hi hi", "Hi hi hi, hi hi hi"},
    {"wipers", "wipers", nullptr, 0, 0, {"wiper", 8, 400},
     {{6800, {"wiper", 3, 300}}, {7900, {"wiper", 3, 300}}, {9000, {"wiper", 3, 300}}, {11400, {"wiper", 3, 300}}},
     "The wipers on the bus go swish swish swish", "Swish swish swish, swish swish swish"},
    {"lights", "lights", nullptr, 0, 0, {"beam", 0, 400},
     {{7300, {"beam", 3, 300}}, {8500, {"beam", 3, 300}}, {9600, {"beam", 3, 300}}, {12000, {"beam", 3, 300}}},
     "The lights on the bus go blink blink blink", "Blink blink blink, blink blink blink"},
    {"doors", "doors", nullptr, 0, 0, {"door", 1, 800},
     {{7000, {"door", 1, 500}}, {8400, {"door", 1, 500}}, {9500, {"door", 1, 500}}, {11600, {"door", 1, 500}}},
     "The doors on the bus go open and shut", "Open and shut, open and shut"},
    {"baby", "baby", "mom", -3, -6, {"baby", 1, 0, false}, {{6000, {"baby", 3, 0, false}}, {10500, {"baby", 1, 0, false}}},
     "The baby on the bus goes wah wah wah", "Wah wah wah, wah wah wah"},
    {"people", "people", nullptr, 0, 0, {"people", 1}, {{5600, {"people", 3}}, {10250, {"people", 1}}},
     "The people on the bus go up and down", "Up and down, up and down"},
    {"oldlady", "oldlady", "oldlady", -1, -5, {"oldlady", 1}, {{6400, {"oldlady", 3}}, {10900, {"oldlady", 1}}},
     "The granny on the bus goes snore snore snore", "Snore snore snore, snore snore snore"},
    {"dog", "doggy", "oldlady", -1, -5, {"dog", 1}, {{6000, {"dog", 3}}, {10500, {"dog", 1}}},
     "The doggy on the bus goes woof woof woof", "Woof woof woof, woof woof woof"},
    {"horn", "horn", nullptr, 0, 0, {"horn", 3, 200},
     {{5700, {"horn", 3, 200}}, {6900, {"horn", 3, 200}}, {8100, {"horn", 3, 200}}, {10400, {"horn", 3, 200}}},
     "The horn on the bus goes beep beep beep", "Beep beep beep, beep beep beep"},
    {"driver", "driver", "driver", 1, -6, {"driver", 1},
     {{6900, {"driver", 1}}, {8000, {"driver", 1}}, {9200, {"driver", 1}}, {11500, {"driver", 1}}},
     "The driver on the bus says move on back", "Move on back, move on back"},
};

// The play button's list, picked from by a whole number from 1 to 12.
constexpr std::array<const char*, 12> kPlayList = {"driver", "horn",   "dog",    "oldlady", "people", "baby",
                                                   "doors",  "lights", "wipers", "dad",     "wheels", "mom"};

// The busy mark each animation kind waits for; the baby has none.
std::string markOf(const std::string& kind) {
    if (kind == "daddy") return "dad";
    if (kind == "baby") return {};
    return kind;
}

const Verse* findVerse(const std::string& name) {
    for (const Verse& v : kVerses)
        if (name == v.name) return &v;
    return nullptr;
}

lyrics::Table lyricTable(const Verse& v) {
    return {{" ", 5500}, {v.line, 2500}, {v.refrain, 2000}, {v.line, 2000}, {kClosingLine, 2000}};
}

pk::TouchEvent releaseEvent() {
    pk::TouchEvent e;
    e.phase = pk::TouchPhase::ended;
    return e;
}

}  // namespace

void BusWorld::startVerseAnimation(const VerseAnim& anim) {
    const std::string kind = anim.kind;
    if (kind == "beam") {
        if (anim.count == 0) return headlight(beamOn_ ? 4 : 5, anim.time);  // the opening always runs
        if (!beamTimer_) headlight(anim.count, anim.time);
        return;
    }
    const std::string mark = markOf(kind);
    if (anim.ifFree && !mark.empty() && busy(mark)) return;
    playAnimation(kind, anim.count, anim.time);
}

void BusWorld::startGame() {
    isStarted = true;
    playVerse("wheels");
    busSceneObj::after(25000, [this] { helpHint(); });
    if (buttons.stop) {
        pk::TweenProps opaque;
        opaque.alpha = 1;
        pk::TweenOptions o;
        o.time = 1000;
        buttons.stop->alpha = 0;
        to(buttons.stop, opaque, o);
    }
    if (AndroidBackKey* back = shared().androidBackKeyHandler) {
        std::weak_ptr<BusWorld> weak = std::static_pointer_cast<BusWorld>(shared_from_this());
        back->setCallback([weak] {
            auto world = weak.lock();
            if (!world) return;
            world->onHomeButton(releaseEvent());
            if (shared().sceneSound != pk::SoundId::none) rt().audio().play(shared().sceneSound);
        });
    }
}

void BusWorld::playVerse(const std::string& name) {
    const Verse* v = findVerse(name);
    if (!v) {
        rt().console().log("no verse \"" + name + "\"");
        return;
    }
    Figure* hopper = v->hopper ? figureFor(v->hopper) : nullptr;
    const bool sung = musicClass::playWithCallback(v->track, [this, hopper] {
        if (hopper) stopBounce(*hopper);
        stop();
    }).has_value();
    if (!sung) {
        // Without its track the verse would drive on in silence and never end: the bus waits,
        // ready for another verse, with the play button showing.
        rt().console().log("song1: the track of the verse \"" + name + "\" is not available");
        stop();
        return;
    }
    if (v->opening.kind && std::string(v->opening.kind) == "beam") startVerseAnimation(v->opening);
    if (hopper) doBounce(*hopper, v->xStep, v->yStep);
    for (const Cue& cue : v->cues) {
        const VerseAnim anim = cue.anim;
        stopTimers.push_back(rt().timers().after(cue.at, [this, anim] { startVerseAnimation(anim); }));
    }
    if (v->opening.kind && std::string(v->opening.kind) != "beam") startVerseAnimation(v->opening);
    play();

    if (buttons.stop && buttons.play) {
        buttons.stop->visible = true;
        buttons.play->visible = false;
        setEnabled(buttons.stop, false);
    }
    lyrics::saySentence(lyricTable(*v));
}

void BusWorld::play() {
    _isPlaying = true;
    playEffect("busgo");
    setMotion(true);
    frameTo(true, 1000);
}

void BusWorld::stop() {
    if (buttons.stop && buttons.play) {
        buttons.stop->visible = false;
        buttons.play->visible = true;
        setEnabled(buttons.play, false);
    }
    busSceneObj::after(500, [this] { setMotion(false); });
    frameTo(false, 1000);
}

void BusWorld::onPlayButton(const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::ended || _isPlaying || !playEnabled_ || leaving_) return;
    touchedBusObject = true;
    playVerse(kPlayList[size_t(random(1, 12) - 1)]);
}

void BusWorld::onStopButton(const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::ended || !_isPlaying || !stopEnabled_ || leaving_) return;
    lyrics::stop();
    removeTimers(stopTimers);
    rt().audio().fadeOut(1, 500);
    for (Figure* f : {&mom_, &dad_, &oldLady_, &driver_})
        if (f->bouncing) stopBounce(*f);
    stop();
}

bool BusWorld::onHomeButton(const pk::TouchEvent& event) {
    if (event.phase == pk::TouchPhase::ended) leave();
    return true;
}

void BusWorld::leave() {
    if (leaving_) return;
    leaving_ = true;
    isStarted = false;  // the picture slides away untouchable
    soundClass::cleanUp();
    musicClass::cleanUp();
    lyrics::cleanUp();
    rt().transitions().cancelAll();
    removeTimers(busSceneObj::sceneTimers());
    removeTimers(stopTimers);
    pk::Particles& p = rt().particles();
    p.stopAutoUpdate();
    for (const char* e : {"E_fountain", "E_hydrant", "E_zzz"}) p.deleteEmitter(e);
    p.cleanUp();
    pk::SceneOptions o;
    o.effect = pk::SceneEffect::slideRight;
    o.time = 500;
    rt().scenes().gotoScene(nameOf(SceneId::menu), o);
}

void BusWorld::setEnabled(const std::shared_ptr<gui::Button>& button, bool enabled) {
    if (!button) return;
    const bool isPlay = button == buttons.play;
    bool& flag = isPlay ? playEnabled_ : stopEnabled_;
    pk::TouchHandler& own = isPlay ? playTouch_ : stopTouch_;
    if (flag == enabled) return;
    flag = enabled;
    // A disabled button swallows touches without a click, as a dimmed widget would.
    if (!enabled) {
        own = button->onTouch;
        button->onTouch = [](const pk::TouchEvent&) { return true; };
    } else if (own) {
        button->onTouch = std::move(own);
        own = nullptr;
    }
}

// ---- taps -----------------------------------------------------------------------------------

bool BusWorld::touch(const pk::TouchEvent& event) {
    if (!isStarted || !event.target) return false;
    pk::DisplayObject& target = *event.target;
    pk::Input& input = rt().input();
    switch (event.phase) {
        case pk::TouchPhase::began:
            input.setFocus(target.shared_from_this(), event.id);
            if (target.name == "balloonPop") popBalloon(target);
            return true;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled:
            if (input.focus(event.id) != &target) return true;
            input.setFocus(nullptr, event.id);
            if (target.name == "balloonPop") return true;
            busPartTapped(target);
            return true;
        default:
            return true;
    }
}

void BusWorld::busPartTapped(pk::DisplayObject& target) {
    const std::string& name = target.name;
    if (name == "monkey") return doMonkey();
    if (name == "wheels") {
        for (Wheel& w : wheels_)
            if (w.image.get() == &target) inflate(w);
        if (_isPlaying) return;
        touchedBusObject = true;
        return playVerse("wheels");
    }
    if (name == "headlight") return doHeadlight();

    // Bus part: its verse while stopped, its own animation (if free) while a verse plays.
    struct Part {
        const char* name;
        const char* verse;
        VerseAnim anim;
        const char* effect;
    };
    static const Part kParts[] = {
        {"wiper", "wipers", {"wiper", 3, 400}, nullptr}, {"horn", "horn", {"horn", 3, 200}, nullptr},
        {"driver", "driver", {"driver", 1}, "busdriver"}, {"doors", "doors", {"door", 1, 800}, nullptr},
        {"oldlady", "oldlady", {"oldlady", 1}, nullptr},  {"dog", "dog", {"dog", 1}, nullptr},
        {"people", "people", {"people", 1}, nullptr},     {"daddy", "dad", {"daddy", 1}, "howdy"},
        {"mom", "mom", {"mom", 1}, nullptr},              {"baby", "baby", {"baby", 1, 0, false}, nullptr},
    };
    for (const Part& p : kParts) {
        if (name != p.name) continue;
        if (!_isPlaying) {
            touchedBusObject = true;
            return playVerse(p.verse);
        }
        const std::string mark = markOf(p.anim.kind);
        if (p.anim.ifFree && !mark.empty() && busy(mark)) return;
        startVerseAnimation(p.anim);
        if (p.effect) playEffect(p.effect);
        return;
    }
    propTapped(target);
}

// ---- help hint --------------------------------------------------------------------------------

void BusWorld::helpHint() {
    if (touchedBusObject) return;
    touchedBusObject = true;
    playEffect("help");
    const auto glideFrom = [](const std::shared_ptr<pk::DisplayObject>& piece, float dx, float dy) {
        pk::TweenProps from;
        from.x = piece->x + dx;
        from.y = piece->y + dy;
        pk::TweenOptions o;
        o.time = 2000;
        rt().transitions().from(piece, from, o);
    };
    // The passengers glide to their seats, not to where a bob or a hop has them now.
    const auto glideToSeat = [](const std::shared_ptr<pk::DisplayObject>& piece, pk::Point seat) {
        piece->setPosition(seat.x, seat.y - 70);
        pk::TweenProps to;
        to.x = seat.x;
        to.y = seat.y;
        pk::TweenOptions o;
        o.time = 2000;
        rt().transitions().to(piece, to, o);
    };
    glideToSeat(people_, peopleSeat_);
    for (const Figure* f : {&mom_, &dad_, &oldLady_, &driver_}) glideToSeat(f->group, f->seat);
    for (const auto& piece : {doorLeft_, doorRight_}) glideFrom(piece, 0, -70);
    for (const auto& piece : {wiperImage_, headlightOpen_, headlightEye_, headlightClosed_}) glideFrom(piece, 70, 0);
    glideFrom(hornImage_, 0, 70);
    for (const Wheel& w : wheels_) glideFrom(w.image, 0, 70);
}

}  // namespace game
