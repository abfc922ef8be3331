// The panel templates under content/prefabs/ui: every key the manager can spawn has one, and each
// template carries the key it is listed under.
#include <set>

#include "engine/serial/Assets.h"
#include "src/ui/BasePanel.h"
#include "src/game/Install.h"
#include "src/weapon/PlayerTapHitDetector.h"
#include "tests/src/ui/PanelFixture.h"

using namespace uipanels;
using UI::PanelKey;

namespace {

struct PanelTemplatesTest : PanelFixture {
    // The templates use panel types of every game library.
    PanelTemplatesTest() { Game::RegisterTypes(engine::TypeRegistry::Global()); }
};

TEST_F(PanelTemplatesTest, EverySpawnableKeyHasATemplateThatCarriesThatKey) {
    auto load = engine::Assets::LoadPrefab("ui/UIManager");
    ASSERT_TRUE(load.ok()) << load.errors.front().Text();
    const auto* listed = load.value.Template(world)->GetComponent<UI::UIManager>();
    ASSERT_NE(listed, nullptr);
    std::set<PanelKey> keys;
    for (const auto& entry : listed->pfPanels) {
        SCOPED_TRACE(UI::PanelKeyName(entry.panelKey));
        EXPECT_TRUE(keys.insert(entry.panelKey).second) << "listed twice";
        EXPECT_TRUE(UI::PanelLayer(entry.panelKey).has_value());
        ASSERT_TRUE(entry.pfPanel);
        const auto* panel = entry.pfPanel.Template(world)->GetComponent<UI::BasePanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->panelKey, entry.panelKey);
    }
    for (PanelKey key : UI::AllPanelKeys()) {
        // The mod button panel has a layer but no panel at all: nothing ever spawns it.
        if (!UI::PanelLayer(key) || key == PanelKey::WEAPON_MOD_BUTTON_PANEL) continue;
        EXPECT_TRUE(keys.count(key)) << UI::PanelKeyName(key) << " has no template";
    }
}

TEST_F(PanelTemplatesTest, TheUiRootHasEveryLayerAboveTheTouchSurface) {
    auto load = engine::Assets::LoadPrefab("ui/UIRoot");
    ASSERT_TRUE(load.ok()) << load.errors.front().Text();
    engine::GameObject* copy = load.value.Instantiate(world);
    ASSERT_NE(copy, nullptr);
    const auto* uiRoot = copy->GetComponent<UI::UIRoot>();
    ASSERT_EQ(uiRoot->layers.size(), std::size_t(UI::kLayerCount));
    const auto& children = copy->children();
    ASSERT_NE(children.front()->GetComponent<Weapon::PlayerTapHitDetector>(), nullptr)
        << "the touch surface comes first, under every layer";
    for (int i = 0; i < UI::kLayerCount; ++i) {
        ASSERT_TRUE(uiRoot->layers[std::size_t(i)]);
        EXPECT_EQ(&uiRoot->layers[std::size_t(i)]->gameObject(), children[std::size_t(i) + 1].get()) << i;
    }
}

}  // namespace
