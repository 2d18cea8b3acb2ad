// The marching ants: one continuous recording advanced verse by verse by timers, ten verse
// buttons that seek it, and the rainy garden with its ants.
#include "game/scenes/song2Scene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/audio/audio.h"
#include "engine/display/image_sheet.h"
#include "engine/particles/particles.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/gui.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/sceneList.h"
#include "game/song2/ant.h"
#include "game/song2/garden.h"
#include "game/song2/verseButton.h"

namespace game {

namespace {

using song2::VerseLook;

// Sizes kVerseTable and buttons_. Verse numbers run from 1 to 10, so each lookup subtracts one.
constexpr int kVerses = 10;
// The first verse waits 4000 ms for the recording's intro, and a verse reached by timer waits 100
// ms. A tapped verse passes a lead of 0 instead, because the recording is then moved straight to
// its first word.
constexpr double kIntroMs = 4000, kLeadInMs = 100;
// These follow the line times in kLineMs. Five lines of 2000 ms put the sixth line, about the
// little one, at 10000 ms, when the little ant acts. The last line starts at 18000 ms, and the
// cloud is tapped 500 ms into it. The tenth ant sets out 9 * 1100 = 9900 ms after the first.
constexpr double kThunderMs = 18500, kLittleAntActionMs = 10000, kAntSpacingMs = 1100, kLastVerseMs = 27000;
constexpr int kSongChannel = 1, kSceneSoundChannel = 19, kReservedChannels = 4;
// The lyric font is wide: at the usual 0.6 the longer lines would run off a 3:2 screen.
constexpr float kLyricScale = 0.55f;

// Where an ant is sent in a verse. sendAnt turns each value into a move, so a new value needs a
// case there or the ant gets no order.
enum class Goal { anthill, tree, door, pond, sticks, gate };

// One row of the song's script. startVerse reads it by verse number and adds the lead-in to its
// times.
struct Verse {
    // Used only when a verse button seeks the recording. A song played through never reads it and
    // relies on nextVerseMs alone.
    double offsetMs;     // where it starts in the recording
    double nextVerseMs;  // from its start plus lead-in; the last verse's is its stop
    // The first ant in the list takes littleAntGoes and the rest take othersGo, so in verse 4 one
    // ant goes to the door while three go to the anthill.
    Goal littleAntGoes, othersGo;
    // Empty in the verses where the little ant has a goal of its own: the tree, door, pond, sticks
    // or gate.
    std::optional<ant::LittleAntAction> littleAntAction;  // at 10000 ms
    const char* number;
    const char* littleOneStops;   // the sixth line
};

// The two time columns must agree. Played through, verse 2 starts at 22200 + 4000 = 26200 ms,
// which is 300 ms before its offset of 26500. It then runs 26200 + 100 ms, so verse 3 starts at
// 52500, again 300 ms before its offset. Changing one column alone makes a tapped verse and a
// played one drift apart.
const std::array<Verse, kVerses> kVerseTable{{
    {4000, 22200, Goal::anthill, Goal::anthill, ant::LittleAntAction::suckThumb, "one", "Little one sucks his thumb"},
    {26500, 26200, Goal::anthill, Goal::anthill, ant::LittleAntAction::tieShoe, "two", "Little one ties his shoe"},
    {52800, 26350, Goal::tree, Goal::tree, std::nullopt, "three", "Little one climbs a tree"},
    {79250, 24650, Goal::door, Goal::anthill, std::nullopt, "four", "Little one shuts the door"},
    {104000, 24100, Goal::pond, Goal::anthill, std::nullopt, "five", "Little one takes a dive"},
    {128200, 25800, Goal::sticks, Goal::anthill, std::nullopt, "six", "Little one picks up sticks"},
    {154100, 23800, Goal::anthill, Goal::anthill, ant::LittleAntAction::pray, "seven", "Little one prays to heaven"},
    {178000, 21900, Goal::gate, Goal::anthill, std::nullopt, "eight", "Little one shuts the gate"},
    {200000, 24200, Goal::anthill, Goal::anthill, ant::LittleAntAction::checkTime, "nine", "Little one checks the time"},
    {224300, kLastVerseMs, Goal::anthill, Goal::anthill, ant::LittleAntAction::yahoo, "ten", "Little one shouts: Again!"},
}};

// How long each of the nine sung lines stays up.
constexpr std::array<double, 9> kLineMs{2000, 2000, 2000, 2000, 2000, 2000, 3000, 3000, 2000};

// Builds the text for one verse: a blank entry that lasts the lead-in, then nine lines that take
// 20000 ms together. In verse 1 the words end at 4000 + 20000 = 24000 ms, before verse 2 starts at
// 26200.
lyrics::Table lyricList(const Verse& verse, double leadInMs) {
    const std::string marching = std::string("Ants march ") + verse.number + " by " + verse.number;
    const std::string cheer = "Hurrah! Hurrah!";
    const std::array<std::string, 9> lines{marching, cheer, marching, cheer, marching, verse.littleOneStops,
                                           "They all go marching down", "To get out of the rain",
                                           "Boom! Boom! Boom!"};
    lyrics::Table table{{" ", leadInMs}};
    for (size_t i = 0; i < lines.size(); ++i) table.push_back({lines[i], kLineMs[i]});
    return table;
}

// Lists the 112 effect files by pattern: 80 from "1-1.mp3" to "10-8.mp3", 8 with plain names, and
// 24 in the numbered series below. A file that is added to a series needs its upper bound raised
// here.
std::vector<std::string> effectFiles() {
    std::vector<std::string> files;
    for (int k = 1; k <= 10; ++k)
        for (int m = 1; m <= 8; ++m) files.push_back(std::to_string(k) + "-" + std::to_string(m) + ".mp3");
    for (const char* name : {"again", "boing", "doorclose", "dooropen", "gateclose", "gateopen", "splash", "sticks"})
        files.push_back(std::string(name) + ".mp3");
    for (int i = 1; i <= 5; ++i) files.push_back("fish" + std::to_string(i) + ".mp3");
    for (int i = 1; i <= 10; ++i) files.push_back("hop" + std::to_string(i) + ".mp3");
    for (int i = 1; i <= 6; ++i) files.push_back("peek" + std::to_string(i) + ".mp3");
    for (int i = 1; i <= 3; ++i) files.push_back("thunder" + std::to_string(i) + ".mp3");
    return files;
}

// Called from the timers set in startVerse, once for each marching ant, at the moment it is to set
// out.
void sendAnt(ant::Ant& a, Goal goal) {
    switch (goal) {
        case Goal::anthill: a.moveToAntHill(); break;
        case Goal::tree: a.moveToTree(); break;
        case Goal::door: a.moveToDoor(); break;
        case Goal::pond: a.moveToPond(); break;
        case Goal::sticks: a.moveToStick(); break;
        case Goal::gate: a.moveToGate(); break;
    }
}

// A made-up touch for the back key. onHomeButton ignores every phase but ended, so the phase has
// to be set.
pk::TouchEvent releaseEvent() {
    pk::TouchEvent e;
    e.phase = pk::TouchPhase::ended;
    return e;
}

// Plays the song as a chain: playWholeSong starts the recording and verse 1, and each verse sets
// the timer for the next until verse 10 stops the song. A verse button enters the chain anywhere
// by seeking first. Everything a verse schedules goes into stopTimers_, so a stop or a tap on
// another verse can drop it in one go. Once leaving_ is set, the buttons do nothing more.
class Song2Scene : public pk::Scene {
public:
    void create(const nlohmann::json&) override {
        // Must come first: the garden, the buttons and the ants below are all put into layers that
        // moduleLoad makes, and the garden also needs its sheet and the wind stream.
        moduleLoad();
        garden_.build(layers_, sheet_, wind_);
        for (int n = 1; n <= kVerses; ++n) makeButton(n, VerseLook::normal);
        gui::loadHomeButton([this](const pk::TouchEvent& e) { onHomeButton(e); }, *layers_[9]);
        playStopButtons_ = gui::loadPlayButton([this](const pk::TouchEvent& e) { onPlayButton(e); },
                                               [this](const pk::TouchEvent& e) { onStopButton(e); }, *layers_[9]);
        // The ants receive pointers to two members of this scene, so destroy unloads them while
        // both still exist.
        ant::init(*layers_[4], {.garden = &garden_, .stopTimers = &stopTimers_});
        // Layers join the view in index order, which sets the drawing order: the ants in layer 4
        // lie below the controls in layer 9.
        for (const auto& layer : layers_) view().insert(layer);
    }

