#pragma once
// The home, play and stop buttons of every song scene, from the menu sheet, with their click
// sounds. What a press does is the scene's business, handed in as handlers.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/image.h"

namespace game::gui {

using Handler = std::function<void(const pk::TouchEvent&)>;

// A sheet sprite that shows its pressed frame while a finger is on it. Touches go to onEvent
// with the phases began, moved and ended; a finger lifted off the button ends as cancelled.
class Button : public pk::Image {
public:
    Button(std::shared_ptr<pk::ImageSheet> sheet, int defaultFrame, int overFrame);

    std::function<void(const pk::TouchEvent&)> onEvent;
    bool pressed() const { return pressed_; }

private:
    bool handle(const pk::TouchEvent& event);
    void showPressed(bool pressed);

    int defaultFrame_, overFrame_;
    bool pressed_ = false;
};

struct PlayStop {
    std::shared_ptr<Button> play, stop;
};

// Top-left corner of the safe area. Press sound on touch-down; on a release over the button the
// handler runs with the "ended" event, then the scene sound plays.
std::shared_ptr<Button> loadHomeButton(Handler onRelease, pk::Group& group);
// Both in the top-right corner, stop above play; play hidden, stop visible but transparent.
// Every event goes to the handler first, then began plays the press and ended the release sound.
PlayStop loadPlayButton(Handler onPlay, Handler onStop, pk::Group& group);

// The buttons made last.
// Puts the buttons made last back into the corners of the safe area (after a change of size).
void layout();

std::shared_ptr<Button> home();
std::shared_ptr<Button> play();
std::shared_ptr<Button> stop();

// What a run keeps (in the game's state): the buttons made last, held weakly.
struct Made {
    std::weak_ptr<Button> home, play, stop;
};

}  // namespace game::gui
