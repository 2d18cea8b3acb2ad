/*
 * Makes the baby cry for a number of wails and then calms it. run swaps in the crying face, starts
 * a loop of falling tears and pulses the mouth; the end of the pulses stops the tears and, 500 ms
 * later, brings the calm face back. Each call takes a new number from run_, so callbacks left from
 * an earlier call see the mismatch and do nothing.
 */
#include "game/song1/baby.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

namespace {
constexpr pk::Point kTearSpot{36, 28};
}

void Baby::build(pk::Group* m) {
    eyes_ = busImage(m, "baby-eyes", 30, 21);
    eyesCry_ = busImage(m, "baby-eyes-cry", 30, 21);
    eyesCry_->visible = false;
    mouth_ = busImage(m, "baby-mouth", 30, 32);
    mouthCry_ = busImage(m, "baby-mouth-cry", 30, 32);
    mouthCry_->visible = false;
    tears_ = busImage(m, "baby-tears", kTearSpot.x, kTearSpot.y);
    tears_->alpha = 0;
}

void Baby::run(int wails) {
    const int run = ++run_;
    // A new call can interrupt a pulse, so the mouth is put back to its normal size first.
    rt().transitions().cancelTarget(mouthCry_.get());
    mouthCry_->setScale(1);
    eyes_->visible = mouth_->visible = false;
    eyesCry_->visible = mouthCry_->visible = true;
    playEffect("baby");

    tearLoop_ = true;
    const auto tear = std::make_shared<std::function<void()>>();
    *tear = [this, run, weak = std::weak_ptr<std::function<void()>>(tear)] {
        if (run != run_ || !tearLoop_) return;
        rt().transitions().cancelTarget(tears_.get());
        tears_->setPosition(kTearSpot.x, kTearSpot.y);
        tears_->alpha = 1;
        pk::TweenProps slide = moved({kTearSpot.x - 10, kTearSpot.y + 20});
        slide.alpha = 0;
        // The function holds itself only weakly, since a strong pointer would be a cycle that is
        // never freed. The completion callback of wails_ keeps it alive.
        to(tears_, slide, then(timed(1000, pk::Ease::inQuad, 200), [weak] {
               if (auto next = weak.lock()) (*next)();
           }));
    };
    (*tear)();

    // A wail is three pulses of the crying mouth; 150 ms before each wail.
    Steps steps;
    // One wail lasts 150 + 3 * 240 = 870 ms.
    for (int w = 0; w < wails; ++w)
        for (int p = 0; p < 3; ++p) {
            steps.push_back({{{mouthCry_, scaled(1.2f), 120, pk::Ease::linear, p == 0 ? 150.0 : 0.0}}});
            steps.push_back({{{mouthCry_, scaled(1), 120}}});
        }
    wails_.run(std::move(steps), [this, run, tear] {
        tearLoop_ = false;
        after(500, [this, run] {
            if (run != run_) return;
            eyes_->visible = mouth_->visible = true;
            eyesCry_->visible = mouthCry_->visible = false;
        });
    });
}

}  // namespace game::song1
