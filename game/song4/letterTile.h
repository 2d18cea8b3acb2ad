#pragma once
// One of the alphabet song's 26 tiles: a big letter that a tap puffs into an animated object
// whose name begins with it; two taps on the object make it act, a third puffs it back. The
// scene moves the tiles about and decides when they show letters or objects.
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "engine/particles/particles.h"
#include "game/libs/SkeletonHelper.h"

namespace game {

class LetterTile : public pk::Group {
public:
    using TouchHandler = std::function<bool(LetterTile&, const pk::TouchEvent&)>;

    // Builds the tile of `letter` ("a".."z"), number `id` in the alphabet, into `parent`. The
    // handlers are the scene's; addTouch attaches them, removeTouch takes them off.
    static std::shared_ptr<LetterTile> create(pk::Group& parent, const std::string& letter, int id,
                                              TouchHandler onLetterTouch, TouchHandler onObjectTouch);

    // A tile's size at rest in the grid.
    static constexpr float kRestScale = 0.62f;

    const std::string letter;
    const int id;
    // The object's tap counter: 0 (none), 1 or 2.
    int animationCheck = 0;

    std::shared_ptr<pk::Image> letterImage;
    std::shared_ptr<pk::Group> objectGroup;
    std::shared_ptr<SkeletonHelper> object;  // null when its skeleton could not be read
    std::shared_ptr<pk::Emitter> poof;
    // The letter's current rocking and swelling tweens.
    pk::TweenHandle wiggleTrans, sizeTrans;

    void showLetter();
    void showObject();
    void addTouch();
    void removeTouch();
    void doWiggle();
    void stopWiggle();
    void cleanUp();

    // The letter's doPoof: its name, a puff, and the object.
    void letterDoPoof();
    // The object's doAnimation: first act, second act, then puff back into the letter.
    void doAnimation();
    // The object's doPoof.
    void objectDoPoof();

    LetterTile(std::string letter, int id) : letter(std::move(letter)), id(id) {}

private:
    void swing();

    TouchHandler onLetterTouch_, onObjectTouch_;
};

}  // namespace game
