/*
 * Runs the song-choosing screen as a small physics scene: each song has a sign hanging from a pin,
 * and a short tap on one drops the others and opens its song. create builds pictures, gates and
 * sounds; show hangs the signs, slides in the title and button and, after a delay, lets the signs
 * take touches; hide undoes joints, touches and timers. selecting_, quitting_ and parentsHeld_
 * decide which of the song choice, the quit gate and the parents' gate may go ahead. While the
 * parents' overlay is up the signs take no touches, until overlayEnded gives them back.
 */
#include "game/scenes/menuScene.h"

#include <array>
#include <iterator>
#include <map>
#include <vector>

#include "engine/anim/transitions.h"
#include "engine/audio/audio.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/texture_cache.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/hold3Seconds.h"
#include "game/platforms.h"
#include "game/sceneList.h"
#include "game/scenes/loadingScene.h"
#include "game/songs.h"

namespace game {

namespace {

constexpr int kSigns = static_cast<int>(kSongs.size());
constexpr float kGravity = 24;
// Horizontal starting pushes, kg·m/s; each sign weighs 1 kg, so 2 is 2 m/s.
constexpr std::array<float, 6> kImpulses = {2, -2, 1, -1, 1.5f, -1.5f};
// Fractions of the content area where signs 1 to 4 hang, the songs in their order.
constexpr pk::Point kGrid[] = {{0.25f, 0.3f}, {0.75f, 0.3f}, {0.25f, 0.82f}, {0.75f, 0.82f}};
static_assert(std::size(kGrid) == kSongs.size(), "every song has a place for its sign");
constexpr pk::Point kSignSize{379, 393};
constexpr float kPinBelowTop = 12;
constexpr float kPinRadius = 5;
// A touch shorter than this picks the song, however far the finger moved; a longer one only swings
// the sign. Lifted after 249 ms it is a tap, after 250 ms it is not.
constexpr double kTapMs = 250;
// The 500 ms slide starts after this wait, so the song is in place about 2100 ms after the tap.
constexpr double kSongDelayMs = 1600;
constexpr double kBackPressWindowMs = 750;
constexpr int kMusicChannel = 11;

const pk::Color kParentsRed{1, 0, 0, 1};
const pk::Color kWhite{1, 1, 1, 1};
const pk::Color kBlack{0, 0, 0, 1};

// One hanging sign: the picture with its moving body, and an invisible circle with a fixed body
// that serves as the pin. The pivot joins the two while the menu is shown. Pictures and bodies are
// kept from one show to the next; hangSigns renews the pivot.
struct Sign {
    std::shared_ptr<pk::Image> image;
    std::shared_ptr<pk::CircleShape> support;
    std::shared_ptr<pk::Body> body, supportBody;
    std::shared_ptr<pk::Joint> pivot;
    // Measured once in makeSigns, after the fallback size is set where one is needed; pinPoint
    // relies on it.
    float halfHeight = 0;
    int touches = 0;
    // Keyed by touch id, as are the drags, so several fingers can hold one sign, each with its own
    // start time and joint.
    std::map<int, double> touchStart;
    std::map<int, std::shared_ptr<pk::Joint>> drags;
};

class MenuScene : public pk::Scene {
public:
    MenuScene() {
        // Module load: the world exists from here on but stands still until the menu shows.
        pk::Physics& physics = rt().physics();
        physics.start();
        physics.pause();
    }

    // The order counts: loadShared fills the sheet that the signs and the title are cut from, the
    // backdrop goes in first so that it lies under the rest, and the button must exist before the
    // platform's row can hide it.
    void create(const nlohmann::json&) override {
        loadShared();
        backdrop_ = addBackdrop(view());
        makeSigns();
        makeParentsButton();
        makeGate();
        makeTitleAndTexts();
        const Globals& g = globals();
        if (!platformOf(g.platform).parentsArea || shared().screenshotMode) parentsButton_->visible = false;
        loadOwnSounds();
    }

