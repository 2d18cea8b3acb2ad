#pragma once
// A scene that writes each event it hears into a shared log, and can remove itself once hidden.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.h"

namespace scene_test {

inline std::vector<std::string> gLog;

class LoggingScene : public pk::Scene {
public:
    // With a manager, the scene removes itself from it once hidden.
    explicit LoggingScene(std::string tag, pk::SceneManager* removeWhenHidden = nullptr)
        : tag_(std::move(tag)), removeWhenHidden_(removeWhenHidden) {}
    void create(const nlohmann::json& p) override { gLog.push_back(tag_ + ":create" + (p.is_null() ? "" : p.dump())); }
    void show(pk::ScenePhase phase, const nlohmann::json&) override { gLog.push_back(tag_ + (phase == pk::ScenePhase::will ? ":show-will" : ":show-did")); }
    void hide(pk::ScenePhase phase) override {
        gLog.push_back(tag_ + (phase == pk::ScenePhase::will ? ":hide-will" : ":hide-did"));
        if (phase == pk::ScenePhase::did && removeWhenHidden_) removeWhenHidden_->removeScene(tag_);
    }
    void destroy() override { gLog.push_back(tag_ + ":destroy"); }

private:
    std::string tag_;
    pk::SceneManager* removeWhenHidden_;
};

}  // namespace scene_test
