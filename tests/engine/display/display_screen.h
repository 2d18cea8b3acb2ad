#pragma once
// The headless screen with what the display module adds for a test: a stage to draw and the
// run's image sheets.
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/image_sheet.h"
#include "tests/support/headless_screen.h"

namespace testing_support {

class DisplayScreen : public HeadlessScreen {
public:
    explicit DisplayScreen(const std::string& name, int pixelWidth = 960, int pixelHeight = 640)
        : HeadlessScreen(name, pixelWidth, pixelHeight), sheets_(textures(), console(), resourceRoot()) {
        stage_->anchorX = stage_->anchorY = 0;
    }
    ~DisplayScreen() { stage_->removeAll(); }

    pk::Group& stage() { return *stage_; }
    pk::Sheets& sheets() { return sheets_; }
    // The stage drawn on a cleared frame.
    void draw() {
        renderer().beginFrame();
        stage_->render(pk::DrawContext{renderer(), renderer().contentToPixels(), 1});
    }

private:
    std::shared_ptr<pk::Group> stage_ = std::make_shared<pk::Group>();
    pk::Sheets sheets_;
};

}  // namespace testing_support
