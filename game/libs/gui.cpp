/*
 * Makes touch buttons that swap between two frames, and places them in the top corners of the safe
 * area. A touch that begins on a button gives it the focus; handle then follows that touch,
 * updates the frame and passes an adjusted copy of each event to onEvent, where the scene's
 * handler and the sounds are wired. The buttons made last are remembered in the game state, where
 * layout finds them.
 */
#include "game/libs/gui.h"

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "game/gameState.h"
#include "game/globals.h"

namespace game::gui {

namespace {

Made& made() { return gameState().buttons; }

void playShared(pk::SoundId sound) {
    if (sound != pk::SoundId::none) rt().audio().play(sound);
}

std::shared_ptr<Button> makeButton(pk::Group& group, const std::string& frame, const std::string& overFrame,
                                   const std::string& name) {
    const auto& sheet = globals().menuImageSheet;
    const auto index = [&](const std::string& f) {
        // A name the sheet lacks, or a sheet that is not set, is logged and gives index 0.
        const auto i = sheet ? sheet->frameIndex(f) : std::nullopt;
        if (!i) rt().console().log("no frame \"" + f + "\" in the menu sheet");
        return i.value_or(0);
    };
    auto button = pk::make<Button>(&group, sheet, index(frame), index(overFrame));
    button->name = name;
    return button;
}

}  // namespace

Button::Button(std::shared_ptr<pk::ImageSheet> sheet, int defaultFrame, int overFrame)
    : pk::Image(std::move(sheet), defaultFrame), defaultFrame_(defaultFrame), overFrame_(overFrame) {
    onTouch = [this](const pk::TouchEvent& e) { return handle(e); };
}

void Button::showPressed(bool pressed) {
    // Moves repeat while the finger is down; the frame is set only when the state changes.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    setFrame(pressed ? overFrame_ : defaultFrame_);
}

bool Button::handle(const pk::TouchEvent& event) {
    // Only a touch that began on the button moves or releases it; a swipe that merely ends here
    // is not a press.
    if (event.phase != pk::TouchPhase::began && rt().input().focus(event.id) != this) return false;
    const bool inside = hitTest(contentToLocal(pk::Point{event.x, event.y}));
    // A copy, so the target and phase can change while the caller's event stays as it was.
    pk::TouchEvent out = event;
    out.target = this;
    switch (event.phase) {
        case pk::TouchPhase::began:
            // shared_from_this needs a button owned by a shared_ptr, as those from makeButton are.
            rt().input().setFocus(shared_from_this(), event.id);
            showPressed(true);
            break;
        case pk::TouchPhase::moved:
            showPressed(inside);
            break;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled:
            // Focus and frame are given back before onEvent runs, so a handler sees the button
            // already released.
            rt().input().setFocus(nullptr, event.id);
            if (!inside) out.phase = pk::TouchPhase::cancelled;
            showPressed(false);
            break;
    }
    if (onEvent) onEvent(out);
    return true;
}

std::shared_ptr<Button> loadHomeButton(Handler onRelease, pk::Group& group) {
    auto button = makeButton(group, "home", "homeover", "homeButton");
    button->anchorX = 0, button->anchorY = 0;
    button->setPosition(globals().safeLeftX, globals().safeTopY);
    button->onEvent = [onRelease = std::move(onRelease)](const pk::TouchEvent& e) {
        if (e.phase == pk::TouchPhase::began) playShared(shared().buttonPressSound);
        // Cancelled stops here too, so sliding off before lifting the finger neither runs the
        // handler nor plays the scene sound.
        if (e.phase != pk::TouchPhase::ended) return;
        if (onRelease) onRelease(e);
        // Looked up after the handler has run, so a scene sound set by the handler is the one
        // played.
        playShared(shared().sceneSound);
    };
    made().home = button;
    return button;
}

PlayStop loadPlayButton(Handler onPlay, Handler onStop, pk::Group& group) {
    const auto wire = [](const std::shared_ptr<Button>& button, Handler handler) {
        button->anchorX = 1, button->anchorY = 0;
        button->setPosition(globals().safeRightX, globals().safeTopY);
        button->onEvent = [handler = std::move(handler)](const pk::TouchEvent& e) {
            if (handler) handler(e);
            if (e.phase == pk::TouchPhase::began) playShared(shared().buttonPressSound);
            if (e.phase == pk::TouchPhase::ended) playShared(shared().buttonReleaseSound);
        };
    };
    // A braced list is evaluated left to right, so stop joins the group after play.
    PlayStop pair{makeButton(group, "play", "playover", "playButton"),
                  makeButton(group, "stop", "stopover", "stopButton")};
    wire(pair.play, std::move(onPlay));
    wire(pair.stop, std::move(onStop));
    pair.play->visible = false;
    pair.stop->alpha = 0;
    made().play = pair.play;
    made().stop = pair.stop;
    return pair;
}

void layout() {
    const Globals& g = globals();
    // The anchors set at creation still hold, so moving the corner point is enough.
    if (auto b = home()) b->setPosition(g.safeLeftX, g.safeTopY);
    for (const auto& b : {play(), stop()})
        if (b) b->setPosition(g.safeRightX, g.safeTopY);
}

// Null when none was made or the last one is gone, as the state does not keep a button alive.
std::shared_ptr<Button> home() { return made().home.lock(); }
std::shared_ptr<Button> play() { return made().play.lock(); }
std::shared_ptr<Button> stop() { return made().stop.lock(); }

}  // namespace game::gui
