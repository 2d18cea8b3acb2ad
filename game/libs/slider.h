#pragma once
// A horizontal slider for the grown-ups' settings: a rounded track filled up to the value and a
// knob from a sheet frame. A finger (or the mouse) sets the value where it lands and drags it;
// onChange runs on every change, onRelease once the finger lifts.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace game {

class Slider : public pk::Group {
public:
    // Centred on (x, y); `length` is the knob's travel. Values go in steps of 1/20.
    Slider(float x, float y, float length, const std::shared_ptr<pk::ImageSheet>& sheet, const std::string& knobFrame);
    void build();

    float value() const { return value_; }
    float length() const { return length_; }
    // Moves the knob; no callback runs.
    void setValue(float value);
    // Greyed, for a setting not in force; it still moves.
    void setDimmed(bool dimmed);

    std::function<void(float)> onChange;
    std::function<void(float)> onRelease;

private:
    bool handle(const pk::TouchEvent& event);
    float valueAt(pk::Point content) const;

    float length_;
    std::shared_ptr<pk::ImageSheet> sheet_;
    std::string knobFrame_;
    std::shared_ptr<pk::RectShape> fill_;
    std::shared_ptr<pk::Image> knob_;
    std::shared_ptr<pk::RectShape> hitArea_;
    float value_ = 1;
};

// Makes a slider in parent, named `name` (its knob `name` + "Knob").
std::shared_ptr<Slider> newSlider(pk::Group* parent, const std::string& name, float x, float y, float length,
                                  const std::shared_ptr<pk::ImageSheet>& sheet, const std::string& knobFrame);

}  // namespace game
