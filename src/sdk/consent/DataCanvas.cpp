/*
 * Builds the consent screen in code, as one canvas with four pages and a warning banner, and shows
 * a chosen page. Build adds the panel first, then creates each page through Pages and stores its
 * controls in the panel's fields, with Awake held back until the tree is complete. Display reuses
 * a living canvas or builds a new one, then activates the panel before it sets the page.
 */
#include "src/sdk/consent/DataCanvas.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/sdk/consent/DataPermissionPanel.h"
#include "src/sdk/ui/ToggleButton.h"
#include "src/sdk/ui/UIBuilder.h"

namespace Quillora {
namespace {

// Colours are red, green, blue and alpha from 0 to 1. An alpha of 0.7 leaves the game faintly
// visible behind the pages.
constexpr glm::vec4 kDim{0, 0, 0, 0.7f};
constexpr glm::vec4 kCard{0.98f, 0.98f, 1, 1};
constexpr glm::vec4 kInk{0.1f, 0.1f, 0.14f, 1};
constexpr glm::vec4 kPrimary{0.16f, 0.55f, 0.3f, 1};
constexpr glm::vec4 kSecondary{0.55f, 0.57f, 0.62f, 1};
constexpr glm::vec4 kOn{0.2f, 0.75f, 0.35f, 1};
constexpr glm::vec4 kOff{0.7f, 0.7f, 0.72f, 1};
constexpr glm::vec4 kTrack{0.88f, 0.88f, 0.9f, 1};
constexpr glm::vec4 kWarning{0.95f, 0.65f, 0.1f, 1};
constexpr glm::vec4 kClear{0, 0, 0, 0};

/// Builds the pages; every text with the placeholder is collected for the panel.
class Pages {
public:
    // Keeps references only, so the builder and the panel must outlive this object; it is a local
    // of Build.
    Pages(UIBuilder& ui, DataPermissionPanel& panel) : _ui(ui), _panel(panel) {}