    // The first phase readies what is seen during the change of screens: gravity, music and
    // freshly hung signs. The second starts the slide-ins and, later, the touches.
    void show(pk::ScenePhase phase, const nlohmann::json&) override {
        if (phase == pk::ScenePhase::will) {
            pk::Physics& physics = rt().physics();
            physics.setGravity(0, kGravity);
            physics.start();
            pk::Audio& audio = rt().audio();
            audio.reserveChannels(0);
            audio.setVolume(1, kMusicChannel);
            audio.play(music_, {.channel = kMusicChannel, .loops = -1, .fadeInMs = 4000, .bus = pk::AudioBus::music});
            hangSigns();
            // Choosing a song faded this in; without the reset the word would still lie over the
            // menu on return.
            loadingText_->alpha = 0;
            clearBackPresses();
            return;
        }
        const Globals& g = globals();
        // Waits 800 ms and runs for 800 ms, so the title rests after 1600 ms, as does the button
        // with 1000 + 600.
        titleMove_ = rt().transitions().to(title_, {.y = g.topY + 55}, {.time = 800, .delay = 800, .ease = pk::Ease::outQuad});
        parentsMove_ = rt().transitions().to(parentsButton_, {.x = g.safeRightX - 5},
                                             {.time = 600, .delay = 1000, .ease = pk::Ease::outQuad});
        for (Sign& s : signs_) {
            s.body->setEnabled(true);
            s.supportBody->setEnabled(true);
        }
        // firstShow_ stays true until addEventListeners runs, so the longer wait applies to the
        // first show. The handle goes into timers_ so that hide can stop it; otherwise the signs
        // of a menu that has left could start taking touches.
        timers_.push_back(rt().timers().after(firstShow_ ? 1200 : 600, [this] { addEventListeners(); }));
        // The back key works at once, without waiting for the signs.
        setBackAction();
    }

    void hide(pk::ScenePhase phase) override {
        if (phase == pk::ScenePhase::will) {
            rt().audio().fadeOut(kMusicChannel, 800);
            return;
        }
        // The signs are still in view while the menu slides away, so they are taken down only in
        // this second phase. Every pivot goes, the chosen sign's too, which makes hangSigns hang
        // them all afresh next time.
        pk::Physics& physics = rt().physics();
        for (Sign& s : signs_) {
            s.body->setEnabled(false);
            s.supportBody->setEnabled(false);
            physics.removeJoint(s.pivot);
            s.pivot.reset();
        }
        removeEventListeners();
        removeTimers(timers_);
        selecting_ = false;
        // Gives up a quit gate that is still filling, as it sits on the stage and would not leave
        // with the menu.
        holdToQuit(false);
    }

    // The title and the "Parents" button go straight to their places at the new edges; the
    // signs hang at fixed points of the content area and stay.
    void resize() override {
        const Globals& g = globals();
        layoutBackdrop(*backdrop_);
        // A slide-in still running would go on towards the old edge and overwrite the places set
        // below.
        rt().transitions().cancel(titleMove_);
        rt().transitions().cancel(parentsMove_);
        title_->setScale(g.physicalWidth == 960 ? 0.94f : 1.0f);
        title_->y = g.topY + 55;
        parentsButton_->setPosition(g.safeRightX - 5, g.safeTopY + 5);
        placeGates();
    }

    // Runs from show's timer and again from overlayEnded. It claims the back key as well, because
    // the overlay has put its own action on it.
    void addEventListeners() {
        for (int k = 0; k < kSigns; ++k)
            signs_[k].image->onTouch = [this, k](const pk::TouchEvent& e) { return onSignTouch(k, e); };
        firstShow_ = false;
        setBackAction();
    }

