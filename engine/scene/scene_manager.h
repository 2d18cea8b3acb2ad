#pragma once
// Scenes: build, show (will/did), hide (will/did), destroy; going from one to another with no
// effect, a slide or a fade; a modal overlay over the current scene; removal.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/display_object.h"

namespace pk {

class Audio;
class Console;
class Renderer;
class TextureCache;

// What the scene manager reaches outside itself: the console, the pictures and sounds it frees
// between scenes, the screen it slides across, and the error policy every scene handler runs under.
struct SceneContext {
    Console& console;
    TextureCache& textures;
    Audio& audio;
    const Renderer& screen;
    std::function<void(const std::function<void()>& handler)> guard;
};

enum class ScenePhase { will, did };
enum class SceneEffect { none, slideLeft, slideRight, fade, crossFade };

class Scene {
public:
    virtual ~Scene() = default;
    // The manager calls these; the view exists before create().
    virtual void create(const nlohmann::json& params) {}
    virtual void show(ScenePhase phase, const nlohmann::json& params) {}
    virtual void hide(ScenePhase phase) {}
    virtual void destroy() {}
    // The screen changed size (window, full screen, a turned phone, a browser's bars): lay the
    // view out again for the new visible area.
    virtual void resize() {}

    Group& view() { return *view_; }
    const std::shared_ptr<Group>& viewPtr() const { return view_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::shared_ptr<Group> view_;
    std::string name_;
};

struct SceneOptions {
    SceneEffect effect = SceneEffect::none;
    double time = 500;
    nlohmann::json params;
    bool isModal = true;  // overlays only
};

class SceneManager {
public:
    explicit SceneManager(SceneContext context);
    ~SceneManager();

    using Factory = std::function<std::unique_ptr<Scene>()>;
    void registerScene(const std::string& name, Factory factory);
    bool knows(const std::string& name) const { return factories_.count(name) > 0; }

    void gotoScene(const std::string& name, const SceneOptions& options = {});
    // Whether what a scene needs is at hand (a browser fetches each scene's resources when it is
    // first wanted). While it is not, gotoScene keeps the screen as it is and leaves `retry` to
    // be called once they have come. Without one every scene is ready.
    using Readiness = std::function<bool(const std::string& name, std::function<void()> retry)>;
    void setReadiness(Readiness readiness) { readiness_ = std::move(readiness); }
    void showOverlay(const std::string& name, const SceneOptions& options = {});
    void hideOverlay(SceneEffect effect = SceneEffect::none, double time = 0);
    // Destroys the scene and its view (deferred while one of its own handlers runs).
    void removeScene(const std::string& name);

    std::string currentName() const { return current_; }
    std::string overlayName() const { return overlay_; }
    Scene* scene(const std::string& name) const;
    Scene* currentScene() const { return scene(current_); }
    bool transitioning() const { return !effects_.empty(); }
    // The group that holds scene views and the overlay; objects outside it draw above scenes.
    const std::shared_ptr<Group>& viewLayer() const { return layer_; }

    // Wall-clock milliseconds each build took (factory plus create), by scene, in order.
    const std::map<std::string, std::vector<double>>& buildTimes() const { return buildTimes_; }

    // Tells every live scene, on screen or not, that the screen changed size.
    void resized();

    // Steps running effects and finishes removals; called once per frame by the runtime.
    void update(double nowMs);

private:
    struct Effect {
        std::shared_ptr<Group> view;
        double start, duration;
        float fromX, toX, fromAlpha, toAlpha;
        std::function<void()> onDone;
        bool begun = false;
    };

    Scene* ensure(const std::string& name, const nlohmann::json& params, Group& parent);
    void animate(const std::shared_ptr<Group>& view, double delay, double duration, float fromX, float toX,
                 float fromAlpha, float toAlpha, std::function<void()> onDone);
    float slideDistance() const;

    SceneContext context_;
    std::shared_ptr<Group> layer_, scenesGroup_, overlayGroup_;
    std::map<std::string, Factory> factories_;
    Readiness readiness_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> dying_;
    std::vector<Effect> effects_;
    std::map<std::string, std::vector<double>> buildTimes_;
    std::string current_, overlay_;
    double now_ = 0;
};

}  // namespace pk
