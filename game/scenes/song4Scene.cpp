/*
 * Runs the alphabet song as timers and tweens over 26 letter tiles. create builds the layers, the
 * tiles on their grid places and four background emitters; show puts the tiles off-screen, then
 * calls startMusic, which plays the track and queues the verses and bursts. Work that belongs to
 * the playing song goes into stopTimers and the rest into sceneTimers, so the stop button can drop
 * one and keep the other. stopMusic, reached from the track's end, the stop button or a missing
 * track, brings the tiles home for free play. Once leaving_ is set, the home, play and stop
 * buttons do nothing.
 */
#include "game/scenes/song4Scene.h"

#include <cmath>
#include <numeric>

#include "engine/anim/transitions.h"
#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/particleDesigner.h"
#include "game/libs/soundClass.h"
#include "game/sceneList.h"

namespace game {

namespace {

constexpr int kReservedChannels = 2;
constexpr int kSceneSoundChannel = 19;
constexpr int kSongChannel = 1;
constexpr double kBackgroundChangeMs = 5000;
constexpr float kOffscreenMargin = 165;  // the burst circle's radius beyond half the screen width

// Pop-up steps in ms: the nth tile of a verse pops up after the sum of the first n.
constexpr std::array<double, Song4Scene::kTiles> kDelay = {0,   500, 500, 500,  500, 500, 500, 750, 500,
                                                           500, 500, 500, 250,  250, 250, 250, 1000, 500,
                                                           500, 750, 500, 500, 1000, 1000, 1000, 1000};

// The song's cues after the introduction, in ms from the start of the track. The first burst
// comes from moveLettersOnScreen, 3500 ms after the fly-in.
struct Cue {
    double time;
    void (Song4Scene::*action)();
};
// A burst takes 900 ms and has to be over before the next verse gathers the tiles at the centre:
// the one at 41400 ends at 42300, ahead of verse2 at 43000. The tightest is the first, which
// starts at 3500 and ends at 4400, 100 ms before verse1.
constexpr Cue kTimeline[] = {
    {4500, &Song4Scene::verse1},  {41400, &Song4Scene::explode}, {43000, &Song4Scene::verse2},
    {64400, &Song4Scene::explode}, {66000, &Song4Scene::verse3},
};

// Rows of the grid: first place, places in the row, the width's divisor, the height's sixths.
struct Row {
    int first, count, divisor, sixths;
};
// The rows must cover places 1 to 26 without a gap or overlap, as each tile has one place. The
// divisor is one more than the count, which leaves equal margins at both sides: place 8 is the
// second of row two, so it lies at 2/5 of the width and 2/6 of the height.
constexpr Row kGrid[] = {{1, 6, 7, 1}, {7, 4, 5, 2}, {11, 6, 7, 3}, {17, 4, 5, 4}, {21, 6, 7, 5}};

const lyrics::Table kVerse1 = {
    {"A B C D E F G", 3750},      {"H I J K L M N O P", 3750}, {"Q R S, T U V", 3750},
    {"W, X, Y and Z", 3750},      {"Now I know my ABC's", 3750}, {"Sing along with me!", 3750},
};
const lyrics::Table kVerse2 = {
    {"Z Y X W V U T", 3750},    {"S R Q P O N M L K", 3750},  {"J I H, G F E", 3750},
    {"D, C, B and A", 3750},    {"Backwards, what fun!", 3750}, {"Sing it one more time!", 3750},
};
const lyrics::Table kVerse3 = {
    {"Apple ball cat dog", 1875},       {"Egg fish goat", 1875},
    {"Hat igloo jet kite", 1875},       {"Lion mouse nut owl pig", 1875},
    {"Quail rat sun top UFO van", 3750}, {"Web xylophone yak zebra", 3750},
    {"Now I know my ABC's", 3750},      {"Thank you, bye-bye!", 2500},
};

// Each letter has four files, such as a.mp3, a1.mp3, a2.mp3 and a3.mp3, so with the two shared
// effects the list holds 106 names.
std::vector<std::string> soundFiles() {
    std::vector<std::string> files;
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string l(1, c);
        for (const char* suffix : {"", "1", "2", "3"}) files.push_back(l + suffix + ".mp3");
    }
    files.push_back("off_screen.mp3");
    files.push_back("poof.mp3");
    return files;
}

// Adds up the first n steps; n must stay within 0 to kTiles. With kDelay the first tile gives 0,
// the eighth 3750 and the last 14500 ms.
double since(const std::array<double, Song4Scene::kTiles>& steps, int n) {
    return std::accumulate(steps.begin(), steps.begin() + n, 0.0);
}

}  // namespace

