/*
 * Three data tables drive one tree class. A tap outside a running shake counts up, shakes the top
 * and drops that count's pieces by relative moves. When the shake ends, a timer is restarted, and
 * once it fires the pieces return to the places recorded at build time and the count starts over.
 */
#include "game/song1/tree.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

namespace {

// What falls at a shake: a leaf or a fruit by its number, its move in the disc's frame, time,
// turn and ease.
struct Fall {
    enum What { leaf, fruit } what;
    int number;
    // Not turned with the tree: falling is towards the disc's centre, so mostly +y for the tree at
    // 0 degrees but mostly -x for the one at 70.
    float dx, dy;
    double ms;
    float turn;
    pk::Ease ease;
};
using Falls = std::vector<Fall>;
constexpr pk::Ease kLin = pk::Ease::linear, kIn = pk::Ease::inQuad;
constexpr Fall::What L = Fall::leaf, F = Fall::fruit;

// Leaves and fruits around a tree top, in the tree's upright frame.
constexpr pk::Point kLeafPlaces[6] = {{-95, -30}, {-45, -95}, {35, -100}, {100, -35}, {-70, 45}, {80, 50}};
constexpr float kLeafAngles[6] = {-20, 15, 40, -35, 60, 10};
constexpr pk::Point kFruitPlaces[5] = {{-60, -20}, {10, -60}, {60, 10}, {-20, 40}, {85, -50}};
constexpr pk::Point kBirdPlace{60, -105};
// 400 ms in total, shorter than most falls, so the next tap can come while pieces are still
// moving.
constexpr double kShakeTimes[6] = {50, 100, 50, 50, 100, 50};

}  // namespace

// `fruits` must cover the highest fruit number in `falls` and stay within the five entries of
// `kFruitPlaces`.
struct TreeKind {
    const char* name;  // the tree top's touch name
    Mark mark;
    float direction, distance;
    int fruits;
    bool bird;
    // Relative moves that must add up to zero, or the top would creep away with each tap; for
    // example 10 - 20 + 10 + 10 - 20 + 10 = 0.
    pk::Point shake[6];
    // A piece appears once across the three lists, so a later shake never moves one that has
    // already fallen.
    Falls falls[3];           // at the first, second and third shake
    const char* sound;        // besides the rustle, on the shakes up to `soundUpTo`
    int soundUpTo;
};

const TreeKind kLeafyTree{
    "tree1", Mark::tree1, 0, 817, 0, false,
    {{10, 0}, {-20, 0}, {10, 0}, {10, 0}, {-20, 0}, {10, 0}},
    {{{L, 1, 33, 375, 1000, 360, kLin}, {L, 3, 39, 270, 800, 0, kLin}, {L, 5, -36, 324, 1200, 0, kLin}},
     {{L, 2, 40, 450, 1000, 200, kLin}, {L, 6, 30, 375, 1000, 0, kLin}},
     {{L, 4, 35, 275, 1000, -100, kLin}}},
    nullptr, 0};

const TreeKind kFruitTree{
    "tree2", Mark::tree2, 70, 745, 5, false,
    {{2, 10}, {-4, -20}, {2, 10}, {2, 10}, {-4, -20}, {2, 10}},
    {{{L, 1, -270, 132, 1000, 360, kLin}, {L, 3, -324, 138, 1200, 0, kLin}, {L, 5, -267, 75, 800, 0, kLin},
      {F, 1, -153, 75, 300, 0, kIn}, {F, 2, -153, 75, 300, 0, kIn}},
     {{F, 4, -297, 120, 500, 0, kIn}, {L, 2, -150, 138, 1200, 0, kLin}, {L, 4, -150, 138, 1000, 0, kLin}},
     {{L, 6, -230, 118, 1200, 0, kLin}, {F, 3, -267, 120, 800, 0, kIn}, {F, 5, -200, 120, 500, 0, kIn}}},
    "fruit", 3};

const TreeKind kBirdTree{
    "tree3", Mark::tree3, 115, 773, 0, true,
    {{-2, 10}, {4, -20}, {-2, 10}, {-2, 10}, {4, -20}, {-2, 10}},
    {{{L, 1, -204, -60, 1000, 360, kLin}, {L, 2, -324, -120, 1200, 0, kLin}},
     {{L, 3, -364, -140, 1500, 0, kLin}, {L, 6, -254, -140, 1000, -180, kLin}},
     {{L, 4, -174, -100, 1000, -40, kLin}, {L, 5, -254, -140, 1000, 300, kLin}}},
    "bird", 1};