    void show(pk::ScenePhase phase, const nlohmann::json&) override {
        if (phase == pk::ScenePhase::will) {
            rt().audio().play(shared().sceneSound, {.channel = kSceneSoundChannel});
            return;
        }
        // Touches, frames and the song start only once the scene is fully on screen, not while it
        // is still sliding in.
        garden_.attachTouchHandlers();
        ant::addTouchListeners();
        frameHandler_ = rt().frameCallbacks().add([this](double nowMs) { garden_.frame(nowMs); });
        // Kept in sceneTimers_ and not in stopTimers_, so that the stop button does not end the
        // rain. Only leaving for the menu removes it.
        sceneTimers_.push_back(rt().timers().after(250, [this] { garden_.rain(); }, 0));
        garden_.cloudMove();
        playWholeSong();
        rt().transitions().to(playStopButtons_.stop, {.alpha = 1}, {.time = 200, .delay = 950});
        if (AndroidBackKey* key = shared().androidBackKeyHandler) {
            // The back key takes the same way out as the home button. The check comes first
            // because onHomeButton would ignore a second press, but the sound after it would play
            // again.
            key->setCallback([this] {
                if (leaving_) return;  // already on the way home
                onHomeButton(releaseEvent());
                rt().audio().play(shared().sceneSound);
            });
        }
    }