void Song4Scene::moduleLoad() {
    backgroundLayer_ = pk::newGroup(nullptr);
    lettersLayer_ = pk::newGroup(nullptr);
    controlsLayer_ = pk::newGroup(nullptr);
    backgroundLayer_->name = "background";
    lettersLayer_->name = "letters";
    controlsLayer_->name = "controls";

    // The lyrics are handed the controls layer, so the layers have to exist before this call.
    lyrics::init(controlsLayer_.get());
    lyrics::scale(0.65f);
    soundClass::init("song4/sfx", soundFiles(), kReservedChannels);
    musicClass::init("song4/music", {"song.mp3"});
    rt().sheets().load("song4/images/letters.png");
    sceneTimers.clear();
}

void Song4Scene::create(const nlohmann::json&) {
    moduleLoad();
    const Globals& g = globals();
    stopTimers.clear();

    // The same letter goes in from both ends: 'a' lands in alphabet[0] and reverseAlphabet[25],
    // 'z' in alphabet[25] and reverseAlphabet[0].
    for (int i = 0; i < kTiles; ++i) {
        alphabet[size_t(i)] = std::string(1, char('a' + i));
        reverseAlphabet[size_t(kTiles - 1 - i)] = alphabet[size_t(i)];
    }

    bg = pk::newRect(backgroundLayer_.get(), 0, 0, 1, 1);
    bg->name = "bg";
    bg->setFillColor({1, 1, 1, 1});

    // The grid and the pop-up steps come first: the tiles are built at home.
    layoutBackgroundAndGrid();
    delay = kDelay;

    for (int i = 0; i < kTiles; ++i) {
        const std::string& l = alphabet[size_t(i)];
        auto t = LetterTile::create(
            *lettersLayer_, l, i + 1, [this](LetterTile& t, const pk::TouchEvent& e) { return onLetterTouch(t, e); },
            [this](LetterTile& t, const pk::TouchEvent& e) { return onObjectTouch(t, e); });
        t->setPosition(positions1[size_t(i)].x, positions1[size_t(i)].y);
        letters[l] = t;
    }

    for (size_t i = 0; i < bgEmitters.size(); ++i) {
        auto e = particleDesigner::newEmitter("song4/particles/bg" + std::to_string(i + 1) + ".json");
        e->name = "bgEmitter" + std::to_string(i + 1);
        e->setPosition(g.halfW, g.halfH);
        backgroundLayer_->insert(e);
        e->stop();
        bgEmitters[i] = e;
    }
    currentBGParticle = 1;
    bgEmitters[0]->start();

    homeButton = gui::loadHomeButton([this](const pk::TouchEvent& e) { onHomeButton(e); }, *controlsLayer_);
    playStopButtons = gui::loadPlayButton([this](const pk::TouchEvent& e) { onPlayButton(e); },
                                          [this](const pk::TouchEvent& e) { onStopButton(e); }, *controlsLayer_);
    // The song starts without a press, so the play button is hidden at first. The stop button is
    // there but fully clear until show fades it in.
    playStopButtons.play->visible = false;
    playStopButtons.stop->alpha = 0;

    view().insert(backgroundLayer_);
    view().insert(lettersLayer_);
    view().insert(controlsLayer_);
}

void Song4Scene::show(pk::ScenePhase phase, const nlohmann::json&) {
    if (phase == pk::ScenePhase::will) {
        // The tiles were built on the grid; they are moved away before the scene comes into view,
        // so that they can fly in.
        moveLettersOffscreen();
        rt().audio().play(shared().sceneSound, {.channel = kSceneSoundChannel});
        return;
    }
    sceneTimers.push_back(rt().timers().after(kBackgroundChangeMs, [this] { changeBGParticles(); }, 0));
    rt().transitions().to(playStopButtons.stop, {.alpha = 1}, {.time = 200, .delay = 1000});
    startMusic();
    if (AndroidBackKey* key = shared().androidBackKeyHandler) {
        key->setCallback([this] {
            pk::TouchEvent release;
            // onHomeButton ignores every phase but ended, so the back key has to pose as a
            // finished touch.
            release.phase = pk::TouchPhase::ended;
            onHomeButton(release);
            rt().audio().play(shared().sceneSound);
        });
    }
}

