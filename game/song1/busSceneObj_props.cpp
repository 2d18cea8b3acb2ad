// The town's props around the rim of the disc, the clouds, and the balloons rising behind them.
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/globals.h"
#include "game/libs/colortransition.h"
#include "game/song1/balloon.h"
#include "game/song1/busSceneObj.h"
#include "game/song1/busSceneObj_internal.h"
#include "game/song1/polkaDots.h"

namespace game {

using namespace busSceneObj::detail;
using busSceneObj::after;

namespace {

// Places the town's props around the disc and gives them their reactions to taps. buildProps names
// the touch shapes and stores home places; propTapped reads the name and calls the matching
// method. Longer animations are lists of steps for runSteps, and where a method tests its mark
// with busy, a second tap cannot start the movement again. Many moves are relative, so either
// their sum is zero or a last step or timer returns the prop to its stored place. Rising balloons
// are made separately, and popping one recolours the bus.
pk::Particles& particles() { return rt().particles(); }

// Unlike the helper in the animations file, the third argument is the completion callback, not a
// delay.
pk::TweenOptions timed(double ms, pk::Ease ease = pk::Ease::linear, std::function<void()> done = {}) {
    pk::TweenOptions o;
    o.time = ms;
    o.ease = ease;
    o.onComplete = std::move(done);
    return o;
}

// The values act as offsets when the tween has its delta flag set, through relative() or the last
// field of a move; without it they would be read as places. A turn of 0 leaves the rotation out of
// the tween.
pk::TweenProps by(float dx, float dy, float turn = 0) {
    pk::TweenProps p;
    p.x = dx;
    p.y = dy;
    if (turn != 0) p.rotation = turn;
    return p;
}

pk::TweenProps turnTo(float degrees) {
    pk::TweenProps p;
    p.rotation = degrees;
    return p;
}

pk::TweenOptions relative(pk::TweenOptions o) {
    o.delta = true;
    return o;
}

// Leaves and fruits around a tree top, in the tree's upright frame.
constexpr pk::Point kLeafPlaces[6] = {{-95, -30}, {-45, -95}, {35, -100}, {100, -35}, {-70, 45}, {80, 50}};
// Goes with kLeafPlaces index by index; the tree's own direction is added to the angle.
constexpr float kLeafAngles[6] = {-20, 15, 40, -35, 60, 10};
constexpr pk::Point kFruitPlaces[5] = {{-60, -20}, {10, -60}, {60, 10}, {-20, 40}, {85, -50}};
constexpr pk::Point kBirdPlace{60, -105};

// What falls from a tree at its n-th shake: leaf or fruit number, move in the disc's frame,
// time, turn and ease.
struct Fall {
    char what;  // 'l' leaf, 'f' fruit
    int number;
    float dx, dy;
    double ms;
    float turn;
    pk::Ease ease;
};
using Falls = std::vector<Fall>;
constexpr pk::Ease kLin = pk::Ease::linear, kIn = pk::Ease::inQuad;

// The outer index is the shake, 0 for the first. Over three shakes each of the six leaves falls
// once, so no piece is sent off twice before resetTree. Fruits may be listed in kTree2Falls alone,
// as the other two trees are built without any.
const Falls kTree1Falls[3] = {
    {{'l', 1, 33, 375, 1000, 360, kLin}, {'l', 3, 39, 270, 800, 0, kLin}, {'l', 5, -36, 324, 1200, 0, kLin}},
    {{'l', 2, 40, 450, 1000, 200, kLin}, {'l', 6, 30, 375, 1000, 0, kLin}},
    {{'l', 4, 35, 275, 1000, -100, kLin}},
};
const Falls kTree2Falls[3] = {
    {{'l', 1, -270, 132, 1000, 360, kLin}, {'l', 3, -324, 138, 1200, 0, kLin}, {'l', 5, -267, 75, 800, 0, kLin},
     {'f', 1, -153, 75, 300, 0, kIn}, {'f', 2, -153, 75, 300, 0, kIn}},
    {{'f', 4, -297, 120, 500, 0, kIn}, {'l', 2, -150, 138, 1200, 0, kLin}, {'l', 4, -150, 138, 1000, 0, kLin}},
    {{'l', 6, -230, 118, 1200, 0, kLin}, {'f', 3, -267, 120, 800, 0, kIn}, {'f', 5, -200, 120, 500, 0, kIn}},
};
const Falls kTree3Falls[3] = {
    {{'l', 1, -204, -60, 1000, 360, kLin}, {'l', 2, -324, -120, 1200, 0, kLin}},
    {{'l', 3, -364, -140, 1500, 0, kLin}, {'l', 6, -254, -140, 1000, -180, kLin}},
    {{'l', 4, -174, -100, 1000, -40, kLin}, {'l', 5, -254, -140, 1000, 300, kLin}},
};

// Relative moves that add up to zero, here 10 - 20 + 10 twice, so a shake ends where it began; a
// changed entry needs its counterpart. With kShakeTimes one shake takes 400 ms.
constexpr pk::Point kTree1Shake[6] = {{10, 0}, {-20, 0}, {10, 0}, {10, 0}, {-20, 0}, {10, 0}};
constexpr pk::Point kTree2Shake[6] = {{2, 10}, {-4, -20}, {2, 10}, {2, 10}, {-4, -20}, {2, 10}};
constexpr pk::Point kTree3Shake[6] = {{-2, 10}, {4, -20}, {-2, 10}, {-2, 10}, {4, -20}, {-2, 10}};
constexpr double kShakeTimes[6] = {50, 100, 50, 50, 100, 50};

// One swing of the park's swing: moves of the upper and lower left corners, ms and ease.
struct SwingStep {
    float ux, uy, lx, ly;
    pk::Ease ease;
};
// Each column adds up to zero over the four steps, so the corners are back in place after every
// pass through the table.
constexpr SwingStep kSwing[4] = {{5, -20, 5, 20, pk::Ease::outQuad},
                                 {-5, 20, -5, -20, pk::Ease::inQuad},
                                 {20, 30, 20, -30, pk::Ease::outQuad},
                                 {-20, -30, -20, 30, pk::Ease::inQuad}};

// The school bell's swings: angle, ms, ease.
struct BellSwing {
    float angle;
    double ms;
    pk::Ease ease;
};
// The angles are offsets from the bell's resting angle, not from the previous swing. The last
// entry, 0, brings it to rest after 6000 ms in all.
constexpr BellSwing kBell[6] = {{-25, 600, pk::Ease::linear},     {25, 1200, pk::Ease::inOutQuad},
                                {-25, 1200, pk::Ease::inOutQuad}, {25, 1200, pk::Ease::inOutQuad},
                                {-25, 1200, pk::Ease::inOutQuad}, {0, 600, pk::Ease::linear}};

// The apartment's hops: move, ms, ease; the last step goes back to the built place.
struct Hop {
    float dx, dy;
    double ms;
    pk::Ease ease;
};
// These do not cancel out: the dog's hops add up to (10, -25). The extra last step in doApartment
// takes the animal back.
constexpr Hop kDogHops[3] = {{8, -20, 150, pk::Ease::outQuad}, {-8, 20, 250, pk::Ease::inQuad}, {10, -25, 250, pk::Ease::outQuad}};
constexpr Hop kCatHops[3] = {{8, -25, 150, pk::Ease::outQuad}, {-8, 25, 250, pk::Ease::inQuad}, {10, -30, 250, pk::Ease::outQuad}};

}  // namespace

// Home places are recorded while building, so this must run before taps are handled. Pictures
// without a touch handler of their own, such as the bell and the swing, rely on a touch circle
// laid over them.
void BusWorld::buildProps() {
    pk::Group* d = disc_.get();
    const auto tappable = [this](const std::shared_ptr<pk::DisplayObject>& o, const std::string& name) {
        o->name = name;
        o->onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    };
    // Turning a picture by its direction makes it stand upright on the rim, its foot towards the
    // centre; dx and dy are given in that upright frame.
    const auto at = [d](const std::string& frame, float direction, float distance, float dx = 0, float dy = 0) {
        const pk::Point p = polar(direction, distance, dx, dy);
        auto image = worldImage(d, frame, p.x, p.y);
        image->rotation = direction;
        return image;
    };
    const auto circle = [&](const std::string& name, float direction, float distance, float r) {
        const pk::Point p = polar(direction, distance);
        tappable(touchCircle(d, name, p.x, p.y, r), name);
    };
    // The top takes the touches; leaves, fruits and bird are separate pictures so that they can
    // move on their own. Their places are stored after placing, already in the disc's frame, which
    // is what resetTree needs. Without a bird, t.bird stays unset, and the other methods test for
    // that.
    const auto tree = [&](Tree& t, float direction, float distance, const std::string& name, int fruits, bool bird) {
        t.top = at("tree-top", direction, distance);
        tappable(t.top, name);
        const auto piece = [&](const std::string& frame, pk::Point offset, float angle) {
            auto image = at(frame, direction, distance, offset.x, offset.y);
            image->rotation = direction + angle;
            return image;
        };
        for (int i = 0; i < 6; ++i) t.leaves.push_back(piece("tree-leaf", kLeafPlaces[i], kLeafAngles[i]));
        for (int i = 0; i < fruits; ++i) t.fruits.push_back(piece("tree-fruit", kFruitPlaces[i], 0));
        if (bird) t.bird = piece("bird", kBirdPlace, 0);
        for (const auto& l : t.leaves) t.leafPlaces.push_back({l->x, l->y}), t.leafAngles.push_back(l->rotation);
        for (const auto& f : t.fruits) t.fruitPlaces.push_back({f->x, f->y});
        if (t.bird) t.birdPlace = {t.bird->x, t.bird->y};
    };

    // School: the bell hangs from its top left.
    bell_ = at("school-bell", 330, 726);
    bell_->anchorX = 0.22f, bell_->anchorY = 0.15f;
    // The new anchor would shift the picture, so the position moves with it. The offset goes
    // through polar because the bell is turned by 330 degrees and its axes are not those of the
    // disc.
    const pk::Point bellPivot = polar(330, 726, (0.22f - 0.5f) * bell_->width(), (0.15f - 0.5f) * bell_->height());
    bell_->setPosition(bellPivot.x, bellPivot.y);
    circle("school", 330, 640, 190);

    // Apartment: a cat and a dog on two balconies.
    cat_ = at("cat", 15, 800);
    at("cat-rail", 15, 776);
    apartmentDog_ = at("dog", 15, 660);
    // The frame is called "dog", a name the lap dog's touch area on the bus also has, so this
    // picture gets its own.
    apartmentDog_->name = "apartmentDog";
    at("dog-rail", 15, 636);
    catPlace_ = {cat_->x, cat_->y};
    apartmentDogPlace_ = {apartmentDog_->x, apartmentDog_->y};
    circle("apartment", 15, 727, 240);

    tree(tree1_, 0, 817, "tree1", 0, false);

    balloonProp_ = at("balloon", 42, 631);
    tappable(balloonProp_, "balloon");
    balloonPlace_ = {balloonProp_->x, balloonProp_->y};

    fountain_ = at("fountain", 54, 539);
    tappable(fountain_, "fountain");

    tree(tree2_, 70, 745, "tree2", 5, false);

    swing_ = at("swing", 93, 601);
    circle("park", 93, 601, 115);

    tree(tree3_, 115, 773, "tree3", 0, true);

    hydrant_ = at("hydrant", 172, 555);
    tappable(hydrant_, "hydrant");

    circle("bank", 193, 716, 220);

    lampOff_ = at("lampost-off", 211, 653);
    lampOn_ = at("lampost-on", 211, 653);
    lampOn_->visible = false;
    const pk::Point lamp = polar(211, 653);
    tappable(touchRect(d, "lamp", lamp.x, lamp.y, 50, 300, 30), "lamp");

    const pk::Point hospital = polar(226, 764);
    // Two touch shapes share this name, one over the building and a circle near the helicopter, so
    // both lead to doHospital.
    tappable(touchRect(d, "hospital", hospital.x, hospital.y, 240, 500, 44), "hospital");
    circle("hospital", 225, 1050, 190);
    heliBody_ = at("helicopter-body", 225, 1035);
    heliPropeller_ = at("helicopter-propeller", 225, 1035, -33, -44);
    heliBodyAngle_ = 225;
    // The propeller rests a quarter turn from the body, at 315 degrees; doHospital restores the
    // same angle.
    heliPropeller_->rotation = heliBodyAngle_ + 90;
    heliBodyPlace_ = {heliBody_->x, heliBody_->y};
    heliPropellerPlace_ = {heliPropeller_->x, heliPropeller_->y};

    lightGreen_ = at("stoplight-green", 245, 587);
    lightYellow_ = at("stoplight-yellow", 245, 587);
    lightRed_ = at("stoplight-red", 245, 587);
    // The three lights stand on the same spot, and alpha decides which one shows.
    lightGreen_->alpha = lightYellow_->alpha = 0;
    tappable(lightRed_, "traffic");

    at("movies-signoff", 273, 731);
    theaterLights_ = at("movies-lights", 273, 731);
    theaterLights_->alpha = 0;
    circle("theater", 273, 731, 285);
    const pk::Point starSpots[3] = {{-130, -95}, {0, -140}, {130, -95}};
    for (int i = 0; i < 3; ++i) {
        auto star = at("movie-star", 273, 731, starSpots[i].x, starSpots[i].y);
        if (i == 1) star->setScale(0.85f);
        tappable(star, "star");
        // Homes are kept by object address, as the three stars share one name and doStar receives
        // just the object.
        starPlaces_[star.get()] = {star->x, star->y};
    }

    at("stopsign-bottom", 307, 590);
    stopSign_ = at("stopsign-top", 307, 690);
    tappable(stopSign_, "stop");

    roof_ = at("roof", 147, 693);
    // Anchored at its bottom edge, the roof is squashed in doHouse towards its base and not
    // towards its middle.
    roof_->anchorY = 1;
    roof_->setScale(2);
    colortransition::setTint(*roof_, {0, 1, 0});
    circle("house", 147, 693, 220);
}

// An unknown name does nothing. For trees, touchCount goes up before dropTreeItems reads it, so
// the first tap has count 1. A tap during a shake is dropped and does not use up one of the three
// rounds of falling pieces.
void BusWorld::propTapped(pk::DisplayObject& target) {
    const std::string& name = target.name;
    if (name == "school") doSchool();
    else if (name == "apartment") doApartment();
    else if (name == "tree1") {
        if (busy("tree1")) return;
        playEffect("tree");
        ++tree1_.touchCount;
        shakeTree(tree1_, "tree1", kTree1Shake);
        dropTreeItems(tree1_, tree1_.touchCount, "tree1");
    } else if (name == "tree2") doTree2();
    else if (name == "tree3") {
        if (busy("tree3")) return;
        playEffect("tree");
        ++tree3_.touchCount;
        if (tree3_.touchCount == 1) playEffect("bird");
        shakeTree(tree3_, "tree3", kTree3Shake);
        dropTreeItems(tree3_, tree3_.touchCount, "tree3");
    } else if (name == "balloon") doLandmarkBalloon();
    else if (name == "fountain") toggleProp(fountainState_, "fountain", nullptr, "E_fountain");
    else if (name == "hydrant") toggleProp(hydrantState_, "hydrant", "hydrantoff", "E_hydrant");
    else if (name == "park") doPark();
    else if (name == "bank") newMoneyBag();
    else if (name == "lamp") doLamp();
    else if (name == "hospital") doHospital();
    else if (name == "traffic") doTraffic();
    else if (name == "theater") doTheater();
    else if (name == "star") doStar(target);
    else if (name == "stop") doStopSign();
    else if (name == "house") doHouse();
    else if (name == "cloud") doCloud(target);
}

// ---- trees ----------------------------------------------------------------------------------

void BusWorld::shakeTree(Tree& tree, const std::string& mark, const pk::Point steps[6]) {
    Steps shake;
    for (int i = 0; i < 6; ++i) shake.push_back({{{tree.top, by(steps[i].x, steps[i].y), kShakeTimes[i], pk::Ease::linear, 0, true}}});
    runSteps(mark, std::move(shake), [this, &tree] {
        // Every finished shake restarts the wait, so the tree is restored 20 seconds after the
        // last one. The tree is captured by reference and must outlive the timer.
        rt().timers().cancel(tree.resetTimer);
        tree.resetTimer = after(20000, [this, &tree] { resetTree(tree); });
    }, mark);
}

void BusWorld::dropTreeItems(Tree& tree, int count, const std::string& mark) {
    // From the fourth tap on the tree just shakes, until resetTree sets the count back to 0. The
    // check also keeps the table index within 0 to 2.
    if (count < 1 || count > 3) return;
    const Falls* table = mark == "tree1" ? kTree1Falls : mark == "tree2" ? kTree2Falls : kTree3Falls;
    for (const Fall& f : table[count - 1]) {
        // Fall numbers start at 1, so leaf 1 is leaves[0].
        const auto& item = f.what == 'l' ? tree.leaves[size_t(f.number - 1)] : tree.fruits[size_t(f.number - 1)];
        to(item, by(f.dx, f.dy, f.turn), relative(timed(f.ms, f.ease)));
    }
    // x and y run as two tweens with different easing, which bends the path: the bird moves fast
    // along y at first and gathers speed along x later.
    if (tree.bird && count == 1) {
        pk::TweenProps up;
        up.y = -700;
        to(tree.bird, up, relative(timed(2500, pk::Ease::outQuad)));
        pk::TweenProps across;
        across.x = 612;
        to(tree.bird, across, relative(timed(2500, pk::Ease::inSine)));
    }
}

void BusWorld::resetTree(Tree& tree) {
    for (size_t i = 0; i < tree.leaves.size(); ++i) {
        // Cancel first, or the tween of a piece still falling would move it away again. Leaves get
        // their angle back as well; fruits need none, because no fruit entry in the tables has a
        // turn.
        rt().transitions().cancelTarget(tree.leaves[i].get());
        tree.leaves[i]->setPosition(tree.leafPlaces[i].x, tree.leafPlaces[i].y);
        tree.leaves[i]->rotation = tree.leafAngles[i];
    }
    for (size_t i = 0; i < tree.fruits.size(); ++i) {
        rt().transitions().cancelTarget(tree.fruits[i].get());
        tree.fruits[i]->setPosition(tree.fruitPlaces[i].x, tree.fruitPlaces[i].y);
    }
    if (tree.bird) {
        rt().transitions().cancelTarget(tree.bird.get());
        tree.bird->setPosition(tree.birdPlace.x, tree.birdPlace.y);
    }
    tree.touchCount = 0;
    tree.resetTimer.reset();
}

void BusWorld::doTree2() {
    if (busy("tree2")) return;
    playEffect("tree");
    ++tree2_.touchCount;
    // The sound of fruit goes with the three taps that make something fall.
    if (tree2_.touchCount <= 3) playEffect("fruit");
    shakeTree(tree2_, "tree2", kTree2Shake);
    dropTreeItems(tree2_, tree2_.touchCount, "tree2");
}

// ---- toggles ----------------------------------------------------------------------------------

void BusWorld::toggleProp(Toggle& state, const char* onSound, const char* offSound, const std::string& emitter) {
    // The state carries everything from one tap to the next, and the 6-second timer below refers
    // to it, so the caller's object must outlive that timer.
    if (!state.turnedOn) {
        state.turnedOn = true;
        const int channel = playEffect(onSound);
        // playEffect gives 0 when nothing played, and then there is no channel to fade later.
        if (channel > 0) {
            state.chan = channel;
            rt().timers().cancel(state.chanTimer);
            // After 6 seconds the channel is forgotten, so a later switch-off does not fade
            // another sound that may be using it by then.
            state.chanTimer = after(6000, [&state] { state.chan = 0; });
        }
        if (!emitter.empty()) particles().start(emitter);
        return;
    }
    state.turnedOn = false;
    if (state.chan > 0) rt().audio().fadeOut(state.chan, 500);
    state.chan = 0;
    // A null offSound, as for the fountain, means that switching off just fades the running sound.
    if (offSound) playEffect(offSound);
    if (!emitter.empty()) particles().stop(emitter);
}

void BusWorld::doTheater() {
    // Read before toggleProp, which flips the flag.
    const bool wasOn = theaterState_.turnedOn;
    toggleProp(theaterState_, "applause", nullptr, "");
    if (wasOn) {
        // The blinking is stopped before alpha is set, as a tween still running would go on
        // changing it.
        cancelMark("theater");
        rt().transitions().cancelTarget(theaterLights_.get());
        theaterLights_->alpha = 0;
        return;
    }
    const auto blink = std::make_shared<std::function<void()>>();
    *blink = [this, weak = std::weak_ptr<std::function<void()>>(blink)] {
        auto self = weak.lock();
        if (!self || !theaterState_.turnedOn) return;
        pk::TweenProps on;
        on.alpha = 1;
        // One blink is 350 ms up to full and 350 ms down to 0.2. The callbacks keep the function
        // alive and call it again; it holds itself weakly, so it is freed once the lights are
        // switched off.
        trans["theater"] = to(theaterLights_, on, timed(350, pk::Ease::linear, [this, self] {
                                  pk::TweenProps dim;
                                  dim.alpha = 0.2f;
                                  trans["theater"] = to(theaterLights_, dim, timed(350, pk::Ease::linear, [self] { (*self)(); }));
                              }));
    };
    (*blink)();
}

// ---- the others -------------------------------------------------------------------------------

void BusWorld::doSchool() {
    if (busy("bell")) return;
    playEffect("bells");
    Steps swings;
    // The bell swings between 305 and 355 degrees around its resting 330.
    for (const BellSwing& b : kBell) swings.push_back({{{bell_, turnTo(330 + b.angle), b.ms, b.ease}}});
    runSteps("bell", std::move(swings), nullptr, "bell");
}

void BusWorld::doApartment() {
    playEffect("dogcat");
    // Each hop is relative; the last step goes to the built place, so taps never make them drift.
    const auto hops = [this](const std::shared_ptr<pk::Image>& animal, pk::Point place, const Hop* hop,
                             const std::string& mark, double delay) {
        // A new tap takes over at once: running hops are cancelled and the run is replaced, so the
        // first hop starts from wherever the animal is. The absolute last step still brings it
        // home.
        rt().transitions().cancelTarget(animal.get());
        Steps steps;
        for (int i = 0; i < 3; ++i)
            steps.push_back({{{animal, by(hop[i].dx, hop[i].dy), hop[i].ms, hop[i].ease, i == 0 ? delay : 0, true}}});
        pk::TweenProps home;
        home.x = place.x;
        home.y = place.y;
        steps.push_back({{{animal, home, 350, pk::Ease::inQuad}}});
        runSteps(mark, std::move(steps), nullptr, mark);
    };
    // The lap dog of the bus has its own mark "dog"; the balcony dog never touches it.
    hops(apartmentDog_, apartmentDogPlace_, kDogHops, "apartmentDog", 0);
    // The cat starts 100 ms after the dog, so the two do not hop in step.
    hops(cat_, catPlace_, kCatHops, "cat", 100);
}

void BusWorld::doLandmarkBalloon() {
    if (busy("balloon")) return;
    playEffect("pop");
    to(balloonProp_, by(510, -702), relative(timed(2000)));
    // The mark lasts 20 seconds although the flight takes 2, so a tap cannot send off a balloon
    // that is already away.
    trans["balloon"] = after(20000, [this] {
        rt().transitions().cancelTarget(balloonProp_.get());
        balloonProp_->setPosition(balloonPlace_.x, balloonPlace_.y);
        clearMark("balloon");
    });
}

void BusWorld::doPark() {
    if (busy("park")) return;
    playEffect("swing");
    // Three swings of four steps, moving the two left corners; the very last step is slower.
    Steps steps;
    for (int n = 0; n < 12; ++n) {
        const SwingStep& s = kSwing[n % 4];
        pk::TweenProps p;
        p.corners[0] = s.ux, p.corners[1] = s.uy;  // upper left
        p.corners[2] = s.lx, p.corners[3] = s.ly;  // lower left
        // The table is played three times; eleven steps of 400 ms and a last one of 800 make 5200
        // ms.
        steps.push_back({{{swing_, p, n == 11 ? 800.0 : 400.0, s.ease, 0, true}}});
    }
    runSteps("park", std::move(steps), nullptr, "park");
}

void BusWorld::doHouse() {
    if (busy("house")) return;
    const colortransition::Rgb colour{random(1, 100) / 100.0f, random(1, 100) / 100.0f, random(1, 100) / 100.0f};
    // The fade starts from the recorded tint, or without a record from the green that buildProps
    // gives the roof.
    const auto current = colortransition::record(*roof_).value_or(colortransition::TintRecord{0, 1, 0});
    colortransition::colorTransition(roof_, {current.rCol, current.gCol, current.bCol}, colour, 1000);
    pk::TweenProps squash, stretch;
    squash.yScale = 1;
    stretch.yScale = 2;
    // The roof is pressed to half its height, jumps while stretching back to 2, and falls with a
    // bounce: 150 + 350 + 900 = 1400 ms. The offsets (400, 500) and (-400, -500) cancel out. The
    // two moves of the jump can overlap because one changes the position and the other yScale.
    Steps steps{{{{roof_, squash, 150, pk::Ease::outQuad}}},
                {{{roof_, by(400, 500), 350, pk::Ease::outQuad, 0, true}, {roof_, stretch, 350, pk::Ease::outQuad}},
                 [] { playEffect("houseup"); }},
                {{{roof_, by(-400, -500), 900, pk::Ease::outBounce, 0, true}}, [] { playEffect("housedown"); }}};
    runSteps("house", std::move(steps), nullptr, "house");
}

void BusWorld::newMoneyBag() {
    // With eight bags out a tap does nothing, not even restart the timer.
    if (moneyBags.size() >= 8) return;
    playEffect("money");
    // Taken before the new bag is added: the first bag stands at (-137, 573), the third, with k =
    // 2, at (-177, 773).
    const float k = static_cast<float>(moneyBags.size());
    auto bag = worldImage(disc_.get(), "bank-moneybag", -137 - 20 * k, 573 + 100 * k);
    bag->rotation = 193;
    bag->alpha = 0.5f;
    moneyBags.push_back(bag);
    pk::TweenProps grow;
    grow.xScale = 0.9f, grow.yScale = 1.4f, grow.alpha = 1;
    to(bag, grow, timed(200, pk::Ease::linear, [bag] {
           pk::TweenProps settle;
           settle.xScale = settle.yScale = 1;
           rt().transitions().to(bag, settle, timed(200));
       }));
    // Each new bag restarts the wait, so all bags go together 20 seconds after the last one came.
    rt().timers().cancel(bankResetTimer_);
    bankResetTimer_ = after(20000, [this] {
        for (const auto& b : moneyBags) b->removeSelf();
        moneyBags.clear();
    });
}

void BusWorld::doLamp() {
    playEffect("lamp");
    // lampOn_ alone holds the state; the other picture is set to its opposite, so one of the two
    // shows after each tap.
    const bool lit = lampOn_->visible;
    lampOn_->visible = !lit;
    lampOff_->visible = lit;
}

void BusWorld::doTraffic() {
    playEffect("lamp");
    // The order is red, yellow, green and red again. Comparing with exactly 1 works because alpha
    // is set directly here, without tweens.
    if (lightRed_->alpha == 1) {
        lightRed_->alpha = 0.01f;  // not 0: the red light stays the only touch target
        lightYellow_->alpha = 1;
    } else if (lightYellow_->alpha == 1) {
        lightYellow_->alpha = 0;
        lightGreen_->alpha = 1;
    } else if (lightGreen_->alpha == 1) {
        lightGreen_->alpha = 0;
        lightRed_->alpha = 1;
    }
}

void BusWorld::doHospital() {
    if (busy("heli")) return;
    playEffect("helicopter");
    pk::TweenProps across;
    across.x = 1383;
    pk::TweenProps down;
    down.y = 465;
    // x and y are separate tweens so that their easings bend the path. The propeller gets the same
    // pair and so stays with the body.
    trans["heli"] = to(heliBody_, across, relative(timed(3500, pk::Ease::inSine)));
    trans["heli2"] = to(heliBody_, down, relative(timed(3500, pk::Ease::outQuad)));
    trans["heli3"] = to(heliPropeller_, across, relative(timed(3500, pk::Ease::inSine)));
    trans["heli4"] = to(heliPropeller_, down, relative(timed(3500, pk::Ease::outQuad)));
    pk::TweenProps spin;
    // An absolute angle: from 315 to 225 + 5400 = 5625 degrees, which is 14.75 turns in 3.5
    // seconds.
    spin.rotation = heliBodyAngle_ + 5400;
    to(heliPropeller_, spin, timed(3500));
    // The timer takes the place of the first tween under "heli", so the mark tested above holds
    // for the full 20 seconds and not just for the flight. The tween itself goes on.
    trans["heli"] = after(20000, [this] {
        rt().transitions().cancelTarget(heliBody_.get());
        rt().transitions().cancelTarget(heliPropeller_.get());
        heliBody_->setPosition(heliBodyPlace_.x, heliBodyPlace_.y);
        heliPropeller_->setPosition(heliPropellerPlace_.x, heliPropellerPlace_.y);
        heliPropeller_->rotation = heliBodyAngle_ + 90;
        for (const char* mark : {"heli", "heli2", "heli3", "heli4"}) clearMark(mark);
    });
}

void BusWorld::doStar(pk::DisplayObject& star) {
    // The entry is created empty at a star's first tap. The check covers the way out and the way
    // back, as the callback stores the second tween in the same entry.
    if (pk::Transitions::running(starTrans_[&star])) return;
    playEffect("boing");
    const float angle = static_cast<float>(random(1, 360));  // used as radians, as it always was
    const pk::Point home = starPlaces_[&star];
    pk::TweenProps out;
    // The star flies 100 away from home. For an angle of 180, cos is about -0.60 and sin about
    // -0.80, which gives an offset of about (-60, -80).
    out.x = home.x + 100 * std::cos(angle);
    out.y = home.y + 100 * std::sin(angle);
    // The callback holds a shared pointer, so the star exists until the way back has begun.
    auto self = star.shared_from_this();
    starTrans_[&star] = to(self, out, timed(300, pk::Ease::outExpo, [this, self, home] {
                               pk::TweenProps back;
                               back.x = home.x;
                               back.y = home.y;
                               starTrans_[self.get()] = to(self, back, timed(300, pk::Ease::outExpo));
                           }));
}

void BusWorld::doStopSign() {
    // Flips of an earlier tap are cut off here, and the new ones start from whatever width the
    // sign has.
    rt().transitions().cancelTarget(stopSign_.get());
    playEffect("spin");
    // Flips slow down: the time grows by 1.4 before every flip back, until one has taken 500 ms.
    Steps flips;
    double ms = 100;
    // The times run 100, 140, 140, 196, 196 and so on up to 538 ms, ten flips in all. The loop can
    // end on a positive target alone, so the sign is not left mirrored.
    for (float target = -1;; target = -target) {
        if (target > 0) ms *= 1.4;
        pk::TweenProps p;
        p.xScale = target;
        flips.push_back({{{stopSign_, p, ms}}});
        if (target > 0 && ms >= 500) break;
    }
    runSteps("stop", std::move(flips), nullptr, "stop");
}

void BusWorld::doCloud(pk::DisplayObject& cloud) {
    playEffect("cloud");
    // Plain, then dots of 12, 10, 8, 6, 4 pixels, then plain again.
    int& pixels = effectPixels_[&cloud];
    pixels = pixels == 0 ? 12 : pixels - 2;
    // After 4 comes 2, which counts as plain, so the sixth tap restores the cloud.
    if (pixels <= 2) pixels = 0;
    if (auto* image = dynamic_cast<PolkaDotImage*>(&cloud)) image->effectPixels = pixels;
}

// ---- balloons ---------------------------------------------------------------------------------

void BusWorld::newBalloon() {
    if (random(1, 4) != 1) return;
    auto b = balloon::create();
    b->name = "balloonPop";
    b->onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    disc_->insert(0, b);
    // The balloon is a child of the turned disc; this angle cancels the disc's, so it starts
    // upright on the screen.
    b->rotation = 360 - disc_->rotation;

    const Globals& g = globals();
    const float x = static_cast<float>(random(400, static_cast<int>(g.rightX) + 200));
    // The path is planned on the screen, from 100 below the bottom edge to 400 above the top at
    // one x, and converted once, with the disc's rotation at this moment.
    const pk::Point start = disc_->contentToLocal({x, g.bottomY + 100});
    const pk::Point end = disc_->contentToLocal({x, g.topY - 400});
    const int duration = random(5000, 7500);
    // Slower balloons are larger: 5000 ms gives a scale of 0.77, 7500 ms gives 1.15.
    b->setScale(duration / 6500.0f);
    b->setPosition(start.x, start.y);
    pk::TweenProps rise;
    rise.x = end.x;
    rise.y = end.y;
    // A weak pointer, so that the callback does not keep the balloon alive and does nothing when
    // it is already gone.
    std::weak_ptr<balloon::Balloon> weak = b;
    b->trans = to(b, rise, timed(duration, pk::Ease::linear, [weak] {
                      if (auto done = weak.lock()) done->destroy();
                  }));
}

void BusWorld::popBalloon(pk::DisplayObject& target) {
    auto* b = dynamic_cast<balloon::Balloon*>(&target);
    if (!b) return;
    // body_ speaks for all five pieces: they fade from its tint to the balloon's within the same
    // 400 ms and so keep one colour.
    const auto current = colortransition::record(*body_).value_or(colortransition::TintRecord{});
    const colortransition::Rgb from{current.rCol, current.gCol, current.bCol};
    const colortransition::Rgb tint{b->rCol, b->gCol, b->bCol};
    for (const auto& piece : {body_, doorLeftImage_, doorRightImage_, headlightClosed_, headlightOpen_})
        colortransition::colorTransition(piece, from, tint, 400);
    playEffect("pop" + std::to_string(random(1, 5)));
    // Popping comes last, after the balloon's colour has been read.
    b->pop();
}

}  // namespace game