    void hide(pk::ScenePhase phase) override {
        if (phase == pk::ScenePhase::will) {
            stopFrameHandler();
            return;
        }
        rt().scenes().removeScene(sceneName());
    }

    // The garden's edges, the verse buttons and the peeking ant at the anthill follow at once;
    // ants on their way keep their course.
    void resize() override {
        // The hill's place has to be noted before layout moves it. The peeking ant is then shifted
        // by the difference: if the hill goes from x 500 to 540, the ant's helper moves by 40 and
        // keeps its place relative to the hill.
        const pk::Point hill{garden_.anthillbot->x, garden_.anthillbot->y};
        garden_.layout();
        if (auto peeking = ant::peekingAnt()) {
            peeking->helper->x += garden_.anthillbot->x - hill.x;
            peeking->helper->y += garden_.anthillbot->y - hill.y;
        }
        for (const auto& button : buttons_)
            if (button) song2::placeVerseButton(*button);
    }

    void destroy() override {
        // Does nothing if hide has already removed the handler. The handler captures this scene,
        // so it must be gone before the scene is.
        stopFrameHandler();
        garden_.deleteParticleTypes();
        ant::unload();
        lyrics::cleanUp();
        soundClass::unload();
        musicClass::unload();
    }

private:
    void moduleLoad() {
        lyrics::init();
        lyrics::scale(kLyricScale);
        soundClass::init("song2/sfx", effectFiles(), kReservedChannels);
        sheet_ = rt().sheets().load("song2/images/world.png");
        // The layers have to exist before createEmitters, which receives them at the end of this
        // method.
        for (auto& layer : layers_) layer = pk::newGroup(nullptr);
        pk::Audio& audio = rt().audio();
        song_ = audio.loadStream(rt().resourcePath("song2/song.mp3"));
        wind_ = audio.loadStream(rt().resourcePath("song2/wind.mp3"));
        garden_.createEmitters(layers_, sheet_);
    }

    void playWholeSong() {
        pk::Audio& audio = rt().audio();
        // A verse button may have left the recording anywhere. Verse 1 counts its 4000 ms intro
        // from the very beginning, so the track has to start there too.
        audio.rewind(song_);
        audio.play(song_, {.channel = kSongChannel, .bus = pk::AudioBus::music});
        startVerse(1);
    }

