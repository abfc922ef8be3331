#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace Quillora {

/// The testers' A/B screen ("ABTestCanvas"): every test of the settings with its current group, one
/// button per group (0 = outside the test) that overrides it, a reset button that clears the override,
/// and a button that deletes every stored preference and save file, which asks for a second tap first.
class ABTestPanel : public engine::Component {
public:
    struct Row {
        std::string testName;
        engine::Ref<engine::Text> label;
        /// Index = group number.
        std::vector<engine::Ref<engine::Button>> groupButtons;
        engine::Ref<engine::Button> resetButton;
    };

    std::vector<Row> rows;
    engine::Ref<engine::Button> deleteAllButton;
    engine::Ref<engine::Button> closeButton;

    /// Builds the screen from Analytics::GetABTests() unless it is open; returns the open one.
    static ABTestPanel& Show(engine::World& world);
    /// Closes the open screen (none: nothing happens).
    static void Hide();
    /// The open screen, or null.
    static ABTestPanel* Current();

    void OverrideGroup(int row, int group);
    void ClearOverride(int row);
    /// The first tap asks for confirmation; the second deletes everything (Common::TryDeleteAllSave).
    void DeleteAllClicked();
    bool deleteArmed() const { return _deleteArmed; }
    /// Shows each test's current group.
    void Refresh();

    void Awake() override;
    void OnDestroy() override;

private:
    void Disarm();
    void SetDeleteLabel(const char* text);

    bool _deleteArmed = false;
};

/// The forms Analytics forwards its testers' screen operations to.
void ShowABTestPanel(engine::World& world);
void HideABTestPanel();

}  // namespace Quillora
