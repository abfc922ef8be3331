/*
 * Shows an overlay listing the A/B tests, with buttons to force a group, undo that, or delete the
 * preferences. Show builds the canvas and fills the panel's rows, Awake binds handlers to the
 * buttons found there, and Refresh fills in labels and colours. After a change the handlers call
 * Refresh, which reads the state back from Analytics instead of keeping a copy. One shared
 * reference tracks the open panel, so a second Show refreshes it rather than building another.
 */
#include "src/sdk/ui/ABTestPanel.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/Common.h"
#include "src/sdk/ui/UIBuilder.h"

namespace Quillora {
namespace {

engine::Ref<ABTestPanel>& Instance() {
    static engine::Ref<ABTestPanel> instance;
    return instance;
}

constexpr glm::vec4 kBackground{0.08f, 0.09f, 0.12f, 0.96f};
constexpr glm::vec4 kRow{0.16f, 0.17f, 0.22f, 1};
constexpr glm::vec4 kGroup{0.25f, 0.45f, 0.85f, 1};
constexpr glm::vec4 kCurrentGroup{0.2f, 0.75f, 0.35f, 1};
constexpr glm::vec4 kReset{0.5f, 0.5f, 0.55f, 1};
constexpr glm::vec4 kDanger{0.8f, 0.2f, 0.2f, 1};

constexpr const char* kDeleteLabel = "Delete all preferences";
constexpr const char* kConfirmLabel = "Tap again to delete all preferences";

// Layout of one test's block: a label line, then lines of group buttons with the reset button last.
constexpr int kButtonsPerLine = 6;
constexpr float kLine = 130;
// Six buttons with gaps of 15 end at 20 + 5 * 165 + 150 = 995 units from the block's left edge.
constexpr float kButtonWidth = 150;

// Rows keep a test's name and look it up again when needed; if two tests share a name, the first
// is returned.
ABTest* FindTest(const std::string& name) {
    for (ABTest& t : Analytics::GetABTests())
        if (t.Name == name) return &t;
    return nullptr;
}

}  // namespace

ABTestPanel* ABTestPanel::Current() {
    ABTestPanel* open = Instance().Get();
    // A panel already marked for destruction counts as closed, so calling Show right after Hide
    // builds a new one instead of returning the dying one.
    return open != nullptr && !open->IsDestroyPending() ? open : nullptr;
}

ABTestPanel& ABTestPanel::Show(engine::World& world) {
    if (ABTestPanel* open = Current()) {
        open->Refresh();
        return *open;
    }
    UIBuilder ui(world);
    world.BeginAwakeBatch();
    engine::Canvas& canvas = ui.Canvas("ABTestCanvas", 2000);
    engine::Transform& root = canvas.transform();
    ui.Image("Background", root, RectLayout::Fill(), kBackground);
    ui.Label("Title", root, RectLayout::Row(40, 100, 40), "A/B tests", 60);

    // The list scrolls between the title and the buttons at the bottom.
    // 20 in from the sides, 320 above the bottom, 160 below the top.
    engine::Image& viewport =
        ui.Image("List", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 80}, {-40, -480}}, glm::vec4{0, 0, 0, 0});
    viewport.gameObject().AddComponent<engine::RectMask2D>();
    engine::RectTransform& content = ui.Rect("Content", viewport.transform(), RectLayout::Row(0, 0));
    auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = false;

    auto& panel = canvas.gameObject().AddComponent<ABTestPanel>();
    float top = 0;
    for (ABTest& test : Analytics::GetABTests()) {
        Row row;
        row.testName = test.Name;
        // A negative count is treated as 0, which still leaves group 0 and the reset button.
        const int groups = test.GroupCount < 0 ? 0 : test.GroupCount;
        // Rounds up to whole lines of six. A GroupCount of 4 gives 6 slots and 11 / 6 = 1 line; 5
        // gives 7 slots and 12 / 6 = 2 lines, so the block is 130 * 3 + 20 = 410 high.
        const int lines = (groups + 1 + 1 + kButtonsPerLine - 1) / kButtonsPerLine;  // groups 0..N and reset
        const float height = kLine * float(1 + lines) + 20;
        engine::Image& block = ui.Image(test.Name, content, RectLayout::Row(top, height), kRow, false);
        row.label = &ui.Label("Label", block.transform(), RectLayout::Row(10, kLine - 20, 20), "", 44,
                              engine::TextAnchor::MiddleLeft);
        for (int slot = 0; slot <= groups + 1; ++slot) {
            // The remainder picks the column and the quotient the line, below the label line. Slot
            // 7 lands at x = 20 + 165 = 185 and y = -260.
            const float x = 20 + float(slot % kButtonsPerLine) * (kButtonWidth + 15);
            const float y = -(kLine * float(1 + slot / kButtonsPerLine));
            const RectLayout at = RectLayout::At({0, 1}, {x, y}, {kButtonWidth, kLine - 20}, {0, 1});
            if (slot <= groups) {
                row.groupButtons.emplace_back(&ui.Button("Group" + std::to_string(slot), block.transform(),
                                                         at, std::to_string(slot), kGroup));
            } else {
                row.resetButton = &ui.Button("Reset", block.transform(), at, "Reset", kReset, 34);
            }
        }
        panel.rows.push_back(std::move(row));
        top += height + 20;
    }
    content.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, top);

    panel.deleteAllButton =
        &ui.Button("DeleteAll", root, RectLayout::At({0.5f, 0}, {0, 170}, {1000, 130}, {0.5f, 0}),
                   kDeleteLabel, kDanger);
    panel.closeButton = &ui.Button("Close", root, RectLayout::At({0.5f, 0}, {0, 30}, {1000, 120}, {0.5f, 0}),
                                   "Close", kReset);
    // Awake binds whatever rows and button references it finds, so they have to be filled in
    // before the batch ends.
    world.EndAwakeBatch();
    Instance() = &panel;
    panel.Refresh();
    return panel;
}