void Song4Scene::hide(pk::ScenePhase phase) {
    // leaving_ is never set back to false, so a scene that has been left through the home button
    // could not answer its buttons again. It is removed instead of being kept for another visit.
    if (phase == pk::ScenePhase::did) rt().scenes().removeScene(sceneName());
}

void Song4Scene::destroy() {
    // Timers hold the scene: none may outlive it, whatever started them during the exit.
    removeTimers(sceneTimers);
    removeTimers(stopTimers);
    lyrics::cleanUp();
    soundClass::unload();
    musicClass::unload();
}

void Song4Scene::layoutBackgroundAndGrid() {
    const Globals& g = globals();
    bg->setPosition((g.leftX + g.rightX) / 2, (g.topY + g.bottomY) / 2);
    bg->setSize(g.physicalWidth, g.physicalHeight);
    for (const Row& row : kGrid) {
        for (int k = row.first; k < row.first + row.count; ++k) {
            positions1[size_t(k - 1)] = {g.leftX + float(k - row.first + 1) * g.physicalWidth / float(row.divisor),
                                         g.topY + float(row.sixths) * g.physicalHeight / 6};
        }
    }
}

// A tile resting on a place of the grid moves with it; a tile on its way somewhere ends where it
// was headed, and the next verse places it afresh.
void Song4Scene::resize() {
    // The old places are copied first because the layout call overwrites positions1, and they are
    // the only way to tell which place a tile rests on.
    const std::array<pk::Point, kTiles> before = positions1;
    layoutBackgroundAndGrid();
    for (auto& [l, t] : letters) {
        if (rt().transitions().animating(t.get())) continue;
        // All places are tried, not just the tile's own: after verse 2 the tiles rest in reverse,
        // with 'a' on place 26. A tile that matches none, such as one waiting off-screen, is left
        // where it is.
        for (size_t k = 0; k < before.size(); ++k) {
            if (std::abs(t->x - before[k].x) < 0.5f && std::abs(t->y - before[k].y) < 0.5f) {
                t->setPosition(positions1[k].x, positions1[k].y);
                break;
            }
        }
    }
}

void Song4Scene::changeBGParticles() {
    bgEmitters[size_t(currentBGParticle - 1)]->stop();
    // currentBGParticle counts from 1, hence the -1 at each lookup. The remainder wraps it round:
    // 3 becomes 4, and 4 % 4 + 1 gives 1.
    currentBGParticle = currentBGParticle % int(bgEmitters.size()) + 1;
    bgEmitters[size_t(currentBGParticle - 1)]->start();
}

pk::Point Song4Scene::pointOffscreen() const {
    const Globals& g = globals();
    // The distance is measured from the screen's centre, so a width of 1000 gives a circle of
    // radius 665, which passes 165 beyond the left and right edges.
    const float radius = g.physicalWidth / 2 + kOffscreenMargin;
    // A whole number of radians, as the burst has always drawn it.
    const float angle = float(random(1, 360));
    return {g.halfW + radius * std::cos(angle), g.halfH + radius * std::sin(angle)};
}

void Song4Scene::moveLettersOffscreen() {
    for (auto& [l, t] : letters) {
        const pk::Point p = pointOffscreen();
        t->setPosition(p.x, p.y);
    }
}

