/*
 * Runs the consent screen against a recording listener and checks its outputs together: stored
 * preferences, analytics records, listener calls and audio volume. A test usually opens a page
 * through Display(), taps buttons, then reads the visible page and the stored keys. Display() sets
 * the panel pointer that ShownPage() and WarningShown() read, so it has to run first unless a test
 * sets the pointer itself. Pages are counted from 0 here while button names count from 1, so
 * page3AcceptButton belongs to index 2, and index 3 is the page that asks again after an
 * incomplete consent.
 */
#include "src/sdk/consent/DataPermissionPanel.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/sdk/consent/DataCanvas.h"
#include "src/sdk/consent/GDPRNetworkInfo.h"
#include "src/sdk/ui/OpenHyperlinks.h"
#include "src/sdk/ui/ToggleButton.h"
#include "tests/src/sdk/ui/SdkUIFixture.h"

using namespace Quillora;
using Calls = std::vector<std::string>;

namespace {

/// Stands in for the ad wrapper.
struct RecordingListener : engine::Component, ConsentListener {
    // All three callbacks write to one list, so a test can check their order relative to each
    // other, not just that each happened.
    Calls calls;
    void ScreenVisibilityChanged(bool visible) override {
        calls.push_back(visible ? "screen on" : "screen off");
    }
    void WarningVisibilityChanged(bool visible) override {
        calls.push_back(visible ? "warning on" : "warning off");
    }
    void SetHasUserConsent(bool granted) override {
        calls.push_back(granted ? "ads granted" : "ads declined");
    }
};

class ConsentTest : public sdkuitest::SdkUIFixture {
protected:
    // Differs from both 0, the muted level, and 1, the level TearDown puts back, so a check
    // against it proves the earlier volume was restored and not some default.
    static constexpr float kGameVolume = 0.6f;

    void SetUp() override {
        SdkUIFixture::SetUp();
        GDPRNetworkInfo::SetResourcePath(testsupport::ContentDir() / "text" / "GDPRNetworkInfo.json");
        // The listener's object is kept across scene loads because the panel goes on reporting to
        // it after one.
        engine::GameObject& ads = world->CreateGameObject("QuilloraAdManager");
        world->DontDestroyOnLoad(ads);
        listener = &ads.AddComponent<RecordingListener>();
        engine::AudioListener::volume = kGameVolume;
        OpenHyperlinks::opener = [this](const std::string& url) { opened.push_back(url); };
    }
    void TearDown() override {
        SdkUIFixture::TearDown();
        // Volume, link opener and resource path are static and would carry over into the next
        // test; the opener also captures this fixture, so it must not outlive it.
        engine::AudioListener::volume = 1;
        OpenHyperlinks::opener = nullptr;
        GDPRNetworkInfo::SetResourcePath("content/text/GDPRNetworkInfo.json");
    }

    /// What the ad wrapper's DisplayConsentScreen(page) does.
    DataPermissionPanel& Display(int page) {
        // The canvas reference stays in the fixture between calls, so a second Display() reaches
        // the same screen instead of building another.
        panel = &DataCanvas::Display(*world, canvas, page, engine::Ref<ConsentListener>(listener));
        Frame();
        return *panel;
    }
    /// The visible page, -1 when the screen is hidden.
    int ShownPage() const {
        // The whole screen is checked first because a page can keep its own active flag while a
        // hidden parent makes it invisible. Of several active pages the lowest index would be
        // returned.
        if (!panel->gameObject().activeInHierarchy()) return -1;
        for (std::size_t i = 0; i < panel->pages.size(); ++i)
            if (panel->pages[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    bool WarningShown() const { return panel->warningPanel->gameObject().activeInHierarchy(); }
    // The fallback of -1 separates a key never stored from a stored 0, which means declined.
    static int Key(const char* key) { return DevicePrefs::GetInt(key, -1); }
    void ExpectChoice(const char* event, bool advertising, bool analytics) const {
        const nlohmann::json* r = LastRecord(event);
        ASSERT_NE(r, nullptr) << event;
        EXPECT_EQ((*r)["advertising_consent"], advertising) << event;
        EXPECT_EQ((*r)["analytics_consent"], analytics) << event;
    }

    engine::Ref<engine::GameObject> canvas;
    RecordingListener* listener = nullptr;
    DataPermissionPanel* panel = nullptr;
    std::vector<std::string> opened;
};

TEST_F(ConsentTest, AcceptOnTheFirstPageGrantsBothLeavesNoWarningAndRestoresTheAudio) {
    // Attribution starts offline so that the later check shows the accepted answer bringing it
    // back online; without this it could pass with nothing done.
    Analytics::attribution.SetOfflineMode(true);
    DataPermissionPanel& p = Display(0);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_TRUE(DataPermissionPanel::IsPanelActive());
    EXPECT_EQ(engine::AudioListener::volume, 0.f) << "silent while visible";
    // Created: warning hidden and consent checked (not asked yet); shown: warning hidden again.
    EXPECT_EQ(listener->calls, (Calls{"warning off", "warning off", "warning off", "screen on"}));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"consent_screen_opened"}));