    // startedAt is when the verse was due to start; timers count from it, so that a verse timer
    // firing a frame late does not push every later verse off the recording.
    void startVerse(int n, std::optional<double> leadIn = {}, std::optional<double> startedAt = {}) {
        const Verse& verse = kVerseTable[size_t(n - 1)];
        // An explicit 0 marks a tapped verse and leads to the seek below. Without a value, verse 1
        // gets 4000 ms and the others 100.
        const double lead = leadIn.value_or(n == 1 ? kIntroMs : kLeadInMs);
        const double start = startedAt.value_or(rt().now());
        // Zero, or nearly so, unless a timer passed in its due time. If verse 2 was due at 26200
        // ms and runs at 26216, late is 16 and each delay below is shortened by 16 ms.
        const double late = rt().now() - start;
        pk::Timers& timers = rt().timers();
        // A song played through never empties the list; drop what has already fired.
        std::erase_if(stopTimers_, [](const pk::TimerHandle& t) { return !pk::Timers::pending(t); });
        // Schedules a step of this verse at ms after its due start. A step that is already overdue
        // runs as soon as possible instead of getting a negative delay.
        const auto at = [&](double ms, std::function<void()> fn) {
            stopTimers_.push_back(timers.after(std::max(0.0, ms - late), std::move(fn)));
        };

        // Verse 4 holds the door and verse 8 the gate. The lock lasts until another verse starts
        // or the stop button is pressed, and both of those release it.
        if (n == 4) {
            garden_.door.locked = true;
            garden_.door.openSilently();
        }
        if (n == 8) {
            garden_.gateshut.locked = true;
            garden_.gateshut.openSilently();
        }
        if (lead == 0) {
            // The tap cuts into a verse under way, so its timers go first. This must stay ahead of
            // the first call to at, or the new verse's own timers would be removed as well.
            removeTimers(stopTimers_);
            pk::Audio& audio = rt().audio();
            audio.stop(kSongChannel);
            audio.seek(song_, verse.offsetMs);
            audio.play(song_, {.channel = kSongChannel, .bus = pk::AudioBus::music});
            lyrics::stop();
        }
        at(kThunderMs + lead, [this] { garden_.cloudTap(garden_.cloud->x, garden_.cloud->y); });
        lyrics::saySentence(lyricList(verse, std::max(0.0, lead - late)));
        if (n < kVerses) {
            const double next = verse.nextVerseMs + lead;
            // The next verse is told when it was due, not when its timer fired, so lateness is
            // made up rather than added from verse to verse.
            at(next, [this, n, due = start + next] { startVerse(n + 1, {}, due); });
        } else {
            // No lead-in is added here, unlike the step to a next verse. Played through, verse 10
            // starts at 224000 ms and the song stops at 251000.
            at(kLastVerseMs, [this] { stopSong(); });
        }
        if (verse.littleAntAction) {
            const ant::LittleAntAction action = *verse.littleAntAction;
            at(kLittleAntActionMs + lead, [n, action] { ant::doLittleAntAction(n, action); });
        }
        // Shuffling comes before the list is read below, so another ant can be first and play the
        // little one. Verse 1 keeps the order it finds.
        if (n >= 2) ant::shuffleAnts();
        ant::resetAnts();
        const auto& marchers = ant::ants();
        // Verse n sends n ants, or fewer if the list is shorter.
        for (int i = 1; i <= n && i <= static_cast<int>(marchers.size()); ++i) {
            // The timer does not keep the ant alive. If the ant is gone when its turn comes, the
            // step is skipped.
            std::weak_ptr<ant::Ant> weak = marchers[size_t(i - 1)];
            const Goal goal = i == 1 ? verse.littleAntGoes : verse.othersGo;
            at(lead + kAntSpacingMs * (i - 1), [weak, goal] {
                if (auto a = weak.lock()) sendAnt(*a, goal);
            });
        }
        highlightButton(n);
        if (n != 4) garden_.door.locked = false;
        if (n != 8) garden_.gateshut.locked = false;
        garden_.stick2.image->visible = true;
    }

    // Makes button n afresh in the given look and stores it in its slot. It does not take an old
    // button off the screen, so callers that replace one call removeSelf first.
    void makeButton(int n, VerseLook look) {
        auto button = song2::newVerseButton(*layers_[9], n, look);
        button->onRelease = [this, n](const pk::TouchEvent& e) { onButtonTouch(n, e); };
        buttons_[size_t(n - 1)] = button;
    }

    void onButtonTouch(int n, const pk::TouchEvent& event) {
        if (event.phase != pk::TouchPhase::ended || leaving_) return;
        playStopButtons_.stop->visible = true;
        // The stop button's first fade-in waits 950 ms after the scene appears. A verse tapped
        // before that needs the button at once.
        playStopButtons_.stop->alpha = 1;
        playStopButtons_.play->visible = false;
        startVerse(n, 0);
    }

