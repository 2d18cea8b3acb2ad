#pragma once
// Colour tweens: an object's tint moves from one colour to another. Every object that has been
// through a tween (or tinted with setTint) keeps the colour it shows as its tint record
// (rCol, gCol, bCol), so the next tween can start from it.
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/anim/ease.h"
#include "engine/anim/transitions.h"
#include "engine/core/math.h"
#include "engine/display/display_object.h"

namespace game::colortransition {

struct Rgb {
    float r = 1, g = 1, b = 1;
};

struct TintRecord {
    float rCol = 1, gCol = 1, bCol = 1;
};

struct Options {
    pk::Ease ease = pk::Ease::linear;
    double delay = 0;
    std::function<void()> onComplete;
};

// A running transition, cancellable like any other. An object that cannot be tinted is left
// alone; the tween still runs to its end.
pk::TweenHandle colorTransition(const std::shared_ptr<pk::DisplayObject>& object, Rgb from = {1, 1, 1},
                                Rgb to = {0, 0, 0}, double time = 1000, Options options = {});

// Tints at once and records the colour.
void setTint(pk::DisplayObject& object, Rgb colour);
// The recorded colour, or nothing when the object was never tinted through this module.
std::optional<TintRecord> record(const pk::DisplayObject& object);
bool canTint(const pk::DisplayObject& object);

// What a run keeps (in the game's state): tint records by object id; entries of removed objects
// are dropped as new ones come.
struct Records {
    struct Entry {
        std::weak_ptr<const pk::DisplayObject> object;
        TintRecord tint;
    };
    std::unordered_map<int, Entry> byId;

    void set(const pk::DisplayObject& object, const TintRecord& tint);
};

}  // namespace game::colortransition