    listener->calls.clear();
    records.clear();
    Tap(p.page1AcceptButton);
    EXPECT_EQ(Key("AnalyticConsent"), 1);
    EXPECT_EQ(Key("AdvertisingConsent"), 1);
    EXPECT_EQ(Key("ConsentAsked"), 1);
    EXPECT_EQ(ShownPage(), -1);
    EXPECT_FALSE(WarningShown());
    EXPECT_FALSE(DataPermissionPanel::IsPanelActive());
    EXPECT_EQ(engine::AudioListener::volume, kGameVolume);
    EXPECT_FALSE(Analytics::attribution.offline);
    // The answer is reported before the warning and the visibility, so the wrapper has the new
    // consent by the time it hears that the screen is gone.
    EXPECT_EQ(listener->calls, (Calls{"ads granted", "warning off", "screen off"}));
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"page1_accept_button_clicked", "consent_screen_closed"}));
    ExpectChoice("page1_accept_button_clicked", true, true);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Analytic Consent: true"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Consent granted"));
}

TEST_F(ConsentTest, DecliningAdvertisingAsksAgainThenLeavesAWarningThatReopensTheSettingsPage) {
    DataPermissionPanel& p = Display(0);
    Tap(p.manageDataSettingsButton);
    Tap(p.page2NextButton);
    ASSERT_EQ(ShownPage(), 2);
    Tap(p.advertisingToggleButton);
    EXPECT_EQ(Key("AdvertisingConsent"), 0) << "a flip is stored at once";
    EXPECT_FALSE(p.advertisingToggleButton->isOn());
    auto* look = p.advertisingToggleButton->GetComponent<ToggleButton>();
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->isOn);
    EXPECT_FALSE(look->onObject->activeSelf());
    EXPECT_TRUE(look->offObject->activeSelf());

    Tap(p.page3AcceptButton);
    EXPECT_EQ(ShownPage(), 3) << "accepting with a switch off asks again";
    EXPECT_EQ(EventNames().back(), "page3_accept_without_consent");
    // The flip already stored 0 for advertising, yet the question counts as unanswered until the
    // choice is confirmed on the next page.
    EXPECT_EQ(Key("ConsentAsked"), -1);

    listener->calls.clear();
    Tap(p.iUnderstandButton);
    EXPECT_EQ(Key("AdvertisingConsent"), 0);
    EXPECT_EQ(Key("AnalyticConsent"), 1);
    EXPECT_EQ(Key("ConsentAsked"), 1);
    EXPECT_EQ(ShownPage(), -1);
    EXPECT_TRUE(WarningShown());
    EXPECT_EQ(engine::AudioListener::volume, kGameVolume);
    EXPECT_FALSE(Analytics::attribution.offline) << "analytics was granted";
    EXPECT_EQ(listener->calls, (Calls{"ads declined", "warning on", "screen off"}));
    ExpectChoice("i_understand_button_clicked", false, true);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Consent not granted"));

    listener->calls.clear();
    records.clear();
    Tap(p.warningButton);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_FALSE(WarningShown());
    EXPECT_FALSE(p.advertisingToggleButton->isOn()) << "the stored answer is shown";
    EXPECT_TRUE(p.analyticsToggleButton->isOn());
    EXPECT_EQ(engine::AudioListener::volume, 0.f);
    EXPECT_EQ(listener->calls, (Calls{"warning off", "warning off", "screen on"}));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"consent_warning_clicked", "consent_screen_opened"}));
}

