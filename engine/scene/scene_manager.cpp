/*
 * Builds scenes on first use, keeps them by name and moves between them. gotoScene and showOverlay
 * find or build a scene through ensure, call its will handler at once and leave the did handler to
 * a callback that runs when the effect ends, or straight away without one. animate only queues an
 * effect; update moves the views and runs the callbacks. A removed scene waits in dying_ until
 * update frees it. Handlers run under context_.guard, apart from the destroy calls in the
 * destructor.
 */
#include "engine/scene/scene_manager.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/anim/ease.h"
#include "engine/audio/audio.h"
#include "engine/core/console.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace pk {

SceneManager::SceneManager(SceneContext context) : context_(std::move(context)) {
    layer_ = std::make_shared<Group>();
    layer_->name = "scenes";
    scenesGroup_ = newGroup(layer_.get());
    overlayGroup_ = newGroup(layer_.get());
}

SceneManager::~SceneManager() {
    for (auto& [name, s] : scenes_) s->destroy();
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

Scene* SceneManager::scene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

Scene* SceneManager::ensure(const std::string& name, const nlohmann::json& params, Group& parent) {
    // A live scene is returned as it is: params and parent count only when it is built.
    if (Scene* s = scene(name)) return s;
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        context_.console.log("no scene named " + name);
        return nullptr;
    }
    const Uint64 started = SDL_GetPerformanceCounter();
    std::unique_ptr<Scene> s = it->second();
    s->name_ = name;
    s->view_ = std::make_shared<Group>();
    s->view_->name = name;
    s->view_->anchorX = s->view_->anchorY = 0;
    parent.insert(s->view_);
    Scene* raw = s.get();
    // Stored before create() runs, so that the handler can find its own scene by name. Should
    // create() remove the scene, raw stays valid, since removeScene parks the object in dying_.
    scenes_[name] = std::move(s);
    context_.guard([&] { raw->create(params); });
    context_.textures.dropPrefetched();
    context_.audio.dropPrefetched();
    buildTimes_[name].push_back(static_cast<double>(SDL_GetPerformanceCounter() - started) * 1000.0 /
                                static_cast<double>(SDL_GetPerformanceFrequency()));
    return raw;
}

float SceneManager::slideDistance() const {
    const Letterbox& box = context_.screen.letterbox();
    // Pixels over scale gives content units across the whole screen, letterbox bars included: 1920
    // pixels at scale 2 make 960.
    return box.pixelWidth / box.scale;
}

void SceneManager::animate(const std::shared_ptr<Group>& view, double delay, double duration, float fromX, float toX,
                           float fromAlpha, float toAlpha, std::function<void()> onDone) {
    // Times count from the last update. The view is not touched before an update at or after the
    // start, so callers set the first pose themselves.
    effects_.push_back({view, now_ + delay, duration, fromX, toX, fromAlpha, toAlpha, std::move(onDone)});
}

void SceneManager::gotoScene(const std::string& name, const SceneOptions& options) {
    if (name == current_ && scene(name)) return;
    // Only a scene that is not built yet is asked about. On false nothing has changed so far, and
    // the retry repeats the call with its own copies of name and options.
    if (readiness_ && !scene(name) && !readiness_(name, [this, name, options] { gotoScene(name, options); })) return;
    Scene* next = ensure(name, options.params, *scenesGroup_);
    if (!next) return;
    Scene* prev = scene(current_);
    const std::string prevName = current_;
    // Set before the handlers run, so that they already see the new current name.
    current_ = name;
    auto nextView = next->viewPtr();
    nextView->toFront();
    nextView->visible = true;
    context_.guard([&] { next->show(ScenePhase::will, options.params); });
    if (prev) context_.guard([&] { prev->hide(ScenePhase::will); });

    const nlohmann::json params = options.params;
    // Both callbacks look their scene up by name when they run: it may be removed while the effect
    // is under way, and a kept pointer would dangle.
    auto finishPrev = [this, prevName] {
        if (Scene* p = scene(prevName)) {
            p->view().visible = false;
            p->view().x = 0;
            p->view().alpha = 1;
            if (prevName != current_) context_.guard([&] { p->hide(ScenePhase::did); });
        }
    };
    auto finishNext = [this, name, params] {
        if (Scene* n = scene(name)) context_.guard([&] { n->show(ScenePhase::did, params); });
    };

    const double t = std::max(0.0, options.time);
    const float d = slideDistance();
    auto prevView = prev ? prev->viewPtr() : nullptr;
    switch (options.effect == SceneEffect::none || t <= 0 ? SceneEffect::none : options.effect) {
        case SceneEffect::none:
            nextView->x = 0, nextView->alpha = 1;
            finishPrev();
            finishNext();
            return;
        case SceneEffect::slideLeft:
        case SceneEffect::slideRight: {
            const float dir = options.effect == SceneEffect::slideLeft ? -1.0f : 1.0f;
            // slideLeft gives dir -1: with d 960 the new view starts at 960 and moves to 0 while
            // the old one goes from 0 to -960. The old view is queued first, so its did hide comes
            // before the new scene's did show.
            nextView->x = -dir * d;
            if (prevView) animate(prevView, 0, t, 0, dir * d, 1, 1, finishPrev);
            animate(nextView, 0, t, -dir * d, 0, 1, 1, [finishPrev, finishNext, prevView] {
                if (!prevView) finishPrev();
                finishNext();
            });
            return;
        }
        case SceneEffect::fade:
            nextView->x = 0;
            nextView->alpha = 0;
            // One half follows the other: with a time of 500 the old view fades out for 250 ms
            // while the new one waits at alpha 0.
            if (prevView) animate(prevView, 0, t / 2, 0, 0, 1, 0, finishPrev);
            animate(nextView, t / 2, t / 2, 0, 0, 0, 1, [finishPrev, finishNext, prevView] {
                if (!prevView) finishPrev();
                finishNext();
            });
            return;
        case SceneEffect::crossFade:
            nextView->x = 0;
            nextView->alpha = 0;
            if (prevView) animate(prevView, 0, t, 0, 0, 1, 0, finishPrev);
            animate(nextView, 0, t, 0, 0, 0, 1, [finishPrev, finishNext, prevView] {
                if (!prevView) finishPrev();
                finishNext();
            });
            return;
    }
}