    // Lets go of held signs besides removing the handlers: a drag joint left behind would keep
    // pulling its sign towards the finger's last place.
    void removeEventListeners() {
        pk::Physics& physics = rt().physics();
        for (Sign& s : signs_) {
            s.image->onTouch = nullptr;
            rt().input().releaseFocus(s.image.get());
            for (auto& [id, joint] : s.drags) physics.removeJoint(joint);
            s.drags.clear();
            s.touchStart.clear();
            s.touches = 0;
        }
    }

private:
    // Besides the menu's own sheet this fills the pictures and sounds in shared() that the gates
    // and the parents' overlay use, so it has to run before either is put to work.
    void loadShared() {
        Globals& g = globals();
        Shared& sh = shared();
        pk::Audio& audio = rt().audio();
        sh.parentImageSheet = rt().sheets().load("images/parent.png");
        sh.parentSheetInfo = rt().sheets().descriptor("images/parent.png");
        g.menuImageSheet = rt().sheets().load("menu/images/menu.png");
        g.menuSheetInfo = rt().sheets().descriptor("menu/images/menu.png");
        sh.buttonPressSound = audio.loadSound(rt().resourcePath("menu/sfx/button-press.mp3"));
        sh.buttonReleaseSound = audio.loadSound(rt().resourcePath("menu/sfx/button-release.mp3"));
        sh.sceneSound = audio.loadSound(rt().resourcePath("menu/sfx/start.mp3"));
        sh.dingSound = audio.loadStream(rt().resourcePath("menu/sfx/ding.mp3"));
    }

    // Index k means the same song in kSongs, signs_ and jingles_.
    void loadOwnSounds() {
        pk::Audio& audio = rt().audio();
        for (int k = 0; k < kSigns; ++k) jingles_[k] = audio.loadSound(rt().resourcePath(kSongs[k].jingle));
        fall_ = audio.loadStream(rt().resourcePath("menu/sfx/fall.mp3"));
        music_ = audio.loadStream(rt().resourcePath("menu/music/main.mp3"));
    }

    void makeSigns() {
        pk::Physics& physics = rt().physics();
        // Sign 4 first, so that sign 1 is drawn above the others.
        for (int k = kSigns - 1; k >= 0; --k) {
            Sign& s = signs_[k];
            s.image = pk::newImage(&view(), globals().menuImageSheet, kSongs[k].signFrame);
            s.image->name = "sign" + std::to_string(k + 1);
            placeSign(k);
            // A missing picture still gets a sign-sized body and touch area, so the menu works without its art.
            if (s.image->width() <= 0 || s.image->height() <= 0) s.image->setSize(kSignSize.x, kSignSize.y);
            const float w = s.image->width(), h = s.image->height();
            s.halfHeight = h / 2;
            // Mass is density times area in square metres, so the inverse of the area gives every
            // sign 1 kg whatever its picture's size. That is what lets kImpulses be read as
            // speeds.
            const float density = 1 / ((w / pk::kUnitsPerMetre) * (h / pk::kUnitsPerMetre));
            // The four corners as x, y pairs around the centre, from the top left clockwise; a 379
            // by 393 sign starts at -189.5, -196.5. The shape is a sensor, so swinging signs pass
            // through one another instead of colliding.
            const std::vector<float> outline = {-w / 2, -h / 2, w / 2, -h / 2, w / 2, h / 2, -w / 2, h / 2};
            s.body = physics.addBody(s.image, pk::BodyType::dynamicBody,
                                     {{.density = density, .isSensor = true, .polygon = outline}});
        }
    }

    // Works in the 960 by 640 content area: sign 1 lands at x = 0.25 * 960 = 240 and y = 0.3 * 640
    // = 192.
    void placeSign(int k) {
        signs_[k].image->setPosition(kGrid[k].x * 960, kGrid[k].y * 640);
    }

    // The pin lies on the sign's middle line, 12 below its top edge: a sign 393 high centred at y
    // 192 has its top at -4.5 and its pin at 7.5. The sum takes the sign as upright and in its
    // place, so placeSign comes first.
    pk::Point pinPoint(const Sign& s) const { return {s.image->x, s.image->y - s.halfHeight + kPinBelowTop}; }

