/*
 * Builds a verse button from a rounded face and a label, and repaints both as a finger presses,
 * slides off or lets go. The look is fixed for the button's life, so showing another one takes a
 * new button. Touches arrive through onTouch in handle, which picks the paint and calls onRelease
 * last.
 */
#include "game/song2/verseButton.h"

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/input/input.h"
#include "game/globals.h"

namespace game::song2 {

namespace {

constexpr float kWidth = 42, kHeight = 50, kRadius = 10, kBorder = 4, kFontSize = 54, kLabelRaise = 3;

struct Paint {
    pk::Color fill, border, label;
};

// Colour components are given as 0 to 255 and scaled to 0 to 1, so 145 becomes about 0.57; alpha
// is already 0 to 1 and passes unchanged.
constexpr pk::Color rgb(float r, float g, float b, float a) { return {r / 255, g / 255, b / 255, a}; }

const Paint kNormal{rgb(145, 147, 214, 0.8f), rgb(28, 91, 130, 0.8f), {1, 1, 1, 0.8f}};
const Paint kCurrent{{1, 0.1f, 0.7f, 0.4f}, {0.8f, 0.8f, 1, 1}, {0, 0, 0, 0.5f}};
const Paint kPlayed{rgb(195, 197, 244, 0.8f), rgb(28, 91, 130, 0.8f), {1, 1, 1, 0.8f}};

const Paint& restingPaint(VerseLook look) {
    switch (look) {
        case VerseLook::current: return kCurrent;
        case VerseLook::played: return kPlayed;
        default: return kNormal;
    }
}

// A pressed button shows the current look, and the current button shows the normal one.
const Paint& pressedPaint(VerseLook look) { return look == VerseLook::current ? kNormal : kCurrent; }

}  // namespace

VerseButton::VerseButton(int verseNumber, VerseLook buttonLook) : verse(verseNumber), look(buttonLook) {
    name = "verseButton" + std::to_string(verse);
    face_ = pk::newRoundedRect(this, 0, 0, kWidth, kHeight, kRadius);
    face_->strokeWidth = kBorder;
    label_ = pk::newText(rt().fonts(), this, std::to_string(verse), 0, -kLabelRaise, "GoodDog", kFontSize);
    paint(false);
    onTouch = [this](const pk::TouchEvent& e) { return handle(e); };
}

void VerseButton::paint(bool pressed) {
    const Paint& p = pressed ? pressedPaint(look) : restingPaint(look);
    face_->setFillColor(p.fill);
    face_->setStrokeColor(p.border);
    label_->setFillColor(p.label);
}

// The button must be owned by a shared_ptr, as one from newVerseButton is, or shared_from_this
// fails. A touch takes the focus when it begins and gives it back when it ends or is cancelled.
bool VerseButton::handle(const pk::TouchEvent& event) {
    // A release may replace this button; keep it alive until the handler returns.
    const auto self = shared_from_this();
    pk::Input& input = rt().input();
    switch (event.phase) {
        case pk::TouchPhase::began:
            input.setFocus(self, event.id);
            paint(true);
            break;
        // Sliding off shows the resting paint and sliding back shows the pressed one, so the paint
        // tells whether letting go now would count.
        case pk::TouchPhase::moved: paint(contentBounds().contains({event.x, event.y})); break;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled: {
            input.setFocus(nullptr, event.id);
            paint(false);
            // Focus and paint are settled before the callback, which may replace the button. A
            // cancelled touch, or one that ends outside the bounds, reports nothing.
            if (event.phase == pk::TouchPhase::ended && contentBounds().contains({event.x, event.y}) && onRelease)
                onRelease(event);
            break;
        }
    }
    return true;
}

std::shared_ptr<VerseButton> newVerseButton(pk::Group& parent, int verse, VerseLook look) {
    auto button = pk::make<VerseButton>(&parent, verse, look);
    placeVerseButton(*button);
    return button;
}

void placeVerseButton(VerseButton& button) {
    const Globals& g = globals();
    // With leftX 0 and a width of 960 a fifteenth is 64, so verse 1 sits at 192 and verse 2 at
    // 256.
    button.x = g.leftX + static_cast<float>(button.verse + 2) * g.physicalWidth / 15;
    button.y = g.topY + 5 + kHeight / 2;
}

}  // namespace game::song2