TEST_F(ConsentTest, EachButtonOpensItsPageAndLogsItsEvent) {
    DataPermissionPanel& p = Display(0);
    struct Step {
        engine::Ref<engine::Button> DataPermissionPanel::*button;
        engine::Ref<engine::Toggle> DataPermissionPanel::*toggle;
        int page;
        const char* event;  // first record of the step; "" = none
    };
    using P = DataPermissionPanel;
    // The rows form one walk and each starts where the previous one ended: 0 to 1, 2, back to 1,
    // 2, analytics off, 3, back to 2, analytics on, closed. The two flips cancel out, which is why
    // the last accept closes the screen instead of asking again. Reordering or dropping a row
    // changes what the later ones meet.
    const Step steps[] = {
        {&P::manageDataSettingsButton, nullptr, 1, "manage_data_settings_clicked"},
        {&P::page2NextButton, nullptr, 2, "page2_next_button_clicked"},
        {&P::page3BackButton, nullptr, 1, "page3_back_button_clicked"},
        {&P::page2NextButton, nullptr, 2, "page2_next_button_clicked"},
        {nullptr, &P::analyticsToggleButton, 2, ""},
        {&P::page3AcceptButton, nullptr, 3, "page3_accept_without_consent"},
        {&P::letMeFixMySettingsButton, nullptr, 2, "let_me_fix_button_clicked"},
        {nullptr, &P::analyticsToggleButton, 2, ""},
        {&P::page3AcceptButton, nullptr, -1, "page3_accept_button_clicked"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("to page ") + std::to_string(s.page) + " " + s.event);
        // Needed so that front() is this step's first record and a silent flip can be seen to
        // leave the list empty.
        records.clear();
        if (s.button) {
            Tap(p.*s.button);
        } else {
            Tap(p.*s.toggle);
        }
        EXPECT_EQ(ShownPage(), s.page);
        if (*s.event) {
            ASSERT_FALSE(records.empty());
            // Only the first record is compared, since closing the screen can add another after
            // the button's own.
            EXPECT_EQ(records.front()["type"], s.event);
        } else {
            EXPECT_TRUE(records.empty());
        }
    }
    ExpectChoice("page3_accept_button_clicked", true, true);
    EXPECT_EQ(Key("AnalyticConsent"), 1);
    EXPECT_EQ(Key("AdvertisingConsent"), 1);
    EXPECT_FALSE(WarningShown());
}

TEST_F(ConsentTest, AFlipIsStoredAtOnceEvenWhenAnAcceptThenSwitchesBothOn) {
    DataPermissionPanel& p = Display(2);  // the game's privacy button
    ASSERT_EQ(ShownPage(), 2);
    Tap(p.analyticsToggleButton);
    EXPECT_EQ(Key("AnalyticConsent"), 0);
    EXPECT_EQ(Key("ConsentAsked"), -1) << "no answer yet";
    Tap(p.page3BackButton);
    // Accepting on index 1 grants both whatever the switches say, so the stored analytics value
    // goes from 0 to 1 and the switches are moved to match.
    Tap(p.page2AcceptButton);
    EXPECT_TRUE(p.analyticsToggleButton->isOn());
    EXPECT_TRUE(p.advertisingToggleButton->isOn());
    EXPECT_EQ(Key("AnalyticConsent"), 1);
    EXPECT_EQ(Key("AdvertisingConsent"), 1);
    ExpectChoice("page2_accept_button_clicked", true, true);
    EXPECT_EQ(ShownPage(), -1);
}

TEST_F(ConsentTest, StoredAnswersShowOnceAskedAndDeclinedAnalyticsTakesAttributionOffline) {
    // The answers have to be stored before Display(), because the panel reads them as it is
    // created.
    DevicePrefs::SetInt("ConsentAsked", 1);
    DevicePrefs::SetInt("AnalyticConsent", 0);
    DevicePrefs::SetInt("AdvertisingConsent", 1);
    DataPermissionPanel& p = Display(2);
    EXPECT_FALSE(p.analyticsToggleButton->isOn());
    EXPECT_TRUE(p.advertisingToggleButton->isOn());
    EXPECT_FALSE(p.isAnalyticsActive);
    // Created with a declined answer: the warning shows until the screen opens over it.
    EXPECT_EQ(listener->calls, (Calls{"warning off", "warning on", "warning off", "screen on"}));

    listener->calls.clear();
    // The opposite mix to the advertising case: analytics is off, so accepting asks again, and
    // confirming grants the ads while attribution goes offline. Either refusal is enough to leave
    // the warning on.
    Tap(p.page3AcceptButton);
    Tap(p.iUnderstandButton);
    EXPECT_TRUE(Analytics::attribution.offline);
    EXPECT_EQ(listener->calls, (Calls{"ads granted", "warning on", "screen off"}));
    ExpectChoice("i_understand_button_clicked", true, false);
}

