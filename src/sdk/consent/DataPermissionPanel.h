#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "src/sdk/consent/ConsentListener.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine

namespace Quillora {

/// The data-permission (consent) screen. It asks for analytics and advertising consent separately,
/// stores the answers ("AnalyticConsent", "AdvertisingConsent", "ConsentAsked" in DevicePrefs), passes
/// them to the attribution service and, through the listener, to the mediation SDK, and leaves a warning
/// banner that reopens the settings page while something is declined. Its object is the screen: active =
/// visible. The game's audio is muted while it is visible.
///
/// Pages: 0 first page (accept, manage settings), 1 explanation (accept, next), 2 settings with the two
/// switches (accept, back), 3 confirmation after accepting with a switch off (let me fix, I understand).
/// Built by DataCanvas::Build with every field set; Awake then hides it.
class DataPermissionPanel : public engine::Component {
public:
    static constexpr int pageCount = 4;

    engine::Ref<engine::Button> page1AcceptButton, page2AcceptButton, page3AcceptButton;
    engine::Ref<engine::Button> letMeFixMySettingsButton, manageDataSettingsButton;
    engine::Ref<engine::Button> page2NextButton, page3BackButton, iUnderstandButton;
    /// Switches; each object also carries a ToggleButton for its on/off look.
    engine::Ref<engine::Toggle> analyticsToggleButton, advertisingToggleButton;
    /// Texts containing "{GameName}", replaced by the product name when created.
    std::vector<engine::Ref<engine::Text>> textsWithGameName;
    /// Indices 0 to 3.
    std::vector<engine::Ref<engine::GameObject>> pages;
    /// The warning banner (outside this object, so it stays while the screen is hidden) and its button.
    engine::Ref<engine::RectTransform> warningPanel;
    engine::Ref<engine::Button> warningButton;
    engine::Ref<engine::Image> gameLogo;
    engine::Ref<engine::ScrollRect> advertisingScrollRect, analyticsScrollRect;
    /// The current switch states.
    bool isAnalyticsActive = true;
    bool isAdvertisingActive = true;
    /// Container of the partners' privacy-policy links, and their text size (canvas units).
    engine::Ref<engine::RectTransform> networkLinkParent;
    int networkFontSize = 34;
    /// The ad wrapper; unset: only the attribution service hears the answers.
    engine::Ref<ConsentListener> listener;

    static bool isPanelActive;
    /// The audio listener volume before the screen opened.
    static float oldVolume;
    static bool IsPanelActive() { return isPanelActive; }

    void SetPage(int pageNumber);
    /// Shows or hides the warning banner and tells the listener.
    void SetWarningActive(bool isActive);
    /// Shows the stored answers on the switches (once asked) and the warning when something is declined.
    void CheckConsent();
    /// Stores the switch states and hands them to the attribution service and the listener.
    void SetUserConsent();
    /// Marks consent as asked, updates the warning and closes the screen.
    void HidePanel();

    void Page1AcceptAndContinue();
    void Page2AcceptAndContinue();
    void Page3AcceptAndContinue();
    /// Settings page accept: closes when both switches are on, otherwise asks again on page 3.
    void Page3AcceptOrAskAgain();
    void UnderstandAndContinue();
    void OpenExplanationPage();
    void Page2Next();
    void Page3Back();
    void LetMeFix();
    /// A switch flipped: the answer is stored at once.
    void OnToggleAnalytic(bool isOn);
    void OnToggleAdvertising(bool isOn);
    /// The warning banner was tapped: the screen opens on the settings page.
    void ReopenPanel();
    /// One "<name> Privacy Policy" link per partner of "GDPRNetworkInfo" under networkLinkParent.
    void SetupNetworks();
    void BindEvents();
    void UnbindEvents();

    /// Created: hides itself, places the warning banner, fills in the game name and the partner list,
    /// shows the stored consent and binds the controls.
    void Awake() override;
    /// Became visible: page 0, audio muted, listener told.
    void OnEnable() override;
    /// Hidden: audio restored, listener told.
    void OnDisable() override;
    void OnDestroy() override;

private:
    void AcceptAll(const char* eventName);
    void LogChoice(const char* eventName) const;
    void ShowSwitches(bool analytics, bool advertising);

    bool _visible = false;
};

}  // namespace Quillora
