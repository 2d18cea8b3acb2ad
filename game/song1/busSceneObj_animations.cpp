// The bus's passengers and parts: how they are put together and how they act out the verses.
#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/globals.h"
#include "game/libs/colortransition.h"
#include "game/song1/busSceneObj.h"
#include "game/song1/busSceneObj_internal.h"

namespace game {

using namespace busSceneObj::detail;
using busSceneObj::after;

namespace {

// Builds the bus's figures and front parts, then turns an animation kind into movement.
// playAnimation picks a method; apart from the crowd and the sleeping old lady, each one composes
// a list of steps for runSteps, and nextStep plays them in turn, the tween that ends last leading
// on. The trans map marks what is moving, and peopleStep reads it with the figures' flags so that
// no figure is driven twice. buildPassengers must run before the animations, because it records
// the seats that bobbing and hopping return to. Beam, wheels and hops run on their own chains of
// tweens and timers.
pk::Particles& particles() { return rt().particles(); }

// The third argument is a delay here, while the helper of the same name in the props file takes a
// completion callback there.
pk::TweenOptions timed(double ms, pk::Ease ease = pk::Ease::linear, double delay = 0) {
    pk::TweenOptions o;
    o.time = ms;
    o.ease = ease;
    o.delay = delay;
    return o;
}

pk::TweenOptions then(pk::TweenOptions o, std::function<void()> fn) {
    o.onComplete = std::move(fn);
    return o;
}

pk::TweenProps turnTo(float degrees) {
    pk::TweenProps p;
    p.rotation = degrees;
    return p;
}

// Writes xScale alone, so a door keeps its height; a negative value mirrors the picture, which is
// how the doors fold outwards.
pk::TweenProps scaleX(float s) {
    pk::TweenProps p;
    p.xScale = s;
    return p;
}

pk::TweenProps scaled(float s) {
    pk::TweenProps p;
    p.xScale = p.yScale = s;
    return p;
}

pk::TweenProps moved(pk::Point to) {
    pk::TweenProps p;
    p.x = to.x;
    p.y = to.y;
    return p;
}

std::shared_ptr<pk::Group> figureGroup(pk::Group* parent, const std::string& name, float x, float y) {
    auto g = pk::newGroup(parent);
    g->name = name;
    g->setPosition(x, y);
    return g;
}

// Works along unrotated axes with the current scale, so set the scale first and call it while the
// rotation is 0. Going from anchor 0.5 to 0.08 on a picture 100 wide shifts x by -42.
void setAnchor(pk::DisplayObject& o, float ax, float ay) {
    // Keeps the picture where it was: the position moves to the new anchor point.
    const float w = o.width() * o.xScale, h = o.height() * o.yScale;
    o.x += (ax - o.anchorX) * w;
    o.y += (ay - o.anchorY) * h;
    o.anchorX = ax, o.anchorY = ay;
}

}  // namespace

// Parts are placed relative to their figure's group, so moving the group carries body, face and
// arms together. Paired pictures, such as normal and crying eyes, sit on the same spot, and the
// animations swap their visible flags.
void BusWorld::buildPassengers() {
    pk::Group* b = bus.get();
    // Overwrites the name busImage gave, so that several shapes can report one name: dad's body
    // and his head group are both "daddy".
    const auto tappable = [this](const std::shared_ptr<pk::DisplayObject>& o, const std::string& name) {
        o->name = name;
        o->onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    };

    people_ = busImage(b, "people", -190, -85);
    tappable(people_, "people");

    // Mom with the baby in her arms.
    mom_ = {figureGroup(b, "momGroup", 0, -95), "mom", {4, 14}};
    pk::Group* m = mom_.group.get();
    busImage(m, "mom", 0, 0)->name = "momBody";
    momMouth_ = busImage(m, "mom-mouth-normal", 0, -14);
    momMouthShh_ = busImage(m, "mom-mouth-shh", 0, -14);
    momMouthShh_->visible = false;
    momArm_ = busImage(m, "mom-arm", 0, 0);
    // Rotation turns about the anchor, so this puts the pivot near the upper left corner. The shh
    // arm gets the same position, which keeps the joint still when mom() swaps the two.
    momArm_->anchorX = 8.0f / 70, momArm_->anchorY = 8.0f / 50;
    momArm_->setPosition(-30, 17);
    momArmShh_ = busImage(m, "mom-arm-shh", 0, 0);
    momArmShh_->anchorX = 8.0f / 50, momArmShh_->anchorY = 8.0f / 64;
    momArmShh_->setPosition(-30, 17);
    momArmShh_->visible = false;
    busImage(m, "mom-hair", 0, -45);
    babyEyes_ = busImage(m, "baby-eyes", 30, 21);
    babyEyesCry_ = busImage(m, "baby-eyes-cry", 30, 21);
    babyEyesCry_->visible = false;
    babyMouth_ = busImage(m, "baby-mouth", 30, 32);
    babyMouthCry_ = busImage(m, "baby-mouth-cry", 30, 32);
    babyMouthCry_->visible = false;
    babyTears_ = busImage(m, "baby-tears", 36, 28);
    // Hidden through alpha rather than visible, because baby() fades each tear from 1 to 0 and so
    // leaves it hidden again.
    babyTears_->alpha = 0;
    tappable(touchCircle(m, "mom", 0, -30, 65), "mom");
    tappable(touchCircle(m, "baby", 30, 25, 40), "baby");

    // Dad tips his hat; his head tilts about his neck.
    dad_ = {figureGroup(b, "dadGroup", -165, -80), "dad", {3, 13}};
    pk::Group* d = dad_.group.get();
    auto dadBody = busImage(d, "dad-body", 0, 25);
    tappable(dadBody, "daddy");
    dadArm_ = busImage(d, "dad-arm", 0, 0);
    dadArm_->anchorX = 6.0f / 100;
    dadArm_->setPosition(-38, 0);
    // The resting angle. daddy() returns the arm to it through kArmRest, so change both together.
    dadArm_->rotation = 40;
    dadHead_ = figureGroup(d, "daddy", 0, -10);
    tappable(dadHead_, "daddy");
    busImage(dadHead_.get(), "dad-head", 0, -45);
    dadEyes_ = busImage(dadHead_.get(), "dad-eyes", 0, -48);
    dadEyesWink_ = busImage(dadHead_.get(), "dad-eyes-wink", 0, -48);
    dadEyesWink_->visible = false;
    dadHat_ = busImage(dadHead_.get(), "dad-hat", 0, -90);
    setAnchor(*dadHat_, 0.08f, 0.85f);

    // The old lady with her dog and the snore emitter's own group.
    oldLady_ = {figureGroup(b, "oldLadyGroup", -358, -100), "oldlady", {2, 12}};
    pk::Group* o = oldLady_.group.get();
    tappable(busImage(o, "old-lady", 0, 0), "oldlady");
    oldLadyFace_ = busImage(o, "old-lady-face", 0, -22);
    oldLadyFaceSleep_ = busImage(o, "old-lady-face-sleep", 0, -22);
    oldLadyFaceSleep_->visible = false;
    busImage(o, "old-lady-hat", 0, -68);
    oldLadyDog_ = busImage(o, "old-lady-dog", 28, 50);
    tappable(touchRect(o, "dog", 28, 50, 90, 42, -10), "dog");
    zzzGroup_ = pk::newGroup(o);
    zzzGroup_->name = "zzzGroup";

    // The driver, and his thumb for "move on back".
    driver_ = {figureGroup(b, "driverGroup", 320, -100), "driver", {3, 12}, true};
    pk::Group* r = driver_.group.get();
    tappable(busImage(r, "driver", 0, 0), "driver");
    driverArm_ = busImage(r, "driver-arm", 0, 0);
    driverArm_->anchorX = driverArm_->anchorY = 8.0f / 60;
    driverArm_->setPosition(25, 20);
    driverArmThumb_ = busImage(r, "driver-arm-thumb", 0, 0);
    driverArmThumb_->anchorY = 0.1f;
    driverArmThumb_->setPosition(25, 20);
    driverArmThumb_->visible = false;

    // Rest places are taken once every group stands where it belongs. Bobs and hops compute
    // absolute targets from them, so random timings do not add up to a drift.
    peopleSeat_ = {people_->x, people_->y};
    for (Figure* f : {&mom_, &dad_, &oldLady_, &driver_}) f->seat = {f->group->x, f->group->y};
}

void BusWorld::buildFront() {
    pk::Group* b = bus.get();
    const auto tappable = [this](const std::shared_ptr<pk::DisplayObject>& o, const std::string& name) {
        o->name = name;
        o->onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    };

    busImage(b, "steering-wheel", 388, -40);
    wiperImage_ = busImage(b, "wiper", 420, -30);
    wiperImage_->name = "wiperBlade";
    // The blade swings about its foot; the touch region is anchored the same way, so both stand on
    // (420, -30).
    wiperImage_->anchorY = 1;
    auto wiperRegion = touchRect(b, "wiper", 420, -30, 60, 150, 15);
    wiperRegion->anchorY = 1;
    tappable(wiperRegion, "wiper");

    body_ = busImage(b, "bus", 0, 0);
    body_->name = "busBody";
    body_->setScale(2);
    auto front = busImage(b, "windows-front", 4, -108);
    front->setScale(2);
    front->blend = pk::BlendMode::add;

    hornImage_ = busImage(b, "horn", 430, -252);
    tappable(hornImage_, "horn");

    light_ = busImage(b, "light", 455, 12);
    // Anchored at its left edge, the beam starts at the lamp and is tilted and scaled from there.
    light_->anchorX = 0;
    light_->setScale(3);
    light_->rotation = 22;
    light_->blend = pk::BlendMode::add;
    light_->visible = false;
    headlightOpen_ = busImage(b, "headlight-open", 440, 12);
    tappable(headlightOpen_, "headlight");
    headlightEye_ = busImage(b, "headlight-open-eye", 440, 12);
    headlightClosed_ = busImage(b, "headlight-closed", 440, 12);
    headlightClosed_->visible = false;

    monkey_ = busImage(b, "monkey", -300, -270);
    tappable(monkey_, "monkey");

    auto box = pk::newRect(b, 0, 0, body_->width() * 4 + 100, body_->height() * 4 + 100);
    box->visible = false;

    // Double doors folding outwards: each group turns about its outer edge.
    doorLeft_ = figureGroup(b, "doorLeft", 96, -15);
    // The panel's centre lies 32 inside the group's origin. When door() scales the group to -0.5,
    // the left centre goes from 96 + 32 = 128 to 96 - 16 = 80, so the panel ends outside the
    // opening at half its width.
    doorLeftImage_ = busImage(doorLeft_.get(), "door-left", 32, 0);
    doorLeftImage_->setScale(2);
    busImage(doorLeft_.get(), "door-window", 32, -110)->setScale(2);
    doorRight_ = figureGroup(b, "doorRight", 224, -15);
    doorRightImage_ = busImage(doorRight_.get(), "door-right", -32, 0);
    doorRightImage_->setScale(2);
    busImage(doorRight_.get(), "door-window", -32, -110)->setScale(2);
    tappable(doorLeft_, "doors");
    tappable(doorRight_, "doors");

    const colortransition::Rgb busColour{244 / 255.0f, 246 / 255.0f, 209 / 255.0f};
    // popBalloon recolours the same five pieces and takes body_'s tint as the start colour for
    // them all, so they have to begin alike; keep the two lists equal.
    for (const auto& piece : {body_, doorLeftImage_, doorRightImage_, headlightClosed_, headlightOpen_})
        colortransition::setTint(*piece, busColour);
}

// The names are the marks given in buildPassengers. Another name, "daddy" included, gives a null
// pointer, so callers have to check.
Figure* BusWorld::figureFor(const std::string& name) {
    if (name == "mom") return &mom_;
    if (name == "dad") return &dad_;
    if (name == "oldlady") return &oldLady_;
    if (name == "driver") return &driver_;
    return nullptr;
}

// An unknown kind does nothing. The time matters to door, horn and wiper; the others have built-in
// durations. A kind can differ from the mark it runs under: "daddy" uses "dad".
void BusWorld::playAnimation(const std::string& kind, int count, double time) {
    if (kind == "door") door(count, time);
    else if (kind == "baby") baby(count);
    else if (kind == "oldlady") {
        particles().start("E_zzz");
        oldLadyFace_->visible = false;
        oldLadyFaceSleep_->visible = true;
        playEffect("snore");
        // The timer handle goes into trans just as a tween would, so the mark lasts as long as the
        // sleep: 2 seconds for a count of 1, otherwise 3.2.
        trans["oldlady"] = after(count == 1 ? 2000 : 3200, [this] {
            particles().stop("E_zzz");
            oldLadyFace_->visible = true;
            oldLadyFaceSleep_->visible = false;
            clearMark("oldlady");
        });
    } else if (kind == "dog") dog(count);
    else if (kind == "mom") mom(count);
    else if (kind == "horn") horn(count, time);
    else if (kind == "driver") driver(count);
    else if (kind == "people") people(count);
    else if (kind == "wiper") wiper(count, time);
    else if (kind == "daddy") daddy(count);
}

// ---- passengers: the figure and the free groups bob between two spots -------------------------

void BusWorld::people(int count) {
    // One round is four steps, and a count of 0 still gives one round. The total is thus even,
    // which peopleStep needs: joined figures move on even steps, so they all get the final move
    // back to their seats.
    peopleSteps_ = 4 * std::max(1, count);
    peopleJoined_.clear();
    peopleStep(1);
}

// Plays one move of the crowd and of the figures bobbing along, then goes on from the crowd's
// completion callback. The figures' tweens have no callback and are not waited for.
void BusWorld::peopleStep(int step) {
    // A, B, B, A, A, B, … and the last step back to rest.
    const int phase = (step - 1) % 4;
    // With two rounds, steps 1 to 8 give the sides -1, 1, 1, -1, -1, 1, 1, 0. At side 0 the target
    // is the rest place itself.
    const float side = step == peopleSteps_ ? 0.0f : (phase == 0 || phase == 3 ? -1.0f : 1.0f);
    const bool odd = step % 2 == 1;
    const pk::Point figureOffset{6, 12};

    // Mirroring flips the x offset alone. With side -1, a mirrored figure seated at (320, -100)
    // with offset (3, 12) goes to (323, -112).
    const auto target = [side](pk::Point rest, pk::Point offset, bool mirrored) {
        return pk::Point{rest.x + side * (mirrored ? -offset.x : offset.x), rest.y + side * offset.y};
    };

    // Draws in a fixed order (arguments have none, and compilers differ): the delay, then the time.
    const int delay = odd ? random(0, 80) : random(50, 150);
    pk::TweenOptions o = timed(random(200, 300), pk::Ease::linear, delay);
    o.onComplete = [this, step] {
        if (step < peopleSteps_) return peopleStep(step + 1);
        clearMark("people");
        // Flag and mark have to go together, or a figure would be passed over by later crowds.
        for (Figure* f : peopleJoined_) {
            f->upAndDown = false;
            clearMark(f->mark);
        }
        peopleJoined_.clear();
    };
    trans["people"] = to(people_, moved(target(peopleSeat_, figureOffset, false)), o);

    for (Figure* f : {&mom_, &dad_, &oldLady_, &driver_}) {
        // Figures get on at odd steps, and just when nothing else drives them: not bobbing yet, no
        // animation of their own, no hop of their verse. Two tweens on one group would pull it to
        // different places.
        const bool joins = odd && !f->upAndDown && !busy(f->mark) && !f->bouncing;
        if (joins) {
            f->upAndDown = true;
            trans[f->mark] = trans["people"];
            peopleJoined_.push_back(f);
        }
        // A joined figure moves at the step it joins and then at even steps. Joining at step 1 of
        // 8, it goes to side -1, then to 1, -1, 1 and 0 at steps 2, 4, 6 and 8, which keeps it on
        // the crowd's side although it skips steps 3, 5 and 7.
        if (!f->upAndDown || (odd && !joins)) continue;
        const int delay = joins ? random(0, 50) : random(50, 150);  // drawn first, as above
        to(f->group, moved(target(f->seat, f->offset, f->mirrored)), timed(random(200, 300), pk::Ease::linear, delay));
    }
}

// ---- the other animations, one per kind, each a list of steps --------------------------------

void BusWorld::door(int cycles, double time) {
    Steps steps;
    for (int i = 0; i < cycles; ++i) {
        steps.push_back({{{doorLeft_, scaleX(-0.5f), time, pk::Ease::inOutQuad}, {doorRight_, scaleX(-0.5f), time, pk::Ease::inOutQuad}},
                         [] { playEffect("dooropen"); }});
        // The closing sound comes after 70 percent of the movement, 350 ms into a 500 ms closing.
        // It has its own timer and does not hold up the steps.
        steps.push_back({{{doorLeft_, scaleX(1), time, pk::Ease::inOutQuad}, {doorRight_, scaleX(1), time, pk::Ease::inOutQuad}},
                         [time] { after(time * 0.7, [] { playEffect("doorclose"); }); }});
    }
    // A second mark beside "door". Its handle is empty, as the running tween is stored under
    // "door"; the done callback removes it.
    trans["door2"] = pk::TimerHandle{};
    runSteps("door", std::move(steps), [this] { clearMark("door2"); }, "door");
}

// Runs two things side by side: a loop of falling tears, and the pulsing mouth as steps. Each call
// takes a new number from babyRun_, and the tear loop and closing timer of an older call stop when
// they see that it has changed.
void BusWorld::baby(int wails) {
    const int run = ++babyRun_;
    // An earlier run may have left the mouth half grown, and the new pulses would start from that
    // size.
    rt().transitions().cancelTarget(babyMouthCry_.get());
    babyMouthCry_->setScale(1);
    babyEyes_->visible = babyMouth_->visible = false;
    babyEyesCry_->visible = babyMouthCry_->visible = true;
    playEffect("baby");

    babyTearLoop_ = true;
    // The function holds itself weakly, as a strong pointer would be a cycle that keeps it alive
    // for good. Its owner is the done callback below, which captures tear, so the loop can last as
    // long as the steps.
    const auto tear = std::make_shared<std::function<void()>>();
    *tear = [this, run, weak = std::weak_ptr<std::function<void()>>(tear)] {
        if (run != babyRun_ || !babyTearLoop_) return;
        const pk::Point spot{36, 28};
        rt().transitions().cancelTarget(babyTears_.get());
        babyTears_->setPosition(spot.x, spot.y);
        babyTears_->alpha = 1;
        pk::TweenProps slide = moved({spot.x - 10, spot.y + 20});
        slide.alpha = 0;
        // A tear waits 200 ms at (36, 28), then slides to (26, 48) while fading for 1000 ms, and
        // its end starts the next one.
        to(babyTears_, slide, then(timed(1000, pk::Ease::inQuad, 200), [weak] {
               if (auto next = weak.lock()) (*next)();
           }));
    };
    (*tear)();

    // A wail is three pulses of the crying mouth; 150 ms before each wail.
    Steps steps;
    for (int w = 0; w < wails; ++w)
        for (int p = 0; p < 3; ++p) {
            // One wail lasts 150 + 3 * (120 + 120) = 870 ms.
            steps.push_back({{{babyMouthCry_, scaled(1.2f), 120, pk::Ease::linear, p == 0 ? 150.0 : 0.0}}});
            steps.push_back({{{babyMouthCry_, scaled(1), 120}}});
        }
    runSteps("baby", std::move(steps), [this, run, tear] {
        // Ends the loop at its next start; the tear under way still fades out. The face goes on
        // crying for 500 ms, and the run number keeps this timer from calming a face that a newer
        // call has set crying.
        babyTearLoop_ = false;
        after(500, [this, run] {
            if (run != babyRun_) return;
            babyEyes_->visible = babyMouth_->visible = true;
            babyEyesCry_->visible = babyMouthCry_->visible = false;
        });
    });
}

void BusWorld::mom(int shushes) {
    rt().transitions().cancelTarget(momMouthShh_.get());
    rt().transitions().cancelTarget(momArmShh_.get());
    momMouth_->visible = momArm_->visible = false;
    momMouthShh_->visible = momArmShh_->visible = true;
    momMouthShh_->setScale(1);
    momArmShh_->rotation = 0;
    if (shushes == 1) playEffect("mama");

    // A shush is three pulses of the shh mouth while the arm rocks at the lips; 110 ms between shushes.
    Steps steps{{{{momArmShh_, turnTo(-95), 300}}}};
    for (int s = 0; s < shushes; ++s)
        for (int p = 0; p < 3; ++p) {
            // The pause goes to both moves, so mouth and arm stay together. Two shushes take 300 +
            // 1020 + 110 + 1020 + 400 = 2850 ms, raising and lowering the arm included.
            const double pause = p == 0 && s > 0 ? 110 : 0;
            steps.push_back({{{momMouthShh_, scaled(1.5f), 170, pk::Ease::linear, pause},
                              {momArmShh_, turnTo(-105), 170, pk::Ease::linear, pause}}});
            // The third pulse ends at -95, the angle from which the next shush or the lowering
            // begins.
            steps.push_back({{{momMouthShh_, scaled(1), 170}, {momArmShh_, turnTo(p == 2 ? -95 : -100), 170}}});
        }
    // The mouth changes back as the arm begins to sink, but the normal arm returns in the done
    // callback, once the shh arm has reached 0.
    steps.push_back({{{momArmShh_, turnTo(0), 400}}, [this] {
                         momMouth_->visible = true;
                         momMouthShh_->visible = false;
                     }});
    runSteps("momShh", std::move(steps), [this] {
        momArm_->visible = true;
        momArmShh_->visible = false;
    });
}

void BusWorld::dog(int barks) {
    // A bark is three hops, each to a fresh spot above the rest spot; 150 ms between barks.
    const pk::Point rest{oldLadyDog_->x, oldLadyDog_->y};
    Steps steps;
    for (int b = 0; b < barks; ++b)
        for (int h = 0; h < 3; ++h) {
            // Braces evaluate left to right, so x is drawn before y with every compiler. y grows
            // downwards, hence the minus for a hop of 30 to 45 upwards.
            const pk::Point up{rest.x + random(-20, 5), rest.y - random(30, 45)};
            Step jump{{{oldLadyDog_, moved(up), 160, pk::Ease::outExpo, h == 0 && b > 0 ? 150.0 : 0.0}}};
            // onStart runs as the step begins, before the move's delay, so from the second bark on
            // the sound leads the hop by 150 ms.
            if (h == 0) jump.onStart = [] { playEffect("dog1"); };
            steps.push_back(std::move(jump));
            steps.push_back({{{oldLadyDog_, moved(rest), 160, pk::Ease::inExpo}}});
        }
    runSteps("dog", std::move(steps), nullptr, "dog");
}

void BusWorld::horn(int beeps, double time) {
    // The right-hand edge opens: lower right corner down, upper right corner up.
    pk::TweenProps open;
    // Corners are stored as x, y pairs: 5 is the y of the lower right corner, 7 the y of the upper
    // right. The x values stay unset, so the horn widens without getting longer.
    open.corners[5] = 10;
    open.corners[7] = -10;
    pk::TweenProps back;
    back.corners[5] = 0;
    back.corners[7] = 0;
    Steps steps;
    for (int i = 0; i < beeps; ++i) {
        steps.push_back({{{hornImage_, open, time}}, [] { playEffect("beep"); }});
        steps.push_back({{{hornImage_, back, time * 0.75}}});
    }
    runSteps("horn", std::move(steps), nullptr, "horn");
}

void BusWorld::driver(int waves) {
    driverArm_->visible = false;
    driverArmThumb_->visible = true;
    Steps steps;
    for (int i = 0; i < waves; ++i) {
        steps.push_back({{{driverArmThumb_, turnTo(-160), 600, pk::Ease::outQuad}}});
        // The thumb stays at -160 degrees for the 200 ms delay before it drops back, so a wave
        // takes 600 + 200 + 200 = 1000 ms.
        steps.push_back({{{driverArmThumb_, turnTo(0), 200, pk::Ease::linear, 200}}});
    }
    runSteps("driver", std::move(steps), [this] {
        driverArm_->visible = true;
        driverArmThumb_->visible = false;
    }, "driver");
}

void BusWorld::wiper(int strokes, double time) {
    // Strokes alternate between 0 and 20 degrees, starting from the side it rests on.
    float angle = wiperImage_->rotation;
    Steps steps;
    for (int i = 0; i < strokes; ++i) {
        angle = angle == 20 ? 0.0f : 20.0f;
        steps.push_back({{{wiperImage_, turnTo(angle), time}}, [] { playEffect("wiper"); }});
    }
    runSteps("wiper", std::move(steps), nullptr, "wiper");
}

void BusWorld::daddy(int tips) {
    constexpr float kArmRest = 40, kArmUp = -72, kTip = 7;
    const float hat = dadHat_->rotation;
    Steps steps{{{{dadArm_, turnTo(kArmUp), 300}, {dadHead_, turnTo(8), 300}}}};
    for (int i = 0; i < tips; ++i) {
        // The hat ends at 400 + 250 = 650 ms and the arm at 200 + 250 = 450, so the hat's tween
        // leads on to the next step.
        steps.push_back({{{dadHat_, turnTo(hat - kTip), 250, pk::Ease::linear, 400},
                          {dadArm_, turnTo(kArmUp - kTip), 250, pk::Ease::linear, 200}}});
        steps.push_back({{{dadHat_, turnTo(hat), 250}, {dadArm_, turnTo(kArmUp), 250}}});
    }
    steps.push_back({{{dadArm_, turnTo(kArmRest), 300}, {dadHead_, turnTo(0), 300}}});
    runSteps("dad", std::move(steps), [this] {
        // The wink comes after the run, when the mark "dad" is already cleared, so the crowd may
        // take him along while he winks.
        after(250, [this] {
            dadEyes_->visible = false;
            dadEyesWink_->visible = true;
            after(150, [this] {
                dadEyes_->visible = true;
                dadEyesWink_->visible = false;
            });
        });
    }, "dad");
}

// ---- steps ------------------------------------------------------------------------------------

void BusWorld::runSteps(const std::string& key, Steps steps, std::function<void()> done, const std::string& mark) {
    auto run = std::make_shared<Run>(Run{std::move(steps), std::move(done), mark});
    // Replacing the pointer is what ends an older run: its next call of nextStep finds another run
    // here and returns, without clearing the mark or calling done. A tween already moving is not
    // cancelled here, so methods that need a fresh start cancel it themselves.
    runs_[key] = run;
    nextStep(key, run, 0);
}

void BusWorld::nextStep(const std::string& key, const std::shared_ptr<Run>& run, size_t index) {
    const auto it = runs_.find(key);
    if (it == runs_.end() || it->second != run) return;  // a newer run of the same animation took over
    // An empty list gets here at once, so zero repeats still clear the mark and call done.
    if (index == run->steps.size()) {
        // The run is removed before done is called, so done may start the same animation again.
        runs_.erase(it);
        if (!run->mark.empty()) clearMark(run->mark);
        if (run->done) run->done();
        return;
    }
    const Step& step = run->steps[index];
    if (step.onStart) step.onStart();
    // The move that ends last leads on to the next step.
    size_t lead = 0;
    // The end time is delay plus duration, and on a tie the earlier move wins. A step needs at
    // least one move, as the lead's callback is what continues the run.
    for (size_t i = 1; i < step.moves.size(); ++i)
        if (step.moves[i].delay + step.moves[i].ms > step.moves[lead].delay + step.moves[lead].ms) lead = i;
    for (size_t i = 0; i < step.moves.size(); ++i) {
        const Move& m = step.moves[i];
        pk::TweenOptions o = timed(m.ms, m.ease, m.delay);
        o.delta = m.delta;
        if (i == lead) o.onComplete = [this, key, run, index] { nextStep(key, run, index + 1); };
        const pk::TweenHandle h = to(m.target, m.props, o);
        if (i == lead && !run->mark.empty()) trans[run->mark] = h;
    }
}

// ---- hop of a passenger group during its verse ----------------------------------------------

void BusWorld::doBounce(Figure& figure, float xStep, float yStep) {
    // The flag keeps the figure out of the crowd's bobbing, and the loop tests it before each hop.
    figure.bouncing = true;
    const auto hop = std::make_shared<std::function<void()>>();
    *hop = [&figure, xStep, yStep, weak = std::weak_ptr<std::function<void()>>(hop)] {
        auto self = weak.lock();
        if (!self || !figure.bouncing) return;
        const pk::Point up{figure.seat.x + xStep, figure.seat.y + yStep + random(-2, 2)};
        // The callbacks hold the function strongly while a tween runs; the function holds itself
        // weakly, so it is freed once no tween is left. The figure is captured by reference and
        // must outlive the tweens. A hop takes 300 ms out and 300 ms back.
        figure.bounceTrans = to(figure.group, moved(up), then(timed(300), [&figure, self] {
                                    figure.bounceTrans = to(figure.group, moved(figure.seat), then(timed(300), [self] { (*self)(); }));
                                }));
    };
    (*hop)();
}

void BusWorld::stopBounce(Figure& figure) {
    figure.bouncing = false;
    if (!figure.bounceTrans) return;
    rt().transitions().cancel(figure.bounceTrans);
    // Cancelling leaves the figure in mid-hop, so a last tween brings it to its seat. Then the
    // handle is emptied, and a further stop returns early.
    figure.bounceTrans = to(figure.group, moved(figure.seat), then(timed(300), [&figure] { figure.bounceTrans.reset(); }));
}

// ---- headlight --------------------------------------------------------------------------------

void BusWorld::toggleBeam() {
    playEffect("lights");
    // beamOn_ is the wanted state, kept apart from light_->visible because a blink hides the light
    // for a moment.
    beamOn_ = !beamOn_;
    light_->visible = beamOn_;
}

void BusWorld::headlight(int count, double interval) {
    rt().timers().cancel(beamTimer_);
    beamTimer_.reset();
    const auto step = std::make_shared<std::function<void(int)>>();
    *step = [this, interval, weak = std::weak_ptr<std::function<void(int)>>(step)](int left) {
        auto self = weak.lock();
        if (!self) return;
        // The first toggle comes at once, even for a count of 0. With count 2 and an interval of
        // 500, the beam changes at 0 and 500 ms and beamTimer_ is emptied at 1000; until then
        // headlightBlink holds off.
        toggleBeam();
        beamTimer_ = after(interval, [this, self, left] {
            if (left > 1) return (*self)(left - 1);
            beamTimer_.reset();
        });
    };
    (*step)(count);
}

void BusWorld::doHeadlight() {
    if (_isPlaying) return headlight();
    touchedBusObject = true;
    playVerse("lights");
}

void BusWorld::headlightBlink() {
    if (random(1, 5) != 1 || beamTimer_) return;
    headlightClosed_->visible = true;
    if (beamOn_) light_->visible = false;
    after(200, [this] {
        headlightClosed_->visible = false;
        // beamOn_ is asked again, as the beam may have been toggled within the 200 ms.
        if (beamOn_) light_->visible = true;
    });
}

// ---- monkey and wheels --------------------------------------------------------------------------

void BusWorld::doMonkey() {
    if (monkeyDoingStuff_) return;
    monkeyDoingStuff_ = true;
    playEffect("monkey");
    // Angle and place are read at rest: the flag above stays set until the last step has brought
    // the monkey home.
    const float r = monkey_->rotation;
    const pk::Point at{monkey_->x, monkey_->y};
    Steps trick;
    switch (random(1, 3)) {
        case 1:  // wiggle
            for (int i = 0; i < 5; ++i) trick.push_back({{{monkey_, turnTo(r + (i % 2 == 0 ? 12.0f : -12.0f)), 200, pk::Ease::inExpo}}});
            trick.push_back({{{monkey_, turnTo(r), 200, pk::Ease::inOutExpo}}});
            break;
        case 2:  // one full turn backwards
            trick.push_back({{{monkey_, turnTo(r - 360), 1000, pk::Ease::outExpo}}});
            break;
        default:  // two jumps
            for (int i = 0; i < 2; ++i) {
                trick.push_back({{{monkey_, moved({at.x, at.y - 40}), 200, pk::Ease::outExpo}}});
                trick.push_back({{{monkey_, moved(at), 200, pk::Ease::inExpo}}});
            }
    }
    runSteps("monkey", std::move(trick), [this, r] {
        // After the full turn the angle is r - 360, which looks the same; setting r keeps it from
        // growing with each trick.
        monkey_->rotation = r;
        monkeyDoingStuff_ = false;
    });
}

void BusWorld::inflate(Wheel& wheel) {
    if (wheel.tapped) return;
    wheel.tapped = true;
    playEffect("pump");
    // A tap adds 0.15 up to a limit of 2.2: from 1 to 1.15, from 2.1 to 2.2. Taps during the 100
    // ms of growing are ignored.
    const float target = std::min(wheel.image->xScale + 0.15f, 2.2f);
    // Both older tweens drive the same scale and would work against the new one.
    rt().transitions().cancel(wheel.grow);
    rt().transitions().cancel(wheel.shrink);
    wheel.grow = to(wheel.image, scaled(target), then(timed(100), [&wheel] {
                        wheel.tapped = false;
                        // The time is proportional to the excess, so the wheel shrinks at an even
                        // rate: 750 ms from 1.15, 6000 ms from 2.2. The wheel is captured by
                        // reference and has to stay in place meanwhile.
                        wheel.shrink = to(wheel.image, scaled(1), timed((wheel.image->xScale - 1) * 5000));
                    }));
}

}  // namespace game