void Song4Scene::moveLettersOnScreen() {
    int k = 1;
    // The map is sorted by letter, so the tiles set off in alphabetical order, 100 ms apart: 'a'
    // after 100 ms and 'z' after 2600 ms.
    for (auto& [l, t] : letters) {
        const size_t home = size_t(t->id - 1);
        const double start = k * 100.0;
        // Landing, a tile takes its place as it is now: the screen may have changed size meanwhile.
        std::weak_ptr<LetterTile> weak = t;
        // x and y are separate tweens with their own random lengths, so a tile usually flies in on
        // a curve; a single tween for both would draw a straight line.
        rt().transitions().to(t, {.x = positions1[home].x}, {.time = double(random(500, 1200)), .delay = start, .ease = pk::Ease::outExpo,
                                                             .onComplete = [this, weak, home] {
                                                                 if (const auto t = weak.lock()) t->x = positions1[home].x;
                                                             }});
        rt().transitions().to(t, {.y = positions1[home].y}, {.time = double(random(500, 1200)), .delay = start, .ease = pk::Ease::outExpo,
                                                             .onComplete = [this, weak, home] {
                                                                 if (const auto t = weak.lock()) t->y = positions1[home].y;
                                                             }});
        ++k;
    }
    stopTimers.push_back(rt().timers().after(3500, [this] { explode(); }));
}

void Song4Scene::explode() {
    soundClass::play("off_screen");
    for (auto& [l, t] : letters) {
        const pk::Point p = pointOffscreen();
        std::weak_ptr<LetterTile> weak = t;
        // The spin ends at a random angle, and popVerse does not touch rotation. Setting it to 0
        // on completion is what makes the tile upright when the next verse shows it.
        rt().transitions().to(t, {.x = p.x, .y = p.y, .rotation = float(random(-1000, 1000))},
                              {.time = 900, .ease = pk::Ease::outExpo, .onComplete = [weak] {
                                   if (const auto self = weak.lock()) self->rotation = 0;
                               }});
        t->stopWiggle();
    }
}

void Song4Scene::popVerse(const std::array<std::string, kTiles>& order, bool reversePlaces, bool objects) {
    const Globals& g = globals();
    // One pass may handle two different tiles: the face is set on the i-th letter of the alphabet,
    // the rest on the i-th of the order. Over the whole loop each tile gets both.
    for (int i = 0; i < kTiles; ++i) {
        LetterTile& shown = tile(alphabet[size_t(i)]);
        if (objects) shown.showObject();
        else shown.showLetter();
        shown.animationCheck = 0;

        const auto t = letters.at(order[size_t(i)]);
        t->setScale(1.5f);
        t->alpha = 0;
        t->setPosition(g.halfW, g.halfH);
        t->toFront();
        // The tile now lies invisible at the centre, perhaps for seconds, and must not take taps
        // there. Touch comes back when it lands.
        t->removeTouch();

        // Ids and places count from 1, the array from 0. In reverse, 'z' with id 26 gets 27 - 26 -
        // 1 = index 0, and 'a' gets index 25.
        const size_t place = size_t(reversePlaces ? kTiles + 1 - t->id : t->id) - 1;
        const float rest = letterScale;
        std::weak_ptr<LetterTile> weak = t;
        // The place is read when the tile sets off and again when it lands: the screen may have
        // changed size meanwhile.
        stopTimers.push_back(rt().timers().after(since(delay, i + 1), [this, weak, place, rest, objects] {
            const auto t = weak.lock();
            if (!t) return;
            // From pop to landing takes 850 ms: 100 to grow, 250 to hold and 500 to fly. The steps
            // in delay are often shorter, so several tiles can be on the move at once. The last
            // one pops at 14500 ms and lands at 15350, well before the burst that ends verse 1 or
            // 2.
            rt().transitions().to(t, {.xScale = 2, .yScale = 2, .alpha = 1}, {.time = 100, .onComplete = [this, weak, place, rest, objects] {
                const auto t = weak.lock();
                if (!t) return;
                const pk::Point target = positions1[place];
                rt().transitions().to(t, {.x = target.x, .y = target.y, .xScale = rest, .yScale = rest},
                                      {.time = 500, .delay = 250, .ease = pk::Ease::outExpo, .onComplete = [this, weak, place, objects] {
                                           const auto t = weak.lock();
                                           if (!t) return;
                                           t->setPosition(positions1[place].x, positions1[place].y);
                                           if (!objects) t->doWiggle();
                                           t->addTouch();
                                       }});
            }});
        }));
    }
}

void Song4Scene::verse1() {
    popVerse(alphabet, false, false);
    lyrics::saySentence(kVerse1);
}

void Song4Scene::verse2() {
    popVerse(reverseAlphabet, true, false);
    lyrics::saySentence(kVerse2);
}

void Song4Scene::verse3() {
    popVerse(alphabet, false, true);
    lyrics::saySentence(kVerse3);
}

