/*
 * Tests how UIManager spawns panels from templates, finds them by key and clears them. Templates
 * are added first, then Wire creates the manager and injects it, and after that SpawnPanel puts a
 * panel under the layer of its key. Clearing makes the manager forget the key at once, while the
 * object itself goes in the next frame. The tests therefore check the manager's answer directly
 * and run a frame before looking at the layers or the reports made on disabling.
 */
#include "src/ui/UIManager.h"

#include "engine/ui/Button.h"
#include "src/ui/PlainPanel.h"
#include "tests/src/ui/PanelFixture.h"
#include "tests/support/LogCapture.h"

using namespace uipanels;
using UI::PanelKey;

namespace {

/// Records whether its bus was known when it woke and enabled (a spawned panel is injected first).
struct WakeProbe : UI::BasePanel {
    PRIMAL_COMPONENT(WakeProbe);
    static void Describe(engine::Fields& f) { BasePanel::Describe(f); }
    bool injectedAtAwake = false;
    bool injectedAtEnable = false;
    void Awake() override { injectedAtAwake = uiSignals() != nullptr; }
    // The base call must stay: it is what reports the panel as open when
    // autoInvokeVisibilityEvents is set.
    void OnEnable() override {
        injectedAtEnable = uiSignals() != nullptr;
        BasePanel::OnEnable();
    }
};

struct UIManagerTest : PanelFixture {
    // Registered by type so that a prefab text can name "WakeProbe" as a component.
    UIManagerTest() { engine::TypeRegistry::Global().Add<WakeProbe>(); }
};

TEST_F(UIManagerTest, SpawningTwiceMakesOnePanelOnItsLayerAndClearingAnAbsentKeyDoesNothing) {
    // Both templates go in before Wire, because one added later would not be in the list the
    // manager has read.
    AddPlainTemplate(PanelKey::PAUSE_PANEL);
    AddPlainTemplate(PanelKey::TAP_TO_PLAY_PANEL);
    Wire();
    // Starts collecting here, so the counts below cover just the calls made in this test body.
    TraceLines trace("panel");

    engine::GameObject* first = manager->SpawnPanel(PanelKey::PAUSE_PANEL);
    ASSERT_NE(first, nullptr);
    // A repeated spawn hands back the existing object, which is why the layer still has one child.
    EXPECT_EQ(manager->SpawnPanel(PanelKey::PAUSE_PANEL), first);
    EXPECT_EQ(root->layers[15]->gameObject().children().size(), 1u) << "PAUSE_PANEL draws on layer 15";
    EXPECT_EQ(&first->transform().parent()->gameObject(), &root->layers[15]->gameObject());
    EXPECT_EQ(manager->GetPanelByKey(PanelKey::PAUSE_PANEL), first);
    EXPECT_TRUE(manager->IsPanelPresent(PanelKey::PAUSE_PANEL));

    manager->ClearPanel(PanelKey::TAP_TO_PLAY_PANEL);  // never spawned
    manager->ClearPanel(PanelKey::FAIL_PANEL);         // not even listed
    EXPECT_TRUE(manager->IsPanelPresent(PanelKey::PAUSE_PANEL));
    ASSERT_EQ(trace.lines.size(), 1u) << "one spawn, and nothing for the repeated spawn or the absent clears";
    EXPECT_NE(trace.lines[0].find(R"("kind":"panel","action":"spawn","name":"PAUSE_PANEL")"),
              std::string::npos)
        << trace.lines[0];

    manager->ClearPanel(PanelKey::PAUSE_PANEL);
    // True before any frame has run: the key is released first and the object follows.
    EXPECT_FALSE(manager->IsPanelPresent(PanelKey::PAUSE_PANEL));
    EXPECT_EQ(manager->GetPanelByKey(PanelKey::PAUSE_PANEL), nullptr);
    Frame();
    EXPECT_TRUE(root->layers[15]->gameObject().children().empty()) << "the object is destroyed";
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_NE(trace.lines[1].find(R"("action":"clear","name":"PAUSE_PANEL")"), std::string::npos);
}

TEST_F(UIManagerTest, ClearAllPanelsDestroysEveryPanelAndForgetsEveryKey) {
    const PanelKey keys[] = {PanelKey::AMMO_PANEL, PanelKey::MISSION_PANEL, PanelKey::CHARM_PANEL,
                             PanelKey::CONCENT_POPUP};
    for (PanelKey key : keys) AddPlainTemplate(key);
    Wire();
    for (PanelKey key : keys) ASSERT_NE(manager->SpawnPanel(key), nullptr);
    // A panel destroyed behind the manager's back is just forgotten.
    engine::Destroy(*manager->GetPanelByKey(PanelKey::CHARM_PANEL));
    Frame();
    manager->ClearAllPanels();
    Frame();
    // Goes through all keys, not just the four spawned, and the next loop looks for leftover
    // objects on the layers.
    for (PanelKey key : UI::AllPanelKeys())
        EXPECT_FALSE(manager->IsPanelPresent(key)) << UI::PanelKeyName(key);
    for (const auto& layer : root->layers) EXPECT_TRUE(layer->gameObject().children().empty());
}

TEST_F(UIManagerTest, ASpawnedPanelIsInjectedBeforeItWakesSoItsOpenReportReachesTheBus) {
    // With autoInvokeVisibilityEvents on, the panel reports itself open while it is being enabled.
    // If the bus came later, that report would have nowhere to go.
    AddTemplate(PanelKey::SETTINGS_PANEL,
                R"({"type": "WakeProbe", "panelKey": "SETTINGS_PANEL", "autoInvokeVisibilityEvents": true})");
    Wire();
    std::vector<PanelKey> opened;
    struct Listener {
        std::vector<PanelKey>* out;
        void On(PanelKey k) { out->push_back(k); }
    } listener{&opened};
    uiSignals.OnPanelOpened.Add(&listener, &Listener::On);

    engine::GameObject* panel = manager->SpawnPanel(PanelKey::SETTINGS_PANEL);
    ASSERT_NE(panel, nullptr);
    auto* probe = panel->GetComponent<WakeProbe>();
    EXPECT_TRUE(probe->injectedAtAwake);
    EXPECT_TRUE(probe->injectedAtEnable);
    // Exactly one report, made during SpawnPanel itself, as no frame has run yet.
    EXPECT_EQ(opened, std::vector<PanelKey>{PanelKey::SETTINGS_PANEL});
    EXPECT_TRUE(probe->isPanelActive());

    manager->ClearPanel(PanelKey::SETTINGS_PANEL);
    Frame();
    EXPECT_FALSE(UI::BasePanel::IsOpen(PanelKey::SETTINGS_PANEL)) << "its disable reported it closed";
    // The listener is a local and dies at the end of this body, while the bus belongs to the
    // fixture and lives on.
    uiSignals.OnPanelOpened.RemoveAll(&listener);
}

TEST_F(UIManagerTest, KeysWithoutALayerOrTemplateAreRefusedWithAnError) {
    AddPlainTemplate(PanelKey::TUTORIAL_PANEL);  // listed, but the key has no layer
    Wire();
    // Set up before the spawns so that it catches the errors they log.
    testsupport::LogCapture log;
    EXPECT_EQ(manager->SpawnPanel(PanelKey::TUTORIAL_PANEL), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TUTORIAL_PANEL has no layer"));
    // Refused for the other reason: no template was added for this key. The failed spawn must also
    // leave no entry behind.
    EXPECT_EQ(manager->SpawnPanel(PanelKey::FAIL_PANEL), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no template is listed for FAIL_PANEL"));
    EXPECT_FALSE(manager->IsPanelPresent(PanelKey::FAIL_PANEL));
}

TEST_F(UIManagerTest, AClickOnAPlainPanelsCloseButtonClearsItsKey) {
    // "@Close:Button" ties closeButton to the Button on the child named Close. With anchors and
    // pivot at (1, 1) and a size of 100, that child covers x 900 to 1000 and y 1900 to 2000.
    auto load = engine::Assets::LoadPrefabText(R"({
      "name": "Settings",
      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "PlainPanel", "panelKey": "SETTINGS_PANEL", "closeButton": "@Close:Button"}],
      "children": [{"name": "Close", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Button"}]}]
    })",
                                               "settings.json");
    ASSERT_TRUE(load.ok()) << load.errors.front().Text();
    templates.push_back({PanelKey::SETTINGS_PANEL, load.value});
    Wire();
    ASSERT_NE(manager->SpawnPanel(PanelKey::SETTINGS_PANEL), nullptr);
    auto& input = world.GetSystem<engine::Input>();
    Frame();
    // (950, 1950) is the middle of the button. Press and release get a frame each, so the input is
    // handled as two steps of one click.
    input.InjectPointerDown(1, {950, 1950});  // the top-right corner, where the button is
    Frame();
    input.InjectPointerUp(1, {950, 1950});
    Frame();
    EXPECT_FALSE(manager->IsPanelPresent(PanelKey::SETTINGS_PANEL));
}

TEST_F(UIManagerTest, ForcingTheLayersOffHidesEveryPanelWithoutDestroyingIt) {
    AddPlainTemplate(PanelKey::AMMO_PANEL);
    Wire();
    engine::GameObject* ammo = manager->SpawnPanel(PanelKey::AMMO_PANEL);
    manager->ForceAllLayersDisable();
    // The panel is off through its layer, not through a change the manager made to its entry, so
    // the key remains present and enabling the layers brings the same object back.
    EXPECT_FALSE(ammo->activeInHierarchy());
    EXPECT_TRUE(manager->IsPanelPresent(PanelKey::AMMO_PANEL));
    manager->ForceAllLayersEnable();
    EXPECT_TRUE(ammo->activeInHierarchy());
}

}  // namespace