TEST_F(ConsentTest, TheScreenAndItsWarningAreKeptAcrossASceneLoad) {
    world->sceneManager().RegisterScene("Level2", [](engine::Scene& s) { s.CreateGameObject("LevelRoot"); });
    DataPermissionPanel& p = Display(2);
    Tap(p.advertisingToggleButton);
    Tap(p.page3AcceptButton);
    Tap(p.iUnderstandButton);
    ASSERT_TRUE(WarningShown());

    ASSERT_TRUE(world->sceneManager().LoadScene("Level2"));
    Frame();
    Frame();
    ASSERT_NE(world->Find("LevelRoot"), nullptr);
    // This check guards the uses of p below: the reference is valid only while the canvas and its
    // panel are alive.
    ASSERT_TRUE(canvas) << "the canvas survived the load";
    EXPECT_TRUE(WarningShown());
    Tap(p.warningButton);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(engine::AudioListener::volume, 0.f);

    // Asking for page 0 while index 2 is open turns the page of the existing panel. The search
    // below includes inactive objects, so a hidden duplicate would be counted too.
    EXPECT_EQ(&Display(0), &p) << "one screen per process";
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_EQ(world->FindObjectsOfType<DataPermissionPanel>(true).size(), 1u);
}

TEST_F(ConsentTest, CreationFillsInTheGameNameLogoBannerPlaceAndPartnerLinks) {
    DataPermissionPanel& p = DataCanvas::Build(*world, engine::Ref<ConsentListener>(listener));
    panel = &p;
    Frame();
    EXPECT_EQ(ShownPage(), -1) << "created hidden";
    EXPECT_EQ(engine::AudioListener::volume, kGameVolume);
    EXPECT_EQ(p.gameLogo->sprite, "quillora_logo");
    EXPECT_FLOAT_EQ(p.warningPanel->anchorMin().y, 0.1f);
    EXPECT_FLOAT_EQ(p.warningPanel->anchorMax().y, 0.1f);
    EXPECT_FLOAT_EQ(p.warningPanel->anchoredPosition().y, 40.f);
    ASSERT_FALSE(p.textsWithGameName.empty());
    // Finding the name is not enough: a text with two placeholders and only one replaced would
    // pass that check alone.
    for (auto& t : p.textsWithGameName) {
        EXPECT_NE(t->text().find("PrimalShot"), std::string::npos) << t->text();
        EXPECT_EQ(t->text().find("{GameName}"), std::string::npos) << t->text();
    }

    const auto partners = GDPRNetworkInfo::Load();
    const auto& lines = p.networkLinkParent->gameObject().children();
    ASSERT_EQ(lines.size(), partners.size());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]->GetComponent<engine::Text>()->text(), partners[0].name + " Privacy Policy");

    // The screen was created hidden, so it is activated and turned to index 2 before a link is
    // tapped.
    p.gameObject().SetActive(true);
    p.SetPage(2);
    Frame();
    Tap(*lines[0]);
    EXPECT_EQ(opened, std::vector<std::string>{partners[0].link});
}

TEST_F(ConsentTest, AMalformedPartnerListIsReportedAndTheScreenStillWorks) {
    // The text stops after the link key, so it cannot be parsed. The path is switched before
    // Display() because creating the screen loads the list; the result is no partner lines, while
    // accepting still stores the answer.
    testsupport::WriteFile(dir.path() / "GDPRNetworkInfo.json", R"([{"name": "A", "link": )");
    GDPRNetworkInfo::SetResourcePath(dir.path() / "GDPRNetworkInfo.json");
    DataPermissionPanel& p = Display(0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "GDPRNetworkInfo.json: not valid JSON"));
    EXPECT_TRUE(p.networkLinkParent->gameObject().children().empty());
    Tap(p.page1AcceptButton);
    EXPECT_EQ(Key("ConsentAsked"), 1);
}

}  // namespace
