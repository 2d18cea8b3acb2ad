/*
 * Runs the song of the five jumping monkeys as a fixed timeline laid over one music track. The
 * constructor loads sounds, track and sheet, create builds the room in layers, and show starts the
 * song. Starting it darkens the room and sets one timer per cue; the cues then bring light, falls,
 * visits by the mother and doctor, and night. Light and dark work by moving the window and the
 * monkeys between layers as well as by fading. The end of the track, the stop button and a missing
 * track all end in stopSong, which leaves the room lit for play.
 */
#include "game/scenes/song3Scene.h"

#include <algorithm>
#include <array>

#include "engine/anim/transitions.h"
#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/sceneList.h"

namespace game {

namespace {

// musicClass is not given this number, so the song has to be playing on channel 1 for the stop
// button to silence it.
constexpr int kSongChannel = 1;
constexpr int kSceneSoundChannel = 19;
constexpr float kGravity = 24;
// One sheet serves the pictures, the window, the mother, the doctor and the toys.
const char* const kWorldSheet = "song3/images/world.png";

// Code plays an effect by its name without the extension, as momDoctor does with "momcall".
const std::vector<std::string> kEffects = {
    "bump1.mp3",   "bump2.mp3",   "bump3.mp3",   "bump4.mp3",    "jump1.mp3",    "jump2.mp3",   "jump3.mp3",
    "jump4.mp3",   "jump5.mp3",   "jump6.mp3",   "jump7.mp3",    "jump8.mp3",    "magic1.mp3",  "magic2.mp3",
    "magic3.mp3",  "magic4.mp3",  "magic5.mp3",  "magic6.mp3",   "magic7.mp3",   "magic8.mp3",  "monkey1.mp3",
    "monkey2.mp3", "monkey3.mp3", "monkey4.mp3", "monkey5.mp3",  "monkey6.mp3",  "monkey7.mp3", "monkey8.mp3",
    "monkey9.mp3", "monkey10.mp3", "monkey11.mp3", "swish1.mp3", "swish2.mp3",  "swish3.mp3",  "swish4.mp3",
    "momcall.mp3"};

// A blank line while the room is dark, then six verses counting the monkeys down.
const lyrics::Table kLyrics = {
    {" ", 7200},
    {"Five jumping on the bed!", 3500},
    {"One fell off the bed!", 3500},
    {"Mama called the doctor,", 3600},
    {"Doctor said: no jumping!", 3600},
    {"Four jumping on the bed!", 3600},
    {"One fell off the bed!", 3600},
    {"Mama called the doctor,", 3600},
    {"Doctor said: no jumping!", 3700},
    {"Three jumping on the bed!", 3600},
    {"One fell off the bed!", 3600},
    {"Mama called the doctor,", 3600},
    {"Doctor said: no jumping!", 3700},
    {"Two jumping on the bed!", 3600},
    {"One fell off the bed!", 3600},
    {"Mama called the doctor,", 3600},
    {"Doctor said: no jumping!", 3600},
    {"One jumping on the bed!", 3600},
    {"One fell off the bed!", 3600},
    {"Mama called the doctor,", 3600},
    {"Doctor said: no jumping!", 3700},
    {"None jumping on the bed!", 3600},
    {"None fell off the bed!", 3600},
    {"Mama called the doctor,", 3600},
    {"Put them back to bed!", 3600},
};

// One step of the timeline. The actions are plain function pointers that receive the scene as an
// argument, so a single constant table serves every visit. Times follow the lyrics closely: the
// first blank line ends at 7200 ms, just when the light comes on, and "One fell off the bed!"
// appears at 10700, 100 ms before the first fall.
struct Cue {
    double time;
    void (*action)(Song3Scene&);
};

// The song's timeline, in ms from the start of the track.
const std::array<Cue, 14> kTimeline = {{
    {7200, [](Song3Scene& s) { s.goLight(); }},
    {10800, [](Song3Scene& s) { s.monkeys().fallOff(4); }},
    {14500, [](Song3Scene& s) { s.momDoctor(); }},
    {25400, [](Song3Scene& s) { s.monkeys().fallOff(1); }},
    {29100, [](Song3Scene& s) { s.momDoctor(); }},
    {40000, [](Song3Scene& s) { s.monkeys().fallOff(2); }},
    {43500, [](Song3Scene& s) { s.momDoctor(); }},
    {54500, [](Song3Scene& s) { s.monkeys().fallOff(5); }},
    {58200, [](Song3Scene& s) { s.momDoctor(); }},
    {69000, [](Song3Scene& s) { s.monkeys().fallOff(3); }},
    {72700, [](Song3Scene& s) { s.momDoctor(); }},
    {87300, [](Song3Scene& s) { s.momDoctor(); }},
    {91000, [](Song3Scene& s) { s.monkeys().backToBed(); }},
    {94500, [](Song3Scene& s) { s.nightFalls(); }},
}};

// The night cue comes at 94500 ms, so the room is fully dark at 101500.
constexpr double kNightMs = 7000;
constexpr double kLightMs = 150;
// The window dims but does not vanish in the dark, because it is drawn over the black rectangle at
// this opacity.
constexpr float kWindowDark = 0.35f;
constexpr float kMomY = 340;
constexpr float kMomStep = 130;  // how far she comes in past the safe area's left edge
// Distance of the doctor's centre from the right edge. create and resize both use it, so he waits
// in the same spot after a change of size.
constexpr float kDoctorInset = 90;

pk::Transitions& transitions() { return rt().transitions(); }

// Does nothing when no scene sound is set.
void playSceneSound(int channel = 0) {
    if (shared().sceneSound != pk::SoundId::none) rt().audio().play(shared().sceneSound, {.channel = channel});
}

}  // namespace

Song3Scene::Song3Scene() {
    // The outlines are scaled by 0.55 here and handed to the toys in create, so they must be ready
    // before it runs.
    outlines_ = toyphysics::physicsData(0.55f);
    lyrics::init();
    lyrics::scale(0.58f);
    soundClass::init("song3/sfx", kEffects, 2);
    musicClass::init("song3/music", {"song.mp3"});
    sheet_ = rt().sheets().load(kWorldSheet);
    // The layers are made without a parent. They join the view at the end of create, where their
    // order decides what covers what.
    for (auto* layer : {&backgroundLayer_, &momLayer_, &monkeysLayer_, &toysLayer_, &darknessLayer_, &controlsLayer_})
        *layer = pk::newGroup(nullptr);
    backgroundLayer_->name = "backgroundLayer";
    momLayer_->name = "momLayer";
    monkeysLayer_->name = "monkeysLayer";
    toysLayer_->name = "toysLayer";
    darknessLayer_->name = "darknessLayer";
    controlsLayer_->name = "controlsLayer";
    sceneTimers_.clear();
}

Song3Scene::~Song3Scene() = default;

void Song3Scene::create(const nlohmann::json&) {
    const Globals& g = globals();
    stopTimers_.clear();

    // The picture is at least 1140 wide and grows with wider screens: a width of 1280 gives 1280,
    // and 960 still gives 1140. The height stays 720.
    bg_ = pk::newImageRect(rt().textures(), backgroundLayer_.get(), "song3/images/bg.jpg", std::max(1140.0f, g.physicalWidth), 720);
    bg_->name = "bg";
    bg_->setPosition(g.halfW, g.halfH);
    struct Placed {
        std::shared_ptr<pk::Image>* image;
        const char* frame;
        const char* name;
        float x, y;
    };
    // Each entry points at the member to fill, so the loop both places the picture and keeps it
    // for later. goDark and goLight need window_ again.
    for (const Placed& p : {Placed{&pic1_, "pic1", "pic1", 200, 130}, Placed{&pic2_, "pic2", "pic2", 350, 115},
                            Placed{&window_, "window", "window", 650, 110}}) {
        *p.image = pk::newImage(backgroundLayer_.get(), sheet_, p.frame);
        (*p.image)->name = p.name;
        (*p.image)->setPosition(p.x, p.y);
        (*p.image)->setScale(1.1f);
    }

    mom_ = pk::newImage(momLayer_.get(), sheet_, "mom");
    mom_->name = "mom";
    // Anchored at her right edge, so at x = leftX she stands wholly outside the screen, and moving
    // x inward brings her in.
    mom_->anchorX = 1;
    mom_->setPosition(g.leftX, kMomY);
    mom_->alpha = 0;

    doctorGrp_ = pk::newGroup(nullptr);
    doctorGrp_->name = "doctorGrp";
    bubble_ = pk::newImage(doctorGrp_.get(), sheet_, "doctor-bubble");
    bubble_->name = "bubble";
    bubble_->setScale(3);
    bubble_->alpha = 0.94f;
    doctor1_ = pk::newImage(doctorGrp_.get(), sheet_, "doctor1");
    // Both doctor pictures share one position, and doctor2 is added later and so lies on top.
    // Fading it in covers doctor1, which never needs a fade of its own.
    doctor1_->name = "doctor1";
    doctor1_->setPosition(0, -14);
    doctor2_ = pk::newImage(doctorGrp_.get(), sheet_, "doctor2");
    doctor2_->name = "doctor2";
    doctor2_->setPosition(0, -14);
    doctorArm_ = pk::newImage(doctorGrp_.get(), sheet_, "doctor-arm");
    doctorArm_->name = "doctorArm";
    // The anchor near the arm's upper right corner is the point it turns around when wagArm
    // rotates it.
    doctorArm_->anchorX = 0.95f;
    doctorArm_->anchorY = 0.1f;
    doctorArm_->setScale(0.8f);
    doctorArm_->setPosition(-24, 6);
    doctorGrp_->setPosition(g.rightX - kDoctorInset, g.halfH);
    doctorGrp_->alpha = 0;

    // Four units wider and higher than the screen, which leaves 2 on each side. With edges at 0
    // and 960 it spans -2 to 962, so no lit strip shows at the border.
    const float width = g.rightX - g.leftX + 4, height = g.bottomY - g.topY + 4;
    auto darken = pk::newRect(darknessLayer_.get(), (g.leftX + g.rightX) * 0.5f, (g.topY + g.bottomY) * 0.5f, width, height);
    darken->setFillColor({0, 0, 0, 1});
    darken->name = "darken";
    darken_ = darken;

    toys_.build(*toysLayer_, sheet_, outlines_);

    monkey_ = std::make_unique<song3::Monkey>();
    // The monkeys are given the scene's own timer list, which is why destroy empties that list
    // before it lets them go.
    monkey_->init(*monkeysLayer_, stopTimers_);
    // Hidden until goDark shows them after 500 ms, or until startSong does so at once when there
    // is no track.
    monkeysLayer_->alpha = 0;

    homeButton_ = gui::loadHomeButton([this](const pk::TouchEvent& e) { onHomeButton(e); }, *controlsLayer_);
    playStopButtons_ = gui::loadPlayButton([this](const pk::TouchEvent& e) { onPlayButton(e); },
                                           [this](const pk::TouchEvent& e) { onStopButton(e); }, *controlsLayer_);

    // Back to front. The darkness covers the room, the toys and the doctor but not the controls,
    // so the buttons stay visible at night.
    for (const auto& layer : {backgroundLayer_, momLayer_, monkeysLayer_, toysLayer_, doctorGrp_, darknessLayer_,
                              controlsLayer_})
        view().insert(layer);
}

// The room, the night and the walls follow the new edges at once; the mother and the doctor wait
// at the new edges, and a visit already under way ends where it was headed.
void Song3Scene::resize() {
    const Globals& g = globals();
    // The same rule as in create. The two must be changed together.
    bg_->setSize(std::max(1140.0f, g.physicalWidth), 720);
    darken_->setPosition((g.leftX + g.rightX) * 0.5f, (g.topY + g.bottomY) * 0.5f);
    darken_->setSize(g.rightX - g.leftX + 4, g.bottomY - g.topY + 4);
    if (!transitions().animating(mom_.get())) mom_->x = g.leftX;
    if (!transitions().animating(doctorGrp_.get())) doctorGrp_->x = g.rightX - kDoctorInset;
    toys_.layoutWalls();
}

void Song3Scene::show(pk::ScenePhase phase, const nlohmann::json&) {
    if (phase == pk::ScenePhase::will) {
        pk::Physics& physics = rt().physics();
        // Gravity and physics are running before the scene is on screen; the toys react to touch
        // only after it has arrived.
        physics.setGravity(0, kGravity);
        physics.start();
        playSceneSound(kSceneSoundChannel);
        return;
    }
    toys_.addListeners();
    transitions().to(playStopButtons_.stop, {.alpha = 1}, {.time = 200, .delay = 1000});
    startSong();
    if (AndroidBackKey* back = shared().androidBackKeyHandler) {
        back->setCallback([this] {
            // Checked before the call, because onHomeButton would ignore a second press while the
            // sound below would still play again.
            if (leaving_) return;  // already on the way home
            pk::TouchEvent released;
            released.phase = pk::TouchPhase::ended;
            onHomeButton(released);
            playSceneSound();
        });
    }
}

void Song3Scene::hide(pk::ScenePhase phase) {
    if (phase == pk::ScenePhase::will) {
        toys_.removeListeners();
        return;
    }
    rt().scenes().removeScene(sceneName());
}

void Song3Scene::destroy() {
    // Timers hold the scene: none may outlive it, whatever started them during the exit.
    removeTimers(sceneTimers_);
    removeTimers(stopTimers_);
    // Follows the timer removal above, so no pending timer can reach a monkey that is gone.
    monkey_.reset();
    lyrics::cleanUp();
    soundClass::unload();
    musicClass::unload();
}

// Used for the first start and for each replay. The track is tried first, since everything after
// it only makes sense with music. When the track ends by itself, its callback calls stopSong.
void Song3Scene::startSong() {
    if (!musicClass::playWithCallback("song", [this] { stopSong(); })) {
        // Without its track the song would run its timeline in silence and never end: the room
        // stays lit for free play instead.
        rt().console().log("song3Scene: the song track is not available; free play only");
        // goDark, which otherwise reveals the monkeys, is not run on this path.
        monkeysLayer_->alpha = 1;
        stopSong();
        return;
    }
    goDark();
    monkey_->allLayDown();
    lyrics::saySentence(kLyrics);
    // All 14 cues are set at once, each counted from now and not from the one before, so a late
    // cue does not delay the rest. They go into stopTimers_ so that the stop button can drop those
    // still to come.
    for (const Cue& cue : kTimeline) {
        const auto action = cue.action;
        stopTimers_.push_back(rt().timers().after(cue.time, [this, action] { action(*this); }));
    }
}

// Returns the room to its lit state and offers the play button. It removes no timers and stops no
// sound, so onStopButton does both itself.
void Song3Scene::stopSong() {
    // The mother and the doctor leave at once, whatever they were doing.
    const pk::DisplayObject* const leaving[] = {mom_.get(), doctorGrp_.get(), doctor2_.get(), doctorArm_.get()};
    for (const pk::DisplayObject* o : leaving) transitions().cancelTarget(o);
    mom_->alpha = 0;
    // She may have been halfway into the room. The next visit starts its move from wherever she
    // stands, so she is put back outside the edge.
    mom_->x = globals().leftX;
    doctorGrp_->alpha = 0;
    // A swing cut short would leave the arm tilted, and momDoctor does not reset its angle.
    doctorArm_->rotation = 0;
    goLight();
    playStopButtons_.stop->visible = false;
    playStopButtons_.play->visible = true;
}

void Song3Scene::goDark() {
    // Kept in sceneTimers_ on purpose: if the song is stopped within the first 500 ms, the monkeys
    // must still appear. In stopTimers_ this step would be dropped and they would stay invisible
    // in the lit room.
    sceneTimers_.push_back(rt().timers().after(500, [this] { monkeysLayer_->alpha = 1; }));
    // A goLight fade may still be running. It would pull both opacities back to the lit values
    // and, when done, return the window to the background behind the black.
    transitions().cancelTarget(darken_.get());
    transitions().cancelTarget(window_.get());
    // Puts the window above the black rectangle. The monkeys are then raised over the darkness
    // too, so they can be seen in it.
    darknessLayer_->insert(window_);
    monkeysLayer_->toFront();
    monkey_->eyesOnly();
    darken_->alpha = 1;
    window_->alpha = kWindowDark;
}

void Song3Scene::goLight() {
    monkey_->eyesOnly(true);
    // The order of these two calls matters: the monkeys go to the back first, then the background
    // goes behind them. The other way round, the background would hide the monkeys.
    monkeysLayer_->toBack();
    backgroundLayer_->toBack();
    // A new fade of the light replaces a night fade still running on the same opacities.
    transitions().cancelTarget(darken_.get());
    transitions().cancelTarget(window_.get());
    transitions().to(darken_, {.alpha = 0}, {.time = kLightMs});
    // The window returns to the background only after the 150 ms fade. Moved earlier, it would
    // drop behind the black while that is still visible.
    transitions().to(window_, {.alpha = 1}, {.time = kLightMs, .onComplete = [this] { backgroundLayer_->insert(window_); }});
    monkey_->startJumping();
}

void Song3Scene::nightFalls() {
    // The window has to lie above the black before the fade starts, so that it dims to 0.35 by
    // itself instead of being covered. Unlike goDark, this starts from the lit room and takes 7000
    // ms.
    darknessLayer_->insert(window_);
    transitions().to(darken_, {.alpha = 1}, {.time = kNightMs});
    transitions().to(window_, {.alpha = kWindowDark}, {.time = kNightMs});
}

// One visit lasts 6800 ms. The mother comes in until 800 and calls on arrival; the doctor appears
// from 500 to 1000, changes to his second picture at 2500 and wags from 3500. Both leave from 6000
// to 6800. The cues for visits are at least 14400 ms apart, so one is over before the next begins.
void Song3Scene::momDoctor() {
    const Globals& g = globals();
    mom_->alpha = 1;
    transitions().to(mom_, {.x = g.safeLeftX + kMomStep},
                     {.time = 800, .ease = pk::Ease::outQuad, .onComplete = [] { soundClass::play("momcall"); }});
    // Set now with a delay rather than started by the first move. Both moves belong to mom_, so
    // cancelling her transitions in stopSong covers the way back as well.
    transitions().to(mom_, {.x = g.leftX}, {.time = 800, .delay = 6000, .ease = pk::Ease::outQuad});

    doctorGrp_->toFront();
    // The last visit left the second picture and the arm showing. They are hidden again while the
    // group itself is still transparent.
    doctor1_->alpha = 1;
    doctor2_->alpha = 0;
    doctorArm_->alpha = 0;
    transitions().to(doctorGrp_, {.alpha = 1}, {.time = 500, .delay = 500});
    // These steps are timers, not transitions, so they need stopTimers_: a stop in the first 2500
    // ms must keep them from running.
    stopTimers_.push_back(rt().timers().after(2500, [this] {
        transitions().to(doctor2_, {.alpha = 1}, {.time = 200});
        transitions().to(doctorArm_, {.alpha = 1}, {.time = 200});
    }));
    // Seven swings of 360 ms take 2520 ms and end at about 6020, just as the doctor starts to
    // fade.
    stopTimers_.push_back(rt().timers().after(3500, [this] { wagArm(7); }));
    transitions().to(doctorGrp_, {.alpha = 0}, {.time = 800, .delay = 6000});
}

// One swing goes to 12 degrees in 200 ms and back in 160, then calls this again with one fewer. At
// 0 the chain ends with the arm at rest.
void Song3Scene::wagArm(int swingsLeft) {
    if (swingsLeft <= 0) return;
    transitions().to(doctorArm_, {.rotation = 12}, {.time = 200, .onComplete = [this, swingsLeft] {
        transitions().to(doctorArm_, {.rotation = 0},
                         {.time = 160, .ease = pk::Ease::outQuart, .onComplete = [this, swingsLeft] { wagArm(swingsLeft - 1); }});
    }});
}

void Song3Scene::onPlayButton(const pk::TouchEvent& e) {
    if (e.phase != pk::TouchPhase::ended || leaving_) return;
    // The buttons change before startSong, because without a track it calls stopSong, which
    // changes them back. In the other order the stop button would be left showing with nothing to
    // stop.
    playStopButtons_.stop->visible = true;
    playStopButtons_.play->visible = false;
    startSong();
}

void Song3Scene::onStopButton(const pk::TouchEvent& e) {
    if (e.phase != pk::TouchPhase::ended || leaving_) return;
    stopSong();
    // Drops the cues still to come. Otherwise falls and visits would go on in the lit room without
    // music.
    removeTimers(stopTimers_);
    rt().audio().stop(kSongChannel);
    lyrics::stop();
}

void Song3Scene::onHomeButton(const pk::TouchEvent& e) {
    if (e.phase != pk::TouchPhase::ended || leaving_) return;
    // Blocks the three buttons and the back key from here on, since the sounds and monkeys they
    // would use are cleaned up below.
    leaving_ = true;
    // Reaches every transition in the engine, so it must run before gotoScene begins the slide to
    // the menu.
    transitions().cancelAll();
    removeTimers(sceneTimers_);
    removeTimers(stopTimers_);
    soundClass::cleanUp();
    musicClass::cleanUp();
    lyrics::cleanUp();
    monkey_->cleanUp();
    rt().scenes().gotoScene(nameOf(SceneId::menu), {.effect = pk::SceneEffect::slideRight, .time = 500});
}

// Sounds, track and sheet are loaded right here by the constructor, before create is called.
std::unique_ptr<pk::Scene> makeSong3Scene() { return std::make_unique<Song3Scene>(); }

}  // namespace game