    void hangSigns() {
        pk::Physics& physics = rt().physics();
        for (int k = 0; k < kSigns; ++k) {
            Sign& s = signs_[k];
            placeSign(k);
            const pk::Point pin = pinPoint(s);
            // Made on the first show and kept, since the places in the grid do not change.
            if (!s.support) {
                s.support = pk::newCircle(&view(), pin.x, pin.y, kPinRadius);
                s.support->name = "support" + std::to_string(k + 1);
                s.support->visible = false;
                s.supportBody = physics.addBody(s.support, pk::BodyType::staticBody, {{.radius = kPinRadius}});
            }
            // A sign that still hangs gets neither a second pivot nor another push.
            if (s.pivot && s.pivot->valid()) continue;
            // Clears what is left of the last swing or fall. The joint holds whatever part of the
            // sign lies at the pin, so a sign still tilted would hang from the wrong spot.
            s.image->rotation = 0;
            s.body->setLinearVelocity(0, 0);
            s.body->setAngularVelocity(0);
            s.pivot = physics.newPivotJoint(*s.supportBody, *s.body, pin.x, pin.y);
            // The draw counts from 1, hence the minus 1: a 3 takes element 2, a push of 1 m/s.
            s.body->applyLinearImpulse(kImpulses[random(static_cast<int>(kImpulses.size())) - 1], 0);
        }
    }

    // Each finger drags the sign by a joint of its own, and a short touch chooses the song. Once a
    // song is chosen, touches are taken and have no effect.
    bool onSignTouch(int k, const pk::TouchEvent& e) {
        if (selecting_) return true;
        Sign& s = signs_[k];
        pk::Input& input = rt().input();
        pk::Physics& physics = rt().physics();
        const pk::Point p = view().contentToLocal({e.x, e.y});
        // Read before the switch, so for a touch that has just begun it tells the state before
        // setFocus; only the later phases use it.
        const bool focused = input.focus(e.id) == s.image.get();
        switch (e.phase) {
            case pk::TouchPhase::began:
                input.setFocus(s.image, e.id);
                ++s.touches;
                s.touchStart[e.id] = e.time;
                s.drags[e.id] = physics.newTouchJoint(*s.body, p.x, p.y);
                break;
            case pk::TouchPhase::moved:
                if (focused && s.drags.count(e.id)) s.drags[e.id]->setTarget(p.x, p.y);
                break;
            case pk::TouchPhase::ended:
            case pk::TouchPhase::cancelled: {
                // A finger that chooseSong or removeEventListeners made let go has lost its focus,
                // so lifting it later cannot count as a tap.
                if (!focused) break;
                input.setFocus(nullptr, e.id);
                s.touches = std::max(0, s.touches - 1);
                // The drag goes before chooseSong runs, so the chosen sign swings freely on its
                // pivot.
                physics.removeJoint(s.drags[e.id]);
                s.drags.erase(e.id);
                const auto start = s.touchStart.find(e.id);
                const bool tap = start != s.touchStart.end() && e.time - start->second < kTapMs;
                if (start != s.touchStart.end()) s.touchStart.erase(start);
                if (tap) chooseSong(k);
                break;
            }
        }
        return true;
    }

