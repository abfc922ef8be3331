#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace testsupport {

/// Writes "<label>.<Hook>" for every lifecycle call; optional actions run inside Update.
struct Recorder : engine::Component {
    std::vector<std::string>* log = nullptr;
    std::string label;
    std::function<void(Recorder&)> onUpdate;

    void Say(const char* hook) {
        if (log) log->push_back(label + "." + hook);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override {
        Say("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

inline Recorder& AddRecorder(engine::GameObject& go, std::vector<std::string>& log, std::string label) {
    // Awake runs inside AddComponent, before the fields are set; record through a batch instead.
    go.world().BeginAwakeBatch();
    auto& r = go.AddComponent<Recorder>();
    r.log = &log;
    r.label = std::move(label);
    go.world().EndAwakeBatch();
    return r;
}

}  // namespace testsupport