    engine::Transform& Card(const std::string& name) {
        engine::Image& card = _ui.Image(name, _panel.transform(), RectLayout::Fill(60), kCard);
        // The order of the Card calls decides the index: Page0 must be created first to be
        // pages[0].
        _panel.pages.emplace_back(&card.gameObject());
        return card.transform();
    }
    engine::Text& Text(engine::Transform& parent, const std::string& name, const RectLayout& layout,
                       const std::string& text, int fontSize,
                       engine::TextAnchor alignment = engine::TextAnchor::UpperLeft) {
        engine::Text& t = _ui.Label(name, parent, layout, text, fontSize, alignment, kInk);
        // The text still holds the placeholder at this point. Texts without it, such as "Data
        // settings", are not collected, and the match is exact, so a differently spelled
        // placeholder would be missed.
        if (text.find("{GameName}") != std::string::npos) _panel.textsWithGameName.emplace_back(&t);
        return t;
    }
    engine::Button* Primary(engine::Transform& card, const std::string& name, const char* label) {
        // Measured from the card's bottom edge, this button covers 210 to 360 and the secondary
        // one 40 to 180, which leaves a gap of 30. Change the offsets and heights of both
        // together.
        return &_ui.Button(name, card, RectLayout::At({0.5f, 0}, {0, 210}, {780, 150}, {0.5f, 0}), label,
                           kPrimary, 48);
    }
    engine::Button* Secondary(engine::Transform& card, const std::string& name, const char* label) {
        return &_ui.Button(name, card, RectLayout::At({0.5f, 0}, {0, 40}, {780, 140}, {0.5f, 0}), label,
                           kSecondary, 42);
    }
    /// A switch at the right end of a header line: a track that flips on a tap, with an "On" and an "Off"
    /// look kept by its ToggleButton.
    engine::Toggle* Switch(engine::Transform& card, const std::string& name, float top) {
        // The offset is negated because it runs down from the card's top edge. Passing the header
        // row's own top, such as 170, puts the switch level with it, as both are 100 high.
        engine::Image& track =
            _ui.Image(name, card, RectLayout::At({1, 1}, {-40, -top}, {220, 100}, {1, 1}), kTrack);
        auto& toggle = track.gameObject().AddComponent<engine::Toggle>();
        auto& look = track.gameObject().AddComponent<ToggleButton>();
        // On the 220 wide track this half covers 102 to 212 and the "Off" half 8 to 118, so they
        // share 16 in the middle.
        engine::Image& on = _ui.Image("On", track.transform(),
                                      RectLayout::At({1, 0.5f}, {-8, 0}, {110, 84}, {1, 0.5f}), kOn, false);
        _ui.Label("Label", on.transform(), RectLayout::Fill(), "ON", 34);
        engine::Image& off = _ui.Image("Off", track.transform(),
                                       RectLayout::At({0, 0.5f}, {8, 0}, {110, 84}, {0, 0.5f}), kOff, false);
        _ui.Label("Label", off.transform(), RectLayout::Fill(), "OFF", 34);
        // Assigned after AddComponent, which works because Build holds Awake back until the batch
        // ends.
        look.onObject = &on.gameObject();
        look.offObject = &off.gameObject();
        return &toggle;
    }
    /// A vertically scrolling window; returns the scroll rect, its content rect in `content`.
    engine::ScrollRect* Scroll(engine::Transform& card, const std::string& name, const RectLayout& layout,
                               engine::RectTransform*& content) {
        engine::Image& viewport = _ui.Image(name, card, layout, kClear);
        viewport.gameObject().AddComponent<engine::RectMask2D>();
        // The content starts with no height, so whoever fills it has to set one. The mask on its
        // parent cuts off whatever lies outside the window.
        content = &_ui.Rect("Content", viewport.transform(), RectLayout::Row(0, 0));
        auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
        scroll.content = content;
        scroll.horizontal = false;
        return &scroll;
    }

private:
    UIBuilder& _ui;
    DataPermissionPanel& _panel;
};

}  // namespace

DataPermissionPanel& DataCanvas::Build(engine::World& world, engine::Ref<ConsentListener> listener) {
    UIBuilder ui(world);
    // Awake must see the finished tree with every field set.
    world.BeginAwakeBatch();
    engine::Canvas& canvas = ui.Canvas("DataCanvas", sortingOrder);
    engine::Transform& root = canvas.transform();

    // The screen: a dim layer that keeps presses off the game, with the pages on it.
    engine::Image& screen = ui.Image("Panel", root, RectLayout::Fill(), kDim);
    // Added before the pages, since Pages parents the cards to it and writes into its lists.
    auto& panel = screen.gameObject().AddComponent<DataPermissionPanel>();
    // Set inside the batch, so a listener passed to Build is already there when Awake runs.
    panel.listener = listener;
    Pages pages(ui, panel);
    using engine::TextAnchor;

    engine::Transform& p0 = pages.Card("Page0");
    // glm::vec4{1} sets all four components to 1, which is opaque white.
    panel.gameLogo =
        &ui.Image("Logo", p0, RectLayout::At({0.5f, 1}, {0, -80}, {300, 300}, {0.5f, 1}), glm::vec4{1});
    pages.Text(p0, "Title", RectLayout::Row(420, 140, 50), "{GameName} respects your privacy", 60,
               TextAnchor::MiddleCenter);
    pages.Text(
        p0, "Body", RectLayout::Row(600, 560, 60),
        "We and our partners use data from this device to learn how {GameName} is played and to show ads "
        "that suit you. Accept to allow both, or choose what you allow.",
        42);
    // The button fields count pages from 1 but the cards count from 0: page1AcceptButton sits on
    // Page0 and page3BackButton on Page2.
    panel.page1AcceptButton = pages.Primary(p0, "AcceptButton", "Accept");
    panel.manageDataSettingsButton = pages.Secondary(p0, "ManageButton", "Manage data settings");

    engine::Transform& p1 = pages.Card("Page1");
    pages.Text(p1, "Title", RectLayout::Row(80, 140, 50), "How {GameName} uses data", 60,
               TextAnchor::MiddleCenter);
    pages.Text(p1, "Body", RectLayout::Row(260, 1000, 60),
               "Analytics: sessions, levels and crashes tell us what to improve in {GameName}.\n\n"
               "Advertising: ads keep {GameName} free. With your permission our partners may choose ads that "
               "suit you.\n\nYou can change your choice at any time.",
               42);
    panel.page2AcceptButton = pages.Primary(p1, "AcceptButton", "Accept");
    panel.page2NextButton = pages.Secondary(p1, "NextButton", "Next");

    engine::Transform& p2 = pages.Card("Page2");
    // The rows of this page are placed by hand from the top: analytics header 170 to 270, its text
    // 300 to 660, advertising header 690 to 790, its text 820 to 980, links 990 to 1430. Making
    // one taller means moving those below it.
    pages.Text(p2, "Title", RectLayout::Row(40, 100, 40), "Data settings", 56, TextAnchor::MiddleCenter);
    pages.Text(p2, "AnalyticsHeader", RectLayout::Row(170, 100, 40), "Analytics", 48, TextAnchor::MiddleLeft);
    panel.analyticsToggleButton = pages.Switch(p2, "AnalyticsSwitch", 170);
    // Filled in by Scroll through its reference parameter before it is used below.
    engine::RectTransform* analyticsContent = nullptr;
    panel.analyticsScrollRect =
        pages.Scroll(p2, "AnalyticsInfo", RectLayout::Row(300, 360, 40), analyticsContent);
    // The same height as the window, so the text fills it exactly. A longer text would need a
    // larger value here to scroll.
    analyticsContent->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 360);
    pages.Text(*analyticsContent, "Text", RectLayout::Fill(),
               "Lets {GameName} count sessions, levels, ads watched and crashes, so we can find out what to "
               "improve. It never asks for your name.",
               38);
    pages.Text(p2, "AdvertisingHeader", RectLayout::Row(690, 100, 40), "Advertising", 48,
               TextAnchor::MiddleLeft);
    panel.advertisingToggleButton = pages.Switch(p2, "AdvertisingSwitch", 690);
    pages.Text(p2, "AdvertisingText", RectLayout::Row(820, 160, 40),
               "Lets our advertising partners choose ads that suit you. Their privacy policies:", 38);
    // No links are created here: the content keeps its height of 0 and is handed to the panel as
    // the parent for them.
    engine::RectTransform* links = nullptr;
    panel.advertisingScrollRect = pages.Scroll(p2, "AdvertisingInfo", RectLayout::Row(990, 440, 40), links);
    panel.networkLinkParent = links;
    panel.page3AcceptButton = pages.Primary(p2, "AcceptButton", "Accept");
    panel.page3BackButton = pages.Secondary(p2, "BackButton", "Back");