    // Moves the highlight by replacing buttons: the one that was current comes back as played, and
    // button n as current. When a verse is tapped again, its button is replaced twice and ends as
    // current. With no value, the last button is marked played and none is current.
    void highlightButton(std::optional<int> n) {
        if (currentButton_) {
            buttons_[size_t(*currentButton_ - 1)]->removeSelf();
            makeButton(*currentButton_, VerseLook::played);
        }
        currentButton_ = n;
        if (n) {
            buttons_[size_t(*n - 1)]->removeSelf();
            makeButton(*n, VerseLook::current);
        }
    }

    // Puts the buttons and ants into their stopped state. It leaves timers, sound and lyrics
    // alone, so onStopButton deals with those itself.
    void stopSong() {
        highlightButton(std::nullopt);
        ant::showAllAnts();
        playStopButtons_.stop->visible = false;
        playStopButtons_.play->visible = true;
    }

    void onStopButton(const pk::TouchEvent& event) {
        if (event.phase != pk::TouchPhase::ended || leaving_) return;
        // Without this the pending timer would start the next verse after the song was stopped.
        removeTimers(stopTimers_);
        stopSong();
        rt().audio().stop(kSongChannel);
        lyrics::stop();
        garden_.door.locked = false;
        garden_.gateshut.locked = false;
        garden_.stick2.image->visible = true;
    }

    void onPlayButton(const pk::TouchEvent& event) {
        if (event.phase != pk::TouchPhase::ended || leaving_) return;
        playStopButtons_.stop->visible = true;
        playStopButtons_.stop->alpha = 1;
        playStopButtons_.play->visible = false;
        playWholeSong();
    }

    void onHomeButton(const pk::TouchEvent& event) {
        if (event.phase != pk::TouchPhase::ended || leaving_) return;
        // Set before anything is torn down, so that no later tap or back key can use the streams
        // disposed of below.
        leaving_ = true;
        soundClass::cleanUp();
        pk::Audio& audio = rt().audio();
        audio.dispose(song_);
        audio.dispose(wind_);
        song_ = wind_ = pk::SoundId::none;
        lyrics::cleanUp();
        // Stops every transition in the engine, not just this scene's, so it has to come before
        // gotoScene starts the slide to the menu.
        rt().transitions().cancelAll();
        removeTimers(sceneTimers_);
        removeTimers(stopTimers_);
        ant::cleanUp();
        // The scene still shows while it slides away: nothing in it may start anything now.
        garden_.detachTouchHandlers();
        pk::Particles& particles = rt().particles();
        for (const char* emitter : {"E1", "E2", "E3", "E4"}) particles.deleteEmitter(emitter);
        particles.clearParticles();
        rt().scenes().gotoScene(nameOf(SceneId::menu), {.effect = pk::SceneEffect::slideRight, .time = 500});
    }

    // Can be called more than once, as hide and destroy both do: the id is set to 0, which stands
    // for no handler.
    void stopFrameHandler() {
        if (frameHandler_) rt().frameCallbacks().remove(frameHandler_);
        frameHandler_ = 0;
    }

    song2::Layers layers_;
    song2::Garden garden_;
    std::shared_ptr<pk::ImageSheet> sheet_;
    // stopTimers_ holds what belongs to the running verse and is emptied by a stop or a verse tap.
    // sceneTimers_ lasts until the player goes home.
    std::vector<pk::TimerHandle> stopTimers_, sceneTimers_;
    std::array<std::shared_ptr<song2::VerseButton>, kVerses> buttons_;
    // The verse whose button is highlighted, counted from 1. Empty before the first verse and
    // after a stop.
    std::optional<int> currentButton_;
    gui::PlayStop playStopButtons_;
    pk::SoundId song_ = pk::SoundId::none, wind_ = pk::SoundId::none;
    int frameHandler_ = 0;
    bool leaving_ = false;
};

}  // namespace

// Loading waits for create, which calls moduleLoad.
std::unique_ptr<pk::Scene> makeSong2Scene() { return std::make_unique<Song2Scene>(); }

}  // namespace game