    // Starts the way out: the other signs lose their pivots and fall, the chosen one goes on
    // hanging, and a timer opens the song.
    void chooseSong(int k) {
        // An Escape hold in progress is given up here, or its gate could still fill and close the
        // app while the song opens.
        holdToQuit(false);
        pk::Audio& audio = rt().audio();
        audio.play(jingles_[k], {.bus = pk::AudioBus::music});
        audio.play(fall_);
        selecting_ = true;
        pk::Physics& physics = rt().physics();
        // Touches are ignored from now on, so other fingers let go of their signs here: a held
        // sign would otherwise hang from its finger instead of falling, and still on return.
        for (Sign& s : signs_) {
            for (const auto& [id, drag] : s.drags) {
                physics.removeJoint(drag);
                if (rt().input().focus(id) == s.image.get()) rt().input().setFocus(nullptr, id);
            }
            s.drags.clear();
            s.touchStart.clear();
            s.touches = 0;
        }
        for (int other = 0; other < kSigns; ++other) {
            if (other == k) continue;
            physics.removeJoint(signs_[other].pivot);
            signs_[other].pivot.reset();
        }
        rt().transitions().to(loadingText_, {.alpha = 1}, {.time = 1000});
        // The song's pictures, sound effects and the lyrics' glyphs decode on worker threads while
        // the signs fall, so the song's build only hands them over.
        const Song& song = kSongs[k];
        rt().textures().prefetchFolder(song.folder);
        rt().textures().prefetchFolder("font");
        audio.prefetchFolder(rt().resourcePath(std::string(song.folder) + "/sfx"));
        // The selection stays until the menu is off screen (hide): a sign tapped again during the
        // slide would otherwise open the song a second time after the child has gone home.
        timers_.push_back(rt().timers().after(kSongDelayMs, [scene = song.scene] {
            rt().scenes().gotoScene(scene, {.effect = pk::SceneEffect::slideLeft, .time = 500});
        }));
    }

    void makeParentsButton() {
        const Globals& g = globals();
        parentsButton_ = pk::newGroup(&view());
        parentsButton_->name = "parentsButton";
        parentsButton_->anchorChildren = true;
        parentsButton_->anchorX = 1, parentsButton_->anchorY = 0;
        parentsFace_ = pk::newRoundedRect(parentsButton_.get(), 0, 0, 110, 38.5f, 5.5f);
        parentsFace_->strokeWidth = 2.2f;
        parentsCaption_ = pk::newEmbossedText(rt().fonts(), parentsButton_.get(), "Parents", 0, 0, "Cartoon", 28.6f);
        showParentsPressed(false);
        // The anchor is the top right corner, so with that corner 112 past the edge the face, 110
        // wide, waits just outside the screen until show slides it in.
        parentsButton_->setPosition(g.rightX + 112, g.safeTopY + 5);
        parentsFace_->onTouch = [this](const pk::TouchEvent& e) { return onParentButtonTouch(e); };
    }

    void showParentsPressed(bool pressed) {
        parentsFace_->setFillColor(pressed ? kWhite : kParentsRed);
        parentsFace_->strokeColor = pressed ? kParentsRed : kBlack;
        parentsCaption_->setFillColor(pressed ? kParentsRed : kWhite);
    }

    void makeGate() {
        auto gate = std::make_shared<Hold3Seconds>();
        shared().hold3Seconds = gate;
        // The gate sits on the app's top layer, above every scene.
        gateGroup_ = gate->init(rt().stage(), {1, 0, 0}, {0, 1, 0}, true);
        // On a desktop keyboard a second gate of the same kind closes the app.
        if (desktopKeys()) {
            quitGateGroup_ = quitGate_.init(rt().stage(), {1, 0, 0}, {0, 1, 0}, true, "holdtoquit");
            quitGateGroup_->name = "quitGate";
        }
        // quitGateGroup_ is null without a desktop keyboard, so loops over both groups test for
        // it. The first press makes a gate visible; from then on alpha alone hides it.
        for (const auto& group : {gateGroup_, quitGateGroup_}) {
            if (!group) continue;
            group->setScale(1.1f);
            group->visible = false;
            group->alpha = 0;
        }
        placeGates();
    }

    void placeGates() {
        const Globals& g = globals();
        for (const auto& group : {gateGroup_, quitGateGroup_})
            if (group) group->setPosition(g.halfW, g.topY + 35);
    }

    // Chooses between holding Escape and pressing back twice as the way out. Without a key handler
    // the answer is false.
    static bool desktopKeys() {
        const AndroidBackKey* key = shared().androidBackKeyHandler;
        return key && key->style() == pk::KeyStyle::desktop;
    }

