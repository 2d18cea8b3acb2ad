#include "game/song1/apartment.h"

#include "engine/runtime/runtime.h"
#include "game/globals.h"

namespace game::song1 {

namespace {

// A hop: move, ms, ease. After the three hops the animal goes back to its built place.
struct Hop {
    float dx, dy;
    double ms;
    pk::Ease ease;
};
constexpr Hop kDogHops[3] = {{8, -20, 150, pk::Ease::outQuad}, {-8, 20, 250, pk::Ease::inQuad}, {10, -25, 250, pk::Ease::outQuad}};
constexpr Hop kCatHops[3] = {{8, -25, 150, pk::Ease::outQuad}, {-8, 25, 250, pk::Ease::inQuad}, {10, -30, 250, pk::Ease::outQuad}};

void hop(StepRunner& runner, const std::shared_ptr<pk::Image>& animal, pk::Point place, const Hop* hops, Mark mark,
         double delay) {
    rt().transitions().cancelTarget(animal.get());
    Steps steps;
    for (int i = 0; i < 3; ++i)
        steps.push_back({{{animal, by(hops[i].dx, hops[i].dy), hops[i].ms, hops[i].ease, i == 0 ? delay : 0, true}}});
    steps.push_back({{{animal, moved(place), 350, pk::Ease::inQuad}}});
    runner.run(std::move(steps), nullptr, mark);
}

}  // namespace

void Apartment::build(pk::Group* disc, const Tappable& tappable) {
    cat_ = rimImage(disc, "cat", 15, 800);
    rimImage(disc, "cat-rail", 15, 776);
    dog_ = rimImage(disc, "dog", 15, 660);
    dog_->name = "apartmentDog";
    rimImage(disc, "dog-rail", 15, 636);
    catPlace_ = {cat_->x, cat_->y};
    dogPlace_ = {dog_->x, dog_->y};
    rimCircle(disc, tappable, "apartment", 15, 727, 240);
}

void Apartment::tap() {
    playEffect("dogcat");
    // Each hop is relative; the last step goes to the built place, so taps never make them drift.
    hop(dogHops_, dog_, dogPlace_, kDogHops, Mark::apartmentDog, 0);
    hop(catHops_, cat_, catPlace_, kCatHops, Mark::cat, 100);
}

}  // namespace game::song1