void ABTestPanel::Hide() {
    if (ABTestPanel* open = Current()) engine::Destroy(open->gameObject());
}

void ABTestPanel::Awake() {
    // The handlers capture indices by value, so rows must keep its order once they are bound.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        for (std::size_t g = 0; g < rows[r].groupButtons.size(); ++g)
            if (engine::Button* b = rows[r].groupButtons[g].Get())
                b->onClick.Add(this, [this, row, group = static_cast<int>(g)] { OverrideGroup(row, group); });
        if (engine::Button* b = rows[r].resetButton.Get())
            b->onClick.Add(this, [this, row] { ClearOverride(row); });
    }
    if (engine::Button* b = deleteAllButton.Get()) b->onClick.Add(this, &ABTestPanel::DeleteAllClicked);
    if (engine::Button* b = closeButton.Get()) b->onClick.Add(this, [] { ABTestPanel::Hide(); });
}

void ABTestPanel::OnDestroy() {
    // The shared reference may already point to a newer panel, opened while this one awaited
    // destruction; that one must stay registered.
    if (Instance().Get() == this) Instance().Reset();
}

void ABTestPanel::OverrideGroup(int row, int group) {
    // Touching another control withdraws a pending delete, so the confirming tap has to follow the
    // first without a group change or reset between them.
    Disarm();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    Analytics::OverrideGroupForABTest(rows[static_cast<std::size_t>(row)].testName, group);
    Refresh();
}

void ABTestPanel::ClearOverride(int row) {
    Disarm();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    Analytics::ClearOverrideGroupForABTest(rows[static_cast<std::size_t>(row)].testName);
    Refresh();
}

// The first tap arms the button and changes its label; the second deletes. The closing message
// stays until the button is tapped again, because Disarm does nothing once the flag is cleared.
void ABTestPanel::DeleteAllClicked() {
    if (!_deleteArmed) {
        _deleteArmed = true;
        SetDeleteLabel(kConfirmLabel);
        return;
    }
    _deleteArmed = false;
    Common::TryDeleteAllSave();
    SetDeleteLabel("All preferences deleted");
    Refresh();
}

void ABTestPanel::Disarm() {
    if (!_deleteArmed) return;
    _deleteArmed = false;
    SetDeleteLabel(kDeleteLabel);
}

void ABTestPanel::SetDeleteLabel(const char* text) {
    if (engine::Button* b = deleteAllButton.Get())
        if (engine::Text* label = b->gameObject().GetComponentInChildren<engine::Text>(true))
            label->SetText(text);
}

void ABTestPanel::Refresh() {
    for (Row& row : rows) {
        ABTest* test = FindTest(row.testName);
        // A test that is no longer found gives -1, which matches no button, so the whole row takes
        // the plain colour.
        const int group = test ? test->GroupID() : -1;
        const bool overridden = test && test->CustomGroupID() >= 0;
        if (engine::Text* label = row.label.Get())
            label->SetText(row.testName + ": group " + std::to_string(group) +
                           (overridden ? " (override)" : ""));
        for (std::size_t g = 0; g < row.groupButtons.size(); ++g)
            if (engine::Button* b = row.groupButtons[g].Get())
                if (auto* image = b->GetComponent<engine::Image>())
                    image->color = static_cast<int>(g) == group ? kCurrentGroup : kGroup;
    }
}

void ShowABTestPanel(engine::World& world) {
    ABTestPanel::Show(world);
}

void HideABTestPanel() {
    ABTestPanel::Hide();
}

}  // namespace Quillora
