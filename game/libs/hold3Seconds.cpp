/*
 * Runs a press-and-hold gate. init builds the caption and dots, start sets a repeating timer, and
 * each step lights one dot until a last step turns everything to the highlight colour and
 * schedules completion. stop resets a hold cut short, and also runs just before the completion
 * action. dots_, fades_ and tints_ run in parallel, one entry per dot.
 */
#include "game/libs/hold3Seconds.h"

#include "engine/display/shapes.h"
#include "game/globals.h"

namespace game {

namespace {
constexpr float kDimAlpha = 0.5f;
const colortransition::Rgb kWhite{1, 1, 1};
}  // namespace

std::shared_ptr<pk::Group> Hold3Seconds::init(pk::Group& parent, colortransition::Rgb color,
                                              colortransition::Rgb highlightColor, bool withBackground,
                                              const std::string& captionFrame) {
    color_ = color;
    highlightColor_ = highlightColor;
    if (group_) group_->removeSelf();
    group_ = pk::newGroup(&parent);
    group_->name = "hold3Seconds";
    group_->anchorChildren = true;

    const auto& sheet = globals().menuImageSheet;
    std::shared_ptr<pk::RectShape> backing;
    if (withBackground) {
        backing = pk::newRoundedRect(group_.get(), 0, 5, 260, 60, 15);
        backing->setFillColor(pk::Color{1, 1, 1, 1});
        backing->alpha = 0.95f;
    }
    caption_ = pk::newImage(group_.get(), sheet, captionFrame);
    caption_->anchorX = 0, caption_->anchorY = 0.5f;
    caption_->setPosition(0, 0);
    const float w = caption_->width() * caption_->xScale, h = caption_->height() * caption_->yScale;
    // The backing is made before the caption to lie behind it, but can be centred only now that
    // the caption's width is known.
    if (backing) backing->x = w / 2;

    dots_.clear();
    fades_.assign(numdots, nullptr);
    tints_.assign(numdots, nullptr);
    for (int i = 1; i <= numdots; ++i) {
        auto dot = pk::newImage(group_.get(), sheet, "hold3seconds-dot");
        dot->name = "hold3seconds-dot";
        // Dividing by one more than the number of dots leaves equal gaps at both ends: at width
        // 210 they stand at 10, 20 and so on to 200.
        dot->setPosition(w / (numdots + 1) * i, h * 0.8f);
        dot->setScale(caption_->xScale);
        dot->alpha = kDimAlpha;
        colortransition::setTint(*dot, kWhite);
        dots_.push_back(dot);
    }
    return group_;
}

void Hold3Seconds::start(std::function<void()> onComplete, std::function<void()> onFull) {
    onComplete_ = std::move(onComplete);
    onFull_ = std::move(onFull);
    counter_ = 0;
    // stop leaves the caption in the highlight colour, so a new hold has to give it back its own.
    if (caption_) colortransition::setTint(*caption_, color_);
    rt().timers().cancel(timer_);
    // Twenty steps light the dots and one more completes: 1500 / 21 is about 71.4 ms a step, so
    // the last comes at 1500 ms.
    timer_ = rt().timers().after(stepPeriod, [this] { step(); }, numdots + 1);
}

void Hold3Seconds::step() {
    ++counter_;
    auto& transitions = rt().transitions();
    if (counter_ <= numdots) {
        const size_t i = size_t(counter_ - 1);
        if (i >= dots_.size()) return;
        pk::TweenOptions fade;
        fade.time = lightUpTime;
        fades_[i] = transitions.to(dots_[i], pk::TweenProps{.alpha = 1.0f}, fade);
        tints_[i] = colortransition::colorTransition(dots_[i], kWhite, color_, lightUpTime);
        return;
    }
    // A tint takes 300 ms, so those of dots 17 to 20 are still running here; left alone they would
    // paint over the highlight.
    for (auto& tint : tints_) transitions.cancel(tint);
    for (const auto& dot : dots_) colortransition::setTint(*dot, highlightColor_);
    if (caption_) colortransition::setTint(*caption_, highlightColor_);
    if (onFull_) onFull_();
    // Not kept in timer_: once the gate is full, lifting the finger no longer stops completion.
    rt().timers().after(completionDelay, [this] {
        stop();
        if (onComplete_) onComplete_();
    });
}

void Hold3Seconds::stop() {
    auto& transitions = rt().transitions();
    for (size_t i = 0; i < dots_.size(); ++i) {
        // Cancelled before the reset below, or a running fade would brighten the dot again.
        transitions.cancel(fades_[i]);
        transitions.cancel(tints_[i]);
        dots_[i]->alpha = kDimAlpha;
        colortransition::setTint(*dots_[i], kWhite);
    }
    rt().timers().cancel(timer_);
    timer_.reset();
}

}  // namespace game