void Tree::build(pk::Group* disc, const Tappable& tappable) {
    const float direction = kind_.direction, distance = kind_.distance;
    top_ = rimImage(disc, "tree-top", direction, distance);
    tappable(*top_, kind_.name);
    const auto piece = [&](const std::string& frame, pk::Point offset, float angle) {
        auto image = rimImage(disc, frame, direction, distance, offset.x, offset.y);
        // Replaces the upright rotation with one that includes the piece's own angle: the first
        // leaf of the tree at 70 degrees gets 70 - 20 = 50.
        image->rotation = direction + angle;
        return image;
    };
    for (int i = 0; i < 6; ++i) leaves_.push_back(piece("tree-leaf", kLeafPlaces[i], kLeafAngles[i]));
    for (int i = 0; i < kind_.fruits; ++i) fruits_.push_back(piece("tree-fruit", kFruitPlaces[i], 0));
    if (kind_.bird) bird_ = piece("bird", kBirdPlace, 0);
    // Recorded after placing, in disc coordinates, so `reset` needs no geometry.
    for (const auto& l : leaves_) leafPlaces_.push_back({l->x, l->y}), leafAngles_.push_back(l->rotation);
    for (const auto& f : fruits_) fruitPlaces_.push_back({f->x, f->y});
    if (bird_) birdPlace_ = {bird_->x, bird_->y};
}

void Tree::tap() {
    // The mark is held by the shake alone, not by the falling pieces.
    if (marks_.busy(kind_.mark)) return;
    playEffect("tree");
    ++touchCount_;
    if (kind_.sound && touchCount_ <= kind_.soundUpTo) playEffect(kind_.sound);
    shake();
    drop(touchCount_);
}

void Tree::shake() {
    Steps steps;
    for (int i = 0; i < 6; ++i)
        steps.push_back({{{top_, by(kind_.shake[i].x, kind_.shake[i].y), kShakeTimes[i], pk::Ease::linear, 0, true}}});
    shake_.run(std::move(steps), [this] {
        // Cancelling first makes the 20 s count from the latest shake, with a single reset
        // pending.
        rt().timers().cancel(resetTimer_);
        resetTimer_ = after(20000, [this] { reset(); });
    }, kind_.mark);
}

void Tree::drop(int count) {
    // From the fourth shake on there is nothing left to drop; this also keeps the index within
    // `falls`.
    if (count < 1 || count > 3) return;
    for (const Fall& f : kind_.falls[count - 1]) {
        // Numbers in the tables start at 1, the vectors at 0.
        const auto& item = f.what == Fall::leaf ? leaves_[size_t(f.number - 1)] : fruits_[size_t(f.number - 1)];
        to(item, by(f.dx, f.dy, f.turn), relative(timed(f.ms, f.ease)));
    }
    // Two tweens on separate axes let the eases differ and bend the path: halfway through, the
    // bird has risen 525 of 700 but gone only about 179 of 612 across.
    if (bird_ && count == 1) {
        pk::TweenProps up;
        up.y = -700;
        to(bird_, up, relative(timed(2500, pk::Ease::outQuad)));
        pk::TweenProps across;
        across.x = 612;
        to(bird_, across, relative(timed(2500, pk::Ease::inSine)));
    }
}

void Tree::reset() {
    for (size_t i = 0; i < leaves_.size(); ++i) {
        // A tween still running would pull the piece away from its restored place.
        rt().transitions().cancelTarget(leaves_[i].get());
        leaves_[i]->setPosition(leafPlaces_[i].x, leafPlaces_[i].y);
        leaves_[i]->rotation = leafAngles_[i];
    }
    // Fruits need no rotation restored, as their falls have a turn of 0, which `by` leaves out.
    for (size_t i = 0; i < fruits_.size(); ++i) {
        rt().transitions().cancelTarget(fruits_[i].get());
        fruits_[i]->setPosition(fruitPlaces_[i].x, fruitPlaces_[i].y);
    }
    if (bird_) {
        rt().transitions().cancelTarget(bird_.get());
        bird_->setPosition(birdPlace_.x, birdPlace_.y);
    }
    touchCount_ = 0;
    resetTimer_.reset();
}

}  // namespace game::song1
