#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/LifetimeScope.h"
#include "engine/input/Input.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "src/core/UISignals.h"
#include "src/ui/BasePanel.h"
#include "src/ui/GameUiTypes.h"
#include "src/ui/UIManager.h"
#include "src/ui/UIRoot.h"

namespace uipanels {

/// Collects the trace lines of one kind.
struct TraceLines : engine::TraceObserver {
    std::string kind;
    std::vector<std::string> lines;
    explicit TraceLines(std::string k) : kind(std::move(k)) { engine::Trace::AddObserver(this); }
    ~TraceLines() override { engine::Trace::RemoveObserver(this); }
    void OnTrace(std::string_view k, std::string_view line) override {
        if (k == kind) lines.emplace_back(line);
    }
};

/// A 1000 x 2000 screen, a UI root with its 22 layers built in code, a panel manager whose templates come
/// from prefab texts, and a container holding the bus, the root and the manager.
struct PanelFixture : ::testing::Test {
    // Before the world: the panels' OnDestroy still reaches the bus when the world goes.
    Signals::UISignals uiSignals;
    engine::World world;
    UI::UIRoot* root = nullptr;
    UI::UIManager* manager = nullptr;
    std::unique_ptr<engine::di::Container> container;
    std::vector<UI::UIManager::PanelMap> templates;

    PanelFixture() {
        engine::RegisterUITypes(engine::TypeRegistry::Global());
        UI::RegisterGameUiTypes(engine::TypeRegistry::Global());
        UI::BasePanel::ClearPanelTable();
        world.GetSystem<engine::Input>().screen().SetResolution(1000, 2000, 320);
        auto& canvas = world.CreateGameObject("UIRoot");
        canvas.AddComponent<engine::Canvas>();
        root = &canvas.AddComponent<UI::UIRoot>();
        for (int i = 0; i < UI::kLayerCount; ++i) {
            auto& layer = world.CreateGameObject("Layer" + std::to_string(i), &canvas.transform());
            auto& rect = layer.AddComponent<engine::RectTransform>();
            rect.SetAnchors({0, 0}, {1, 1});
            rect.SetSizeDelta({0, 0});
            root->layers.emplace_back(&rect);
        }
    }

    /// Adds a template for the key: a stretched panel object with the given component entries.
    void AddTemplate(UI::PanelKey key, const std::string& components) {
        auto load = engine::Assets::LoadPrefabText(R"({"name": ")" + std::string(UI::PanelKeyName(key)) +
                                                       R"(", "components": [{"type": "RectTransform",
                "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, )" +
                                                       components + "]}",
                                                   std::string(UI::PanelKeyName(key)) + ".json");
        ASSERT_TRUE(load.ok()) << load.errors.front().Text();
        templates.push_back({key, load.value});
    }
    void AddPlainTemplate(UI::PanelKey key, bool autoInvoke = false) {
        AddTemplate(key, R"({"type": "PlainPanel", "panelKey": ")" + std::string(UI::PanelKeyName(key)) +
                             R"(", "autoInvokeVisibilityEvents": )" + (autoInvoke ? "true" : "false") + "}");
    }

    /// Makes the manager with the templates, builds the container and injects the manager.
    void Wire() {
        // The manager reads its list when it wakes, as one made from its template does.
        auto& go = world.CreateGameObject("UIManager");
        go.SetActive(false);
        manager = &go.AddComponent<UI::UIManager>();
        manager->pfPanels = templates;
        go.SetActive(true);
        engine::di::ContainerBuilder builder;
        builder.RegisterInstance(uiSignals);
        builder.RegisterInstance(*root);
        builder.RegisterInstance(*manager);
        container = builder.Build();
        engine::di::InjectTree(manager->gameObject(), *container);
    }

    void Frame(float seconds = 1.f / 60) { world.RunFrame(seconds); }
};

}  // namespace uipanels
