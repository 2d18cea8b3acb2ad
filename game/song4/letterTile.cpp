/*
 * Builds and drives a tile that shows either a letter or an animated object, never both. create
 * makes the two pictures, the puff emitter and the callback that returns the object to idle;
 * showLetter and showObject switch between them. Touches go to handlers given by the owner, which
 * can call letterDoPoof and doAnimation to move the tile through its cycle. The object may be
 * missing, so code that uses it checks first. Rocking is a chain of tweens that runs until
 * stopWiggle or until the tile is gone.
 */
#include "game/song4/letterTile.h"

#include <algorithm>
#include <iterator>

#include "engine/runtime/runtime.h"
#include "game/globals.h"
#include "game/libs/particleDesigner.h"
#include "game/libs/soundClass.h"

namespace game {

namespace {

constexpr float kObjectScale = 0.5f;
constexpr float kMix = 0.25f;  // seconds of cross-fade between the object's acts
constexpr float kTilt = 8;     // degrees the letter rocks to either side

// The object's animations, as every letter's skeleton file names them: it idles, and two taps
// play its two acts.
constexpr const char* kIdle = "idle";
// Used both to start an act and to recognise one that has ended, so the two places cannot drift
// apart.
constexpr const char* kActs[] = {"action_1", "action_2"};

std::shared_ptr<pk::ImageSheet> lettersSheet() { return rt().sheets().load("song4/images/letters.png"); }

}  // namespace

std::shared_ptr<LetterTile> LetterTile::create(pk::Group& parent, const std::string& letter, int id,
                                               TouchHandler onLetterTouch, TouchHandler onObjectTouch) {
    auto tile = pk::make<LetterTile>(&parent, letter, id);
    tile->name = letter;
    tile->setScale(kRestScale);
    tile->onLetterTouch_ = std::move(onLetterTouch);
    tile->onObjectTouch_ = std::move(onObjectTouch);

    tile->letterImage = pk::newImage(tile.get(), lettersSheet(), letter);
    tile->letterImage->name = "letter";

    // The object stands on the letter's bottom edge.
    tile->objectGroup = pk::newGroup(tile.get());
    tile->objectGroup->name = "objectGroup";
    tile->objectGroup->y = tile->letterImage->height() / 2;
    // A new tile starts as a letter, so the object is hidden here and its animation stopped below.
    tile->objectGroup->visible = false;

    SkeletonHelperOptions options;
    options.skeletonJson = "song4/skeleton/" + letter + ".json";
    options.imageSheetName = "song4/images/objects.png";
    options.sheetDescriptor = "song4/images/objects.json";
    options.scale = kObjectScale;
    options.animationName = kIdle;
    options.animLoop = true;
    options.displayGroup = tile->objectGroup.get();
    tile->object = SkeletonHelper::create(options);
    if (tile->object) {
        tile->object->stopAnimation();
        tile->object->group().name = "object";
        // The callback is stored in this same state, so a plain pointer lasts long enough, and a
        // shared one would keep the state alive for good.
        pk::AnimationState* state = tile->object->state.get();
        // An act that ends goes straight back to idle, with no cross-fade.
        state->onComplete = [state](int track, int) {
            const pk::TrackEntry* current = state->current(0);
            if (track != 0 || !current) return;
            // The test for an act keeps idle from being restarted whenever one of its own loops
            // completes.
            if (std::find(std::begin(kActs), std::end(kActs), current->name()) != std::end(kActs)) state->setAnimation(0, kIdle, true);
        };
    }

    tile->poof = particleDesigner::newEmitter("song4/particles/poof1.json");
    tile->poof->name = "poof";
    // A child of the tile itself, not of objectGroup, so the puff stays in view while letter and
    // object change places.
    tile->insert(tile->poof);
    tile->poof->stop();
    return tile;
}

// Leaves animationCheck alone; objectDoPoof is what sets the taps back to the start.
void LetterTile::showLetter() {
    objectGroup->visible = false;
    letterImage->visible = true;
    if (object) object->stopAnimation();
}

void LetterTile::showObject() {
    // Without its object (its file did not load) the tile stays a letter.
    if (!object) return;
    objectGroup->visible = true;
    letterImage->visible = false;
    // Exactly one animation update while the object shows: it resumes where it stopped.
    object->stopAnimation();
    object->playAnimation();
}

void LetterTile::addTouch() {
    // The handlers sit in children the tile owns. A shared pointer in them would make a ring that
    // is never freed, so they hold a weak one and lock it for the length of the call.
    std::weak_ptr<LetterTile> weak = std::static_pointer_cast<LetterTile>(shared_from_this());
    letterImage->onTouch = [weak](const pk::TouchEvent& e) {
        const auto self = weak.lock();
        // With no tile or no handler the touch still counts as handled.
        return self && self->onLetterTouch_ ? self->onLetterTouch_(*self, e) : true;
    };
    if (object) {
        object->group().onTouch = [weak](const pk::TouchEvent& e) {
            const auto self = weak.lock();
            return self && self->onObjectTouch_ ? self->onObjectTouch_(*self, e) : true;
        };
    }
}

void LetterTile::removeTouch() {
    letterImage->onTouch = nullptr;
    if (object) object->group().onTouch = nullptr;
}

void LetterTile::doWiggle() {
    // A second rocking chain on the same letter would fight the first.
    stopWiggle();
    // The side is drawn at random so that tiles started together do not all lean the same way.
    const float tilt = random(2) == 1 ? kTilt : -kTilt;
    std::weak_ptr<LetterTile> weak = std::static_pointer_cast<LetterTile>(shared_from_this());
    // The first move goes from the present angle to 8 degrees on one side; swing then takes over
    // for the full sweeps.
    wiggleTrans = rt().transitions().to(letterImage, {.rotation = tilt},
                                        {.time = 250, .ease = pk::Ease::outQuad, .onComplete = [weak] {
                                             if (const auto self = weak.lock()) self->swing();
                                         }});
}

void LetterTile::swing() {
    std::weak_ptr<LetterTile> weak = std::static_pointer_cast<LetterTile>(shared_from_this());
    // Aims at the opposite of the present angle: from 8 to -8, then back to 8. Each sweep waits
    // 500 ms and moves for 500 ms, so a full rock takes two seconds. Since doWiggle always sets
    // out for the full tilt, stopping halfway does not make later rocking smaller.
    wiggleTrans = rt().transitions().to(letterImage, {.rotation = -letterImage->rotation},
                                        {.time = 500, .delay = 500, .ease = pk::Ease::outQuad, .onComplete = [weak] {
                                             if (const auto self = weak.lock()) self->swing();
                                         }});
    // A swell takes four seconds, longer than a sweep, so several sweeps can pass during one. The
    // check stops a second swell from starting on top of it.
    if (pk::Transitions::running(sizeTrans) || random(4) != 1) return;
    sizeTrans = rt().transitions().to(letterImage, {.xScale = 1.2f, .yScale = 1.2f},
                                      {.time = 2000, .ease = pk::Ease::inQuad, .onComplete = [weak] {
                                           const auto self = weak.lock();
                                           if (!self) return;
                                           // Stored in the same handle, so the shrinking half
                                           // counts as running too.
                                           self->sizeTrans = rt().transitions().to(
                                               self->letterImage, {.xScale = 1, .yScale = 1},
                                               {.time = 2000, .ease = pk::Ease::inQuad});
                                       }});
}

// Stops the rocking only: the letter keeps the angle it has reached, and a swell under way plays
// to its end.
void LetterTile::stopWiggle() {
    rt().transitions().cancel(wiggleTrans);
    wiggleTrans.reset();
}

void LetterTile::cleanUp() {
    // Comes first because it still needs the object, which is released at the end.
    removeTouch();
    if (object) object->stopAnimation();
    objectGroup->removeSelf();
    // With the pointer empty, later calls to showObject and doAnimation return without doing
    // anything.
    object.reset();
}

void LetterTile::letterDoPoof() {
    soundClass::play(letter);
    poof->start();
    // If the object is missing, the sound and the puff still play and the letter stays.
    showObject();
}

// From a count of 0, the first tap plays act one and sets 1, the second plays act two and sets 2,
// and the third puffs back and sets 0. The count moves at the tap, not at the end of the act, so a
// quick second tap cuts the first act short.
void LetterTile::doAnimation() {
    if (!object) return;
    switch (animationCheck) {
        case 0:
            soundClass::play(letter + "1");
            soundClass::play(letter + "2");
            // Played once, not looped, so that its end brings the object back to idle through the
            // callback set in create.
            object->changeAnimation({.newAnimation = kActs[0], .transitionTime = kMix, .loop = false});
            animationCheck = 1;
            break;
        case 1:
            soundClass::play(letter + "3");
            object->changeAnimation({.newAnimation = kActs[1], .transitionTime = kMix, .loop = false});
            animationCheck = 2;
            break;
        default:
            objectDoPoof();
            break;
    }
}

void LetterTile::objectDoPoof() {
    soundClass::play("poof");
    poof->start();
    showLetter();
    // The next time the object appears, its taps begin with the first act again.
    animationCheck = 0;
}

}  // namespace game
