/*
 * Tints display objects at once or over time and remembers the last colour of each by object id. A
 * transition calls setTint on every progress step, so the record follows the colour shown and a
 * later tween can start from it.
 */
#include "game/libs/colortransition.h"

#include <unordered_map>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/text/bitmap_font.h"
#include "game/gameState.h"
#include "game/globals.h"

namespace game::colortransition {

void Records::set(const pk::DisplayObject& object, const TintRecord& tint) {
    // Expired entries are swept only once the map holds more than 256, so smaller maps may keep
    // dead ones.
    if (byId.size() > 256) std::erase_if(byId, [](const auto& e) { return e.second.object.expired(); });
    byId[object.id()] = Entry{object.weak_from_this(), tint};
}

namespace {

Records& records() { return gameState().tints; }

}  // namespace

bool canTint(const pk::DisplayObject& object) {
    return dynamic_cast<const pk::Image*>(&object) || dynamic_cast<const pk::Shape*>(&object) ||
           dynamic_cast<const pk::Text*>(&object) || dynamic_cast<const pk::BitmapText*>(&object);
}

void setTint(pk::DisplayObject& object, Rgb colour) {
    if (!canTint(object)) return;
    object.setFillColor(pk::Color{colour.r, colour.g, colour.b, 1});
    records().set(object, TintRecord{colour.r, colour.g, colour.b});
}

std::optional<TintRecord> record(const pk::DisplayObject& object) {
    const auto& byId = records().byId;
    const auto it = byId.find(object.id());
    // A dead object's entry can linger until a sweep, so it counts as no record.
    if (it == byId.end() || it->second.object.expired()) return std::nullopt;
    return it->second.tint;
}

pk::TweenHandle colorTransition(const std::shared_ptr<pk::DisplayObject>& object, Rgb from, Rgb to, double time,
                                Options options) {
    const Rgb diff{to.r - from.r, to.g - from.g, to.b - from.b};
    std::weak_ptr<pk::DisplayObject> weak = object;
    pk::TweenOptions tween;
    tween.time = std::max(0.0, time);
    tween.delay = options.delay;
    tween.ease = options.ease;
    // The weak pointer lets the object go while the tween runs on. From 1 to 0.2, diff is -0.8 and
    // p of 0.5 gives 0.6.
    tween.onProgress = [weak, from, diff](float p) {
        if (auto o = weak.lock())
            setTint(*o, Rgb{from.r + p * diff.r, from.g + p * diff.g, from.b + p * diff.b});
    };
    tween.onComplete = std::move(options.onComplete);
    return rt().transitions().value(std::move(tween));
}

}  // namespace game::colortransition
