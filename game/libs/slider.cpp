/*
 * Draws a horizontal slider and turns touches on it into a value from 0 to 1. newSlider constructs
 * it and then calls build, which makes the shapes and hooks handle to an invisible hit area. A
 * touch goes from handle through valueAt to setValue, which snaps the value and moves knob and
 * fill; handle then compares old and new values to decide on onChange.
 */
#include "game/libs/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "game/globals.h"

namespace game {

namespace {

constexpr float kTrackHeight = 18;
constexpr float kStroke = 3;
constexpr float kSteps = 20;
// Taller than the knob, so a finger that lands a little off the track still takes it.
constexpr float kHitHeight = 60;
const pk::Color kOutline = pk::Color::rgb255(42, 35, 80);
const pk::Color kTrackCream = pk::Color::rgb255(255, 246, 220);
const pk::Color kFillTop = pk::Color::rgb255(255, 226, 122);
const pk::Color kFillBottom = pk::Color::rgb255(255, 159, 26);
const pk::Color kDimTop = pk::Color::rgb255(214, 211, 226);
const pk::Color kDimBottom = pk::Color::rgb255(160, 155, 182);
const pk::Color kDimKnob = pk::Color::rgb255(190, 186, 200);

}  // namespace

Slider::Slider(float x, float y, float length, const std::shared_ptr<pk::ImageSheet>& sheet, const std::string& knobFrame)
    : length_(length), sheet_(sheet), knobFrame_(knobFrame) {
    setPosition(x, y);
}

void Slider::build() {
    // Longer than the travel by one track height, so at either end the knob's centre sits 9 units
    // inside the track, at the centre of its rounded end.
    const float trackLength = length_ + kTrackHeight;
    auto track = pk::newRoundedRect(this, 0, 0, trackLength, kTrackHeight, kTrackHeight / 2);
    track->setFillColor(kTrackCream);
    track->strokeColor = kOutline;
    track->strokeWidth = kStroke;
    fill_ = pk::newRoundedRect(this, -trackLength / 2, 0, kTrackHeight, kTrackHeight, kTrackHeight / 2);
    // Pins the left edge, so a change of width in setValue grows the fill to the right only.
    fill_->anchorX = 0;
    fill_->fill = pk::Paint::linear(kFillTop, kFillBottom);
    fill_->strokeColor = kOutline;
    fill_->strokeWidth = kStroke;
    knob_ = pk::newImage(this, sheet_, knobFrame_);
    knob_->name = name + "Knob";
    hitArea_ = pk::newRect(this, 0, 0, trackLength + kHitHeight, kHitHeight);
    hitArea_->visible = false;
    // The area is not drawn, so it has to be made touchable explicitly.
    hitArea_->hitTestable = true;
    hitArea_->onTouch = [this](const pk::TouchEvent& e) { return handle(e); };
    setValue(value_);
}

void Slider::setValue(float value) {
    // Rounds to the nearest step, then clamps: 0.52 * 20 = 10.4 becomes 10, giving 0.5, and a
    // finger past the end gives 1.
    value_ = std::clamp(std::round(value * kSteps) / kSteps, 0.0f, 1.0f);
    const float knobX = -length_ / 2 + value_ * length_;
    // The checks let setValue run before build, which then lays out the value already held.
    if (knob_) knob_->x = knobX;
    if (fill_) fill_->setSize(knobX - fill_->x + kTrackHeight / 2, kTrackHeight);
}

// Needs build to have run, as both shapes are used unchecked.
void Slider::setDimmed(bool dimmed) {
    fill_->fill = dimmed ? pk::Paint::linear(kDimTop, kDimBottom) : pk::Paint::linear(kFillTop, kFillBottom);
    knob_->setFillColor(dimmed ? kDimKnob : pk::Color{1, 1, 1, 1});
}

float Slider::valueAt(pk::Point content) const {
    return (contentToLocal(content).x + length_ / 2) / length_;
}

bool Slider::handle(const pk::TouchEvent& event) {
    pk::Input& input = rt().input();
    // Later phases count only for a touch whose focus was taken here when it began; a finger
    // sliding in from elsewhere is refused.
    if (event.phase != pk::TouchPhase::began && input.focus(event.id) != hitArea_.get()) return false;
    if (event.phase == pk::TouchPhase::began) input.setFocus(hitArea_, event.id);
    const float before = value_;
    setValue(valueAt({event.x, event.y}));
    // The values compared are already snapped, so a drag within one step stays silent.
    if (value_ != before && onChange) onChange(value_);
    if (event.phase == pk::TouchPhase::ended || event.phase == pk::TouchPhase::cancelled) {
        input.setFocus(nullptr, event.id);
        if (onRelease) onRelease(value_);
    }
    return true;
}

std::shared_ptr<Slider> newSlider(pk::Group* parent, const std::string& name, float x, float y, float length,
                                  const std::shared_ptr<pk::ImageSheet>& sheet, const std::string& knobFrame) {
    auto slider = pk::make<Slider>(parent, x, y, length, sheet, knobFrame);
    slider->name = name;
    slider->build();
    return slider;
}

}  // namespace game