    void makeTitleAndTexts() {
        const Globals& g = globals();
        title_ = pk::newImage(&view(), globals().menuImageSheet, "title");
        title_->name = "title";
        if (g.physicalWidth == 960) title_->setScale(0.94f);
        // The picture is placed by its centre, so half its height above the top edge keeps it just
        // out of sight.
        title_->setPosition(480, g.topY - title_->height() / 2);

        loadingText_ = pk::newEmbossedText(rt().fonts(), &view(), "Loading...", g.halfW, g.halfH + 30, "Cartoon", 54);
        loadingText_->name = "loadingText";
        loadingText_->setFillColor({0.2f, 0.2f, 0.9f, 1});
        loadingText_->alpha = 0;

        backHint_ = pk::newText(rt().fonts(), &view(), desktopKeys() ? "hold Esc to quit" : "tap back twice to exit", g.halfW,
                                g.halfH + 25, "system", 24);
        backHint_->name = "backHint";
        backHint_->setFillColor(kBlack);
        backHint_->alpha = 0;
    }

    // A press starts the gate and fades it in; lifting the finger stops it. If the finger stays
    // until the gate is full, the gate calls showParentsMenu.
    bool onParentButtonTouch(const pk::TouchEvent& e) {
        Hold3Seconds& gate = *shared().hold3Seconds;
        pk::Transitions& transitions = rt().transitions();
        if (e.phase == pk::TouchPhase::began) {
            // Once a song is chosen the menu is on its way out; an overlay now would outlive it.
            if (selecting_ || !onScreen() || quitting_) return true;
            rt().input().setFocus(parentsFace_, e.id);
            parentsHeld_ = true;
            showParentsPressed(true);
            rt().audio().play(shared().buttonPressSound);
            gateGroup_->visible = true;
            // The fade from the last release may still be running and would pull alpha back
            // towards 0.
            transitions.cancel(gateFade_);
            gateFade_ = transitions.to(gateGroup_, {.alpha = 1}, {.time = 200});
            gate.start([this] { showParentsMenu(); }, [] { rt().audio().play(shared().dingSound); });
        } else if (e.phase == pk::TouchPhase::ended || e.phase == pk::TouchPhase::cancelled) {
            rt().input().setFocus(nullptr, e.id);
            parentsHeld_ = false;
            showParentsPressed(false);
            transitions.cancel(gateFade_);
            gateFade_ = transitions.to(gateGroup_, {.alpha = 0}, {.time = 200});
            gate.stop();
        }
        return true;
    }

    void showParentsMenu() {
        gateGroup_->alpha = 0;
        // Asked again although the press was checked: another finger may have tapped a sign while
        // this one held the button.
        if (selecting_ || !onScreen()) return;
        removeEventListeners();
        rt().scenes().showOverlay(nameOf(SceneId::parentsOverlay), {.effect = pk::SceneEffect::fade, .time = 400, .isModal = true});
    }

    static bool onScreen() { return isCurrent(rt().scenes(), SceneId::menu); }

    // Called at each show and after the overlay, which puts its own callback on the same handler.
    // Only a desktop keyboard gets the hold action, so the quit gate is not started where makeGate
    // built none.
    void setBackAction() {
        AndroidBackKey* key = shared().androidBackKeyHandler;
        if (!key) return;
        key->setCallback([this] { backAction(); });
        if (desktopKeys()) key->setHoldCallback([this](bool pressed) { holdToQuit(pressed); });
    }