void SceneManager::showOverlay(const std::string& name, const SceneOptions& options) {
    if (!overlay_.empty()) hideOverlay();
    Scene* s = ensure(name, options.params, *overlayGroup_);
    if (!s) return;
    overlay_ = name;
    auto view = s->viewPtr();
    view->modal = options.isModal;
    view->visible = true;
    context_.guard([&] { s->show(ScenePhase::will, options.params); });
    const nlohmann::json params = options.params;
    auto done = [this, name, params] {
        if (Scene* o = scene(name)) context_.guard([&] { o->show(ScenePhase::did, params); });
    };
    if (options.effect == SceneEffect::none || options.time <= 0) {
        view->alpha = 1;
        done();
        return;
    }
    view->alpha = 0;
    animate(view, 0, options.time, 0, 0, 0, 1, done);
}

void SceneManager::hideOverlay(SceneEffect effect, double time) {
    Scene* s = scene(overlay_);
    if (!s) {
        overlay_.clear();
        return;
    }
    const std::string name = overlay_;
    // Cleared before the handler runs, so a hideOverlay called from inside it finds nothing to
    // hide and returns.
    overlay_.clear();
    context_.guard([&] { s->hide(ScenePhase::will); });
    auto view = s->viewPtr();
    view->modal = false;  // touches reach the scene again at once
    auto done = [this, name] {
        if (Scene* o = scene(name)) context_.guard([&] { o->hide(ScenePhase::did); });
        removeScene(name);
    };
    if (effect == SceneEffect::none || time <= 0) {
        done();
        return;
    }
    animate(view, 0, time, 0, 0, view->alpha, 0, done);
}

void SceneManager::removeScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    std::unique_ptr<Scene> s = std::move(it->second);
    // Taken out of the map before destroy() runs, so a second removal from inside it does nothing.
    // The object lives on in dying_, as this call may come from one of its own handlers.
    scenes_.erase(it);
    if (current_ == name) current_.clear();
    if (overlay_ == name) overlay_.clear();
    Scene* raw = s.get();
    context_.guard([&] { raw->destroy(); });
    raw->view().removeSelf();
    dying_.push_back(std::move(s));
}

void SceneManager::resized() {
    for (auto& entry : scenes_) {
        auto& scene = entry.second;  // a lambda may not capture a structured binding before C++20's fix
        context_.guard([&] { scene->resize(); });
    }
}

void SceneManager::update(double nowMs) {
    now_ = nowMs;
    for (size_t i = 0; i < effects_.size(); ++i) {
        Effect& e = effects_[i];
        if (nowMs < e.start) continue;
        const double p = e.duration > 0 ? std::min(1.0, (nowMs - e.start) / e.duration) : 1.0;
        // Half way through a slide from 960 to 0, outQuad gives 0.75 and x is 240.
        const float k = ease(Ease::outQuad, static_cast<float>(p));
        if (e.view) {
            e.view->x = e.fromX + (e.toX - e.fromX) * k;
            e.view->alpha = e.fromAlpha + (e.toAlpha - e.fromAlpha) * k;
        }
        if (p >= 1) {
            // The callback is moved out and the entry erased before the call, because it may queue
            // effects, and a push_back can move the vector's storage and leave e dangling. At
            // index 0, --i wraps round and the loop's ++i brings it back to 0.
            auto done = std::move(e.onDone);
            effects_.erase(effects_.begin() + static_cast<long>(i));
            --i;
            if (done) done();
        }
    }
    // Removed scenes are deleted here, outside their own handlers; the pictures only they showed
    // are freed with them, so a tour of every scene holds no more than one song's pictures.
    if (dying_.empty()) return;
    dying_.clear();
    context_.textures.releaseUnused();
    // Hand the freed memory back to the system (a song's pictures and sounds are tens of MB), so
    // that a tour's peak is one song's, not the sum of what the heap kept.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace pk