void Song4Scene::startMusic() {
    // A replay may find the tiles rocking or still showing the objects of verse 3, so they are put
    // back to plain letters. Touch is removed before it is added, so that a tile which already has
    // it does not get it twice.
    for (auto& [l, t] : letters) {
        t->stopWiggle();
        t->removeTouch();
        t->addTouch();
        t->showLetter();
    }
    if (!musicClass::playWithCallback("song", [this] { stopMusic(); })) {
        // Without its track the verses would pop up in silence and the song would never end:
        // the tiles wait at home for free play instead.
        rt().console().log("song4Scene: the song track is not available; free play only");
        stopMusic();
        return;
    }
    moveLettersOffscreen();
    moveLettersOnScreen();
    for (const Cue& cue : kTimeline) {
        const auto action = cue.action;
        // These go into stopTimers, as do the pops they lead to, so one removeTimers call ends the
        // whole timeline.
        stopTimers.push_back(rt().timers().after(cue.time, [this, action] { (this->*action)(); }));
    }
}

void Song4Scene::stopMusic() {
    // This stops every running tween, wherever it was started. A tile may be caught half faded,
    // enlarged or turned, which is why scale, rotation, alpha and position are all set by hand
    // below. The face is left alone, so objects from verse 3 stay for free play.
    rt().transitions().cancelAll();
    playStopButtons.stop->visible = false;
    playStopButtons.play->visible = true;
    lyrics::stop();
    for (auto& [l, t] : letters) {
        const pk::Point home = positions1[size_t(t->id - 1)];
        t->setScale(letterScale);
        t->rotation = 0;
        t->alpha = 1;
        t->setPosition(home.x, home.y);
        t->stopWiggle();
        std::weak_ptr<LetterTile> weak = t;
        // The random wait keeps the tiles from rocking in step. The timers belong in sceneTimers:
        // onStopButton empties stopTimers right after this method, and the rocking would never
        // begin.
        sceneTimers.push_back(rt().timers().after(random(0, 1000), [weak] {
            if (const auto self = weak.lock()) self->doWiggle();
        }));
        t->removeTouch();
        t->addTouch();
    }
}

void Song4Scene::onPlayButton(const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::ended || leaving_) return;
    playStopButtons.stop->visible = true;
    // A stop pressed during its own fade-in cancelled that fade.
    playStopButtons.stop->alpha = 1;
    playStopButtons.play->visible = false;
    startMusic();
}

void Song4Scene::onStopButton(const pk::TouchEvent& event) {
    if (event.phase != pk::TouchPhase::ended || leaving_) return;
    stopMusic();
    // stopMusic ends only the tweens already running. Cues and pops still waiting are timers, and
    // without this a later verse would pull the tiles away from their places again.
    removeTimers(stopTimers);
    rt().audio().stop(kSongChannel);
    lyrics::stop();
}

void Song4Scene::onHomeButton(const pk::TouchEvent& event) {
    // A second press (or the back key) while the scene slides away has nothing left to do.
    if (event.phase != pk::TouchPhase::ended || leaving_) return;
    leaving_ = true;
    rt().transitions().cancelAll();
    // Both lists go before the tiles are cleaned up, so no waiting cue or wiggle starts on them
    // during the 500 ms slide.
    removeTimers(sceneTimers);
    removeTimers(stopTimers);
    soundClass::cleanUp();
    musicClass::cleanUp();
    lyrics::cleanUp();
    for (auto& [l, t] : letters) t->cleanUp();
    rt().scenes().gotoScene(nameOf(SceneId::menu), {.effect = pk::SceneEffect::slideRight, .time = 500});
}

bool Song4Scene::onLetterTouch(LetterTile& tile, const pk::TouchEvent& event) {
    // Only the start of a touch counts, so one tap gives one poof however long the finger stays.
    if (event.phase == pk::TouchPhase::began) tile.letterDoPoof();
    return true;
}

bool Song4Scene::onObjectTouch(LetterTile& tile, const pk::TouchEvent& event) {
    if (event.phase == pk::TouchPhase::began) tile.doAnimation();
    return true;
}

std::unique_ptr<pk::Scene> makeSong4Scene() { return std::make_unique<Song4Scene>(); }

}  // namespace game
