/*
 * Runs the consent screen: turns its pages, stores the two answers on the device and passes them
 * on. Awake prepares the banner, texts, partner list and switches, then binds the buttons, whose
 * clicks drive the rest. The paths that accept share one order: SetUserConsent stores and hands
 * over the answers, LogChoice reports them, and HidePanel marks the question as asked and closes
 * the screen. HidePanel depends on it, since CheckConsent reads the stored answers back to decide
 * on the banner. OnEnable and OnDisable tie muting and the listener to visibility.
 */
#include "src/sdk/consent/DataPermissionPanel.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/storage/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/consent/GDPRNetworkInfo.h"
#include "src/sdk/ui/OpenHyperlinks.h"
#include "src/sdk/ui/ToggleButton.h"
#include "src/sdk/ui/UIBuilder.h"

namespace Quillora {
namespace {

constexpr const char* kAnalyticKey = "AnalyticConsent";
constexpr const char* kAdvertisingKey = "AdvertisingConsent";
constexpr const char* kAskedKey = "ConsentAsked";
constexpr const char* kGameName = "{GameName}";

const char* Shown(bool state) {
    return state ? "true" : "false";
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the placeholder
    // is not expanded again. With "Hi {GameName}" and "Foo", the match at 3 is replaced and the
    // search goes on from 6. `from` must not be empty, or the loop would keep matching.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

bool DataPermissionPanel::isPanelActive = false;
float DataPermissionPanel::oldVolume = 1;

// ---- lifecycle ---------------------------------------------------------------------------------------

void DataPermissionPanel::Awake() {
    gameObject().SetActive(false);
    const QuilloraSettings* settings = QuilloraSettings::ins();
    if (engine::Image* logo = gameLogo.Get(); logo && settings) logo->sprite = settings->GameLogo;
    SetWarningActive(false);
    if (engine::RectTransform* banner = warningPanel.Get(); banner && settings) {
        // Giving both anchors the same y pins the banner to one horizontal line of its parent; the
        // x anchors keep their values.
        banner->SetAnchors({banner->anchorMin().x, settings->GDPRBannerAnchorY},
                           {banner->anchorMax().x, settings->GDPRBannerAnchorY});
        banner->SetAnchoredPosition({banner->anchoredPosition().x, settings->GDPRBannerPosY});
    }
    for (auto& ref : textsWithGameName)
        if (engine::Text* text = ref.Get())
            text->SetText(ReplaceAll(text->text(), kGameName, engine::Application::productName));
    // CheckConsent falls back to the switch states while nothing has been asked, so the defaults
    // have to be in place before it runs.
    ShowSwitches(true, true);
    SetupNetworks();
    CheckConsent();
    BindEvents();
}

void DataPermissionPanel::OnEnable() {
    // A repeated call must stop here: the volume is already 0 by then, and saving it again would
    // overwrite oldVolume and leave the game silent after closing.
    if (_visible) return;
    _visible = true;
    isPanelActive = true;
    SetWarningActive(false);
    SetPage(0);
    Analytics::LogEvent("consent_screen_opened");
    oldVolume = engine::AudioListener::volume;
    engine::AudioListener::volume = 0;
    if (ConsentListener* l = listener.Get()) l->ScreenVisibilityChanged(true);
}

void DataPermissionPanel::OnDisable() {
    if (!_visible) return;
    _visible = false;
    engine::AudioListener::volume = oldVolume;
    isPanelActive = false;
    if (ConsentListener* l = listener.Get()) l->ScreenVisibilityChanged(false);
}

void DataPermissionPanel::OnDestroy() {
    UnbindEvents();
}

// ---- state -------------------------------------------------------------------------------------------

void DataPermissionPanel::SetPage(int pageNumber) {
    // Hiding the whole set first means a number outside the vector, such as -1, or 4 with four
    // pages, leaves no page showing.
    for (auto& page : pages)
        if (engine::GameObject* go = page.Get()) go->SetActive(false);
    if (pageNumber < 0 || pageNumber >= static_cast<int>(pages.size())) return;
    if (engine::GameObject* go = pages[static_cast<std::size_t>(pageNumber)].Get()) go->SetActive(true);
}

void DataPermissionPanel::SetWarningActive(bool isActive) {
    if (ConsentListener* l = listener.Get()) l->WarningVisibilityChanged(isActive);
    if (engine::RectTransform* banner = warningPanel.Get()) banner->gameObject().SetActive(isActive);
}

void DataPermissionPanel::ShowSwitches(bool analytics, bool advertising) {
    isAnalyticsActive = analytics;
    isAdvertisingActive = advertising;
    for (auto [toggle, on] : {std::pair{analyticsToggleButton.Get(), analytics},
                              std::pair{advertisingToggleButton.Get(), advertising}}) {
        if (toggle == nullptr) continue;
        // Setting the state without notifying keeps the handlers out, so merely showing a state
        // does not write it to DevicePrefs. They would also have updated the look, hence the
        // ToggleState call below.
        toggle->SetIsOnWithoutNotify(on);
        if (auto* look = toggle->GetComponent<ToggleButton>()) look->ToggleState(on);
    }
}

// Once the question has been asked the answers come from DevicePrefs; before that they come from
// the switches, or from the fields where a switch is missing. Analytics 1 and advertising 0 raise
// the warning when asked is 1. With asked at 0 the same pair is ignored, so flips stored during an
// unfinished first visit do not count at the next start.
void DataPermissionPanel::CheckConsent() {
    const bool asked = DevicePrefs::GetInt(kAskedKey, 0) == 1;
    bool analytics = isAnalyticsActive, advertising = isAdvertisingActive;
    if (engine::Toggle* t = analyticsToggleButton.Get()) analytics = t->isOn();
    if (engine::Toggle* t = advertisingToggleButton.Get()) advertising = t->isOn();
    if (asked) {
        analytics = DevicePrefs::GetInt(kAnalyticKey, 0) == 1;
        advertising = DevicePrefs::GetInt(kAdvertisingKey, 0) == 1;
    }
    engine::Debug::Log(std::string("Analytic Consent: ") + Shown(analytics));
    engine::Debug::Log(std::string("Advertising Consent: ") + Shown(advertising));
    ShowSwitches(analytics, advertising);
    if (analytics && advertising) {
        engine::Debug::Log("Consent granted");
        SetWarningActive(false);
    } else if (asked) {
        engine::Debug::Log("Consent not granted");
        SetWarningActive(true);
    } else {
        engine::Debug::Log("Consent not complete yet");
    }
}

// Copies the switches into the fields first, so that the preferences, the attribution service, the
// listener and a following LogChoice get the same answers. A missing switch leaves its field as it
// was.
void DataPermissionPanel::SetUserConsent() {
    if (engine::Toggle* t = analyticsToggleButton.Get()) isAnalyticsActive = t->isOn();
    if (engine::Toggle* t = advertisingToggleButton.Get()) isAdvertisingActive = t->isOn();
    DevicePrefs::SetInt(kAdvertisingKey, isAdvertisingActive ? 1 : 0);
    DevicePrefs::SetInt(kAnalyticKey, isAnalyticsActive ? 1 : 0);
    engine::Debug::Log(std::string("Analytic Consent: ") + Shown(isAnalyticsActive));
    engine::Debug::Log(std::string("Advertising Consent: ") + Shown(isAdvertisingActive));
    // The attribution service goes offline while analytics is declined.
    Analytics::SetHasUserConsent(isAnalyticsActive);
    if (ConsentListener* l = listener.Get()) l->SetHasUserConsent(isAdvertisingActive);
}

// The asked key has to be set before CheckConsent, which would otherwise judge by the switches and
// raise no warning. Callers store the answers through SetUserConsent beforehand, because
// CheckConsent now reads them from the preferences.
void DataPermissionPanel::HidePanel() {
    DevicePrefs::SetInt(kAskedKey, 1);
    Analytics::LogEvent("consent_screen_closed");
    CheckConsent();
    gameObject().SetActive(false);
}

// ---- choices -----------------------------------------------------------------------------------------

void DataPermissionPanel::LogChoice(const char* eventName) const {
    Analytics::LogEvent(eventName, Parameters{{"advertising_consent", isAdvertisingActive},
                                              {"analytics_consent", isAnalyticsActive}});
}

void DataPermissionPanel::AcceptAll(const char* eventName) {
    // Through the switches, so their handlers store the answers as a flip would.
    if (engine::Toggle* t = analyticsToggleButton.Get()) t->SetIsOn(true);
    if (engine::Toggle* t = advertisingToggleButton.Get()) t->SetIsOn(true);
    // Covers a missing switch: SetUserConsent then has nothing to read and keeps these values, so
    // the acceptance is still stored.
    isAnalyticsActive = isAdvertisingActive = true;
    SetUserConsent();
    LogChoice(eventName);
    HidePanel();
}

void DataPermissionPanel::Page1AcceptAndContinue() {
    AcceptAll("page1_accept_button_clicked");
}

void DataPermissionPanel::Page2AcceptAndContinue() {
    AcceptAll("page2_accept_button_clicked");
}

void DataPermissionPanel::Page3AcceptAndContinue() {
    SetUserConsent();
    LogChoice("page3_accept_button_clicked");
    HidePanel();
}

// With a switch off, the asked key is left alone and the screen moves to the confirmation page.
// From there LetMeFix returns to the settings, while UnderstandAndContinue closes with the answers
// as they stand.
void DataPermissionPanel::Page3AcceptOrAskAgain() {
    bool analytics = isAnalyticsActive, advertising = isAdvertisingActive;
    if (engine::Toggle* t = analyticsToggleButton.Get()) analytics = t->isOn();
    if (engine::Toggle* t = advertisingToggleButton.Get()) advertising = t->isOn();
    if (analytics && advertising) {
        Page3AcceptAndContinue();
        return;
    }
    Analytics::LogEvent("page3_accept_without_consent");
    SetPage(3);
}

void DataPermissionPanel::UnderstandAndContinue() {
    SetUserConsent();
    LogChoice("i_understand_button_clicked");
    HidePanel();
}

void DataPermissionPanel::OpenExplanationPage() {
    Analytics::LogEvent("manage_data_settings_clicked");
    SetPage(1);
}

// Method names count pages from one, SetPage from zero: Next on the second page opens index 2, and
// Page3Back returns to index 1.
void DataPermissionPanel::Page2Next() {
    Analytics::LogEvent("page2_next_button_clicked");
    SetPage(2);
}

void DataPermissionPanel::Page3Back() {
    Analytics::LogEvent("page3_back_button_clicked");
    SetPage(1);
}

void DataPermissionPanel::LetMeFix() {
    Analytics::LogEvent("let_me_fix_button_clicked");
    SetPage(2);
}

// The flip is stored at once, but the attribution service hears of it when SetUserConsent runs.
void DataPermissionPanel::OnToggleAnalytic(bool isOn) {
    isAnalyticsActive = isOn;
    if (engine::Toggle* t = analyticsToggleButton.Get())
        if (auto* look = t->GetComponent<ToggleButton>()) look->ToggleState(isOn);
    DevicePrefs::SetInt(kAnalyticKey, isOn ? 1 : 0);
}

// Stored at once like the analytics switch; the listener is told later, by SetUserConsent.
void DataPermissionPanel::OnToggleAdvertising(bool isOn) {
    isAdvertisingActive = isOn;
    if (engine::Toggle* t = advertisingToggleButton.Get())
        if (auto* look = t->GetComponent<ToggleButton>()) look->ToggleState(isOn);
    DevicePrefs::SetInt(kAdvertisingKey, isOn ? 1 : 0);
}

void DataPermissionPanel::ReopenPanel() {
    Analytics::LogEvent("consent_warning_clicked");
    SetWarningActive(false);
    gameObject().SetActive(true);
    // Must follow the activation, because OnEnable opens page 0 and would override an earlier
    // choice.
    SetPage(2);
}

// ---- set-up ------------------------------------------------------------------------------------------

void DataPermissionPanel::SetupNetworks() {
    engine::RectTransform* parent = networkLinkParent.Get();
    if (parent == nullptr) return;
    UIBuilder ui(world());
    // A row is 1.6 times the text size: 34 gives about 54.4, so five partners make the container
    // about 272 units high, and an empty list makes it 0.
    const float lineHeight = float(networkFontSize) * 1.6f;
    float top = 0;
    for (const NetworkEntry& entry : GDPRNetworkInfo::Load()) {
        engine::Text& line =
            ui.Label(entry.name, *parent, RectLayout::Row(top, lineHeight), entry.name + " Privacy Policy",
                     networkFontSize, engine::TextAnchor::MiddleLeft, glm::vec4{0.2f, 0.4f, 0.9f, 1});
        line.raycastTarget = true;  // the tap opens the link
        line.gameObject().AddComponent<OpenHyperlinks>().url = entry.link;
        top += lineHeight;
    }
    parent->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, top);
}

// An unset control is skipped. Passing `this` to Add marks the handlers as the panel's, which is
// how UnbindEvents finds them again.
void DataPermissionPanel::BindEvents() {
    if (auto* b = page1AcceptButton.Get()) b->onClick.Add(this, &DataPermissionPanel::Page1AcceptAndContinue);
    if (auto* b = page2AcceptButton.Get()) b->onClick.Add(this, &DataPermissionPanel::Page2AcceptAndContinue);
    if (auto* b = manageDataSettingsButton.Get())
        b->onClick.Add(this, &DataPermissionPanel::OpenExplanationPage);
    if (auto* b = page2NextButton.Get()) b->onClick.Add(this, &DataPermissionPanel::Page2Next);
    if (auto* b = page3BackButton.Get()) b->onClick.Add(this, &DataPermissionPanel::Page3Back);
    if (auto* b = page3AcceptButton.Get()) b->onClick.Add(this, &DataPermissionPanel::Page3AcceptOrAskAgain);
    if (auto* t = analyticsToggleButton.Get())
        t->onValueChanged.Add(this, &DataPermissionPanel::OnToggleAnalytic);
    if (auto* t = advertisingToggleButton.Get())
        t->onValueChanged.Add(this, &DataPermissionPanel::OnToggleAdvertising);
    if (auto* b = letMeFixMySettingsButton.Get()) b->onClick.Add(this, &DataPermissionPanel::LetMeFix);
    if (auto* b = iUnderstandButton.Get()) b->onClick.Add(this, &DataPermissionPanel::UnderstandAndContinue);
    if (auto* b = warningButton.Get()) b->onClick.Add(this, &DataPermissionPanel::ReopenPanel);
}

// The warning button lies outside this object and may outlive it, so its handler has to be removed
// before the panel is gone.
void DataPermissionPanel::UnbindEvents() {
    for (auto* ref : {&page1AcceptButton, &page2AcceptButton, &manageDataSettingsButton, &page2NextButton,
                      &page3BackButton, &page3AcceptButton, &letMeFixMySettingsButton, &iUnderstandButton,
                      &warningButton})
        if (engine::Button* b = ref->Get()) b->onClick.RemoveAll(this);
    for (auto* ref : {&analyticsToggleButton, &advertisingToggleButton})
        if (engine::Toggle* t = ref->Get()) t->onValueChanged.RemoveAll(this);
}

}  // namespace Quillora