    // Escape held on the menu fills the quit gate; full, it closes the app. Not while a song is
    // chosen, the parents' gate fills or the menu is not the screen in front.
    void holdToQuit(bool pressed) {
        pk::Transitions& transitions = rt().transitions();
        if (pressed) {
            // onScreen leaves overlays out of account, so the parents' panel has to be ruled out
            // by the overlay's name.
            const bool inFront = onScreen() && rt().scenes().overlayName().empty();
            if (quitting_ || selecting_ || !inFront || parentsHeld_) return;
            quitting_ = true;
            quitGateGroup_->visible = true;
            transitions.cancel(quitGateFade_);
            quitGateFade_ = transitions.to(quitGateGroup_, {.alpha = 1}, {.time = 200});
            quitGate_.start([] { rt().requestClose(); }, [] { rt().audio().play(shared().dingSound); });
            return;
        }
        // hide and chooseSong call this whether or not Escape is held; without a running hold
        // there is nothing to undo.
        if (!quitting_) return;
        quitting_ = false;
        transitions.cancel(quitGateFade_);
        quitGateFade_ = transitions.to(quitGateGroup_, {.alpha = 0}, {.time = 200});
        quitGate_.stop();
    }

    // Presses made while the menu left or was hidden lose their reset timer and the hint's fade
    // (the menu's leaving cancels its timers, a song's leaving every transition).
    void clearBackPresses() {
        backPresses_ = 0;
        rt().transitions().cancel(hintFade_);
        backHint_->alpha = 0;
    }

    // Each press adds one and starts a timer that sets the count back to 0. A second press 700 ms
    // after the first makes 2 and asks to close; one 800 ms after it finds the count at 0 again
    // and only shows the hint.
    void backAction() {
        if (desktopKeys()) {
            showBackHint();
            return;
        }
        ++backPresses_;
        // Handles of finished timers are dropped, so the list does not grow with every press
        // during a long stay.
        std::erase_if(timers_, [](const pk::TimerHandle& t) { return !pk::Timers::pending(t); });
        timers_.push_back(rt().timers().after(kBackPressWindowMs, [this] { backPresses_ = 0; }));
        if (backPresses_ == 2) {
            rt().requestClose();
            return;
        }
        showBackHint();
    }

    void showBackHint() {
        // An earlier fade would go on lowering alpha right after it is set to 1.
        rt().transitions().cancel(hintFade_);
        backHint_->alpha = 1;
        hintFade_ = rt().transitions().to(backHint_, {.alpha = 0}, {.time = 1000});
    }

    std::shared_ptr<pk::RectShape> backdrop_;
    std::array<Sign, kSigns> signs_;
    std::shared_ptr<pk::Group> parentsButton_;
    std::shared_ptr<pk::RectShape> parentsFace_;
    std::shared_ptr<pk::Text> parentsCaption_;
    std::shared_ptr<pk::Group> gateGroup_, quitGateGroup_;
    Hold3Seconds quitGate_;
    std::shared_ptr<pk::Image> title_;
    std::shared_ptr<pk::Text> loadingText_, backHint_;
    // Kept so that a resize, a new press or a release can cancel a move or fade that is still
    // running.
    pk::TweenHandle gateFade_, quitGateFade_, hintFade_, titleMove_, parentsMove_;
    // What hide has to stop: the wait before touches, the resets of the back count and the jump to
    // a song.
    std::vector<pk::TimerHandle> timers_;
    std::array<pk::SoundId, kSigns> jingles_{};
    pk::SoundId fall_ = pk::SoundId::none, music_ = pk::SoundId::none;
    // True from the tap on a sign until the menu is off screen; meanwhile sign touches and both
    // gates are refused.
    bool selecting_ = false;
    // True while Escape fills the quit gate, as parentsHeld_ is while the button is held. Each
    // keeps the other gate from starting.
    bool quitting_ = false;
    bool parentsHeld_ = false;
    bool firstShow_ = true;
    int backPresses_ = 0;
};

}  // namespace

std::unique_ptr<pk::Scene> makeMenuScene() { return std::make_unique<MenuScene>(); }

namespace menuScene {

// The overlay holds no pointer to the menu, so the way back to it leads through the scene manager,
// which hands out the base class.
void overlayEnded() {
    // Only the menu on screen takes its touches and the back key back.
    if (!isCurrent(rt().scenes(), SceneId::menu)) return;
    if (auto* menu = dynamic_cast<MenuScene*>(rt().scenes().currentScene())) menu->addEventListeners();
}

}  // namespace menuScene

}  // namespace game