    engine::Transform& p3 = pages.Card("Page3");
    pages.Text(p3, "Title", RectLayout::Row(200, 140, 50), "Are you sure?", 60, TextAnchor::MiddleCenter);
    pages.Text(
        p3, "Body", RectLayout::Row(400, 700, 60),
        "Without these permissions the ads in {GameName} may suit you less, and we learn less about what to "
        "improve. The banner at the edge of the screen brings you back to your settings at any time.",
        42);
    // On this page the prominent style goes to the way back to the settings, and the plain one to
    // leaving them as they are.
    panel.letMeFixMySettingsButton = pages.Primary(p3, "LetMeFixButton", "Let me fix my settings");
    panel.iUnderstandButton = pages.Secondary(p3, "IUnderstandButton", "I understand");

    // The warning banner lives beside the screen, so it stays while the screen is hidden; Awake places it
    // from the settings.
    engine::Button& warning =
        ui.Button("Warning", root, RectLayout::At({0.5f, 0}, {0, 0}, {1000, 130}, {0.5f, 0}),
                  "Some data permissions are off. Tap to review.", kWarning, 38);
    // Both fields refer to the same object, once as a rectangle to be placed and once as a button
    // to be tapped.
    panel.warningPanel = engine::RectTransform::Of(warning.gameObject());
    panel.warningButton = &warning;

    // Applied to the canvas rather than the panel, so the banner is kept across scenes along with
    // the pages.
    world.DontDestroyOnLoad(canvas.gameObject());
    // Every field has to be assigned before this point, because the held Awake calls may run from
    // here on.
    world.EndAwakeBatch();
    return panel;
}

DataPermissionPanel& DataCanvas::Display(engine::World& world, engine::Ref<engine::GameObject>& canvas,
                                         int pageNumber, engine::Ref<ConsentListener> listener) {
    DataPermissionPanel* panel = nullptr;
    // An object waiting to be destroyed can still be reached, but showing a page on it would lose
    // the screen soon after, so it is treated as gone. The true makes the search include inactive
    // objects, as a hidden panel is one.
    if (engine::GameObject* existing = canvas.Get(); existing && !existing->IsDestroyPending())
        panel = existing->GetComponentInChildren<DataPermissionPanel>(true);
    // Also taken when the canvas exists but holds no panel; the caller's reference is then
    // replaced by the new canvas.
    if (panel == nullptr) {
        panel = &Build(world, listener);
        // Build puts the panel directly under the canvas, so its parent is the object to remember.
        // Storing it in the caller's reference lets the next call find this screen instead of
        // building a second one.
        canvas =
            panel->transform().parent() ? &panel->transform().parent()->gameObject() : &panel->gameObject();
    } else if (listener) {
        // Reached only with a listener given, so a call without one keeps the earlier listener
        // connected.
        panel->listener = listener;
    }
    // A reused panel may be hidden, so it is activated before the page is chosen.
    panel->gameObject().SetActive(true);
    panel->SetPage(pageNumber);
    return *panel;
}

}  // namespace Quillora
