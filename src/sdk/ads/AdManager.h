#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/mediation/MediationSdk.h"
#include "src/sdk/AnalyticsTypes.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Quillora {

struct EventTokenInfo;
struct RepeatedEventTokenInfo;
struct QuilloraSettings;

/// Returns the ad unit identifier to use instead of the settings value.
using CustomAdUnitDelegate = std::function<std::string()>;

/// The publisher SDK's advertising component, on the scene object "QuilloraAdManager" kept across
/// scenes. It settles consent before any ad is requested, keeps one interstitial and one rewarded
/// ad loaded, freezes the game (time scale and listener volume 0) while a full-screen ad shows,
/// reports every step to Analytics and forwards ad revenue to the attribution and analytics
/// services. One instance per process.
///
/// A rewarded ad grants its reward at most once per show, whatever the network sends: repeated or
/// late rewards and repeated hidden or failure callbacks are ignored after the first. A show request
/// while a full-screen ad is on screen is ignored.
class AdManager : public engine::Component {
public:
    /// The consent screen's object, made on first display.
    engine::Ref<engine::GameObject> dataPermissionPanel;
    /// Placement of the interstitial or rewarded ad being shown.
    std::string interstitialSource;
    std::string rewardedSource;
    /// Network names reported by the last loads.
    std::string loadedInterstitialNetwork;
    std::string loadedRewardedNetwork;
    std::function<void(bool)> curRewardedAdRewardedCallback;
    std::function<void()> curRewardedAdClosedCallback;
    std::function<void()> curInterstitialAdClosedCallback;
    /// The user is in a region where consent must be asked.
    bool DoesConsentApply = false;
    /// Time scale and listener volume to restore after a full-screen ad.
    float oldTimeScale = 1;
    float oldVolume = 1;
    bool isCrossPromoVisible = false;

    static AdManager* instance;
    /// Raised after any rewarded or interstitial ad has closed (not after a display failure).
    static engine::Event<> closedAnyAdType;
    /// The mediation callbacks are subscribed.
    static bool isEventSetupComplete;
    /// Last known rewarded availability.
    static bool isRewardedReady;
    /// Both raised, in this order, when rewarded availability changes.
    static engine::Event<bool> OnRewardedVideoAvailable;
    static engine::Event<bool> OnRewardedVideoAvailabiltyChanged;
    static engine::Event<bool> OnConsentScreenVisibilityChanged;
    static engine::Event<bool> OnConsentWarningVisibilityChanged;
    static bool isConsentScreenVisibile;
    static bool isConsentWarningVisibile;
    static engine::Event<bool> OnBannerVisibilityChanged;
    /// Raised once the mediation SDK reports it is initialised.
    static engine::Event<> OnMaxReady;
    static CustomAdUnitDelegate customInterstitialAdUnitDelegate;
    static CustomAdUnitDelegate customRewardedAdUnitDelegate;
    /// Builds the consent screen (the resource "DataCanvas"): a root object with a component that
    /// implements IConsentScreen. Installed by the consent screen's library; until then
    /// DisplayConsentScreen reports that there is none.
    static std::function<engine::GameObject*(engine::World&)> consentScreenFactory;

    /// Game seconds before a failed rewarded load is tried again.
    static constexpr float kRewardedReloadSeconds = 3;
    /// Real seconds a hidden rewarded ad waits for a reward that is still to come.
    static constexpr float kLateRewardSeconds = 1;

    /// The instance, created on first use.
    static AdManager& Instance(engine::World& world);
    /// Once after the first scene has loaded: creates the instance unless ManualAdManagerInit is set.
    static void InitializeAfterLoad(engine::World& world);
    static void CheckAndCreateInstance(engine::World& world);

    /// Does nothing, and calls neither callback, when no rewarded ad is ready or a full-screen ad
    /// is already on screen. `rewardedCallback(true)` when the reward is earned, `(false)` when the
    /// ad failed to display; `closedCallback` when the ad has closed.
    void ShowRewardedAd(const std::string& source, std::function<void(bool)> rewardedCallback = {},
                        std::function<void()> closedCallback = {});
    /// Does nothing when no interstitial is ready or a full-screen ad is already on screen;
    /// `closedCallback` when it closed or failed to display.
    void ShowInterstitialAd(const std::string& source, std::function<void()> closedCallback = {});
    bool IsRewardedAdAvailable() const;
    bool IsInterstitialAvailable() const;
    /// A rewarded or interstitial ad is on screen (shown and not yet closed or failed).
    bool IsFullScreenAdOnScreen() const { return _rewardedShow.onScreen || _interstitialShow.onScreen; }

    /// Creates the banner; before consent is settled the request waits for it.
    void InitializeBanner(const engine::MediationColor& bgColor, engine::BannerPosition bannerPos);
    void ShowBanner();
    void ShowBanner(const std::string& levelid);
    void HideBanner();

    /// Load the unit when its identifier is not empty (and consent is settled).
    void LoadInterstitial();
    void LoadRewardedAd();
    void SetInterstitialCustomAdUnitDelegate(CustomAdUnitDelegate adUnitDelegate);
    void SetRewardedCustomAdUnitDelegate(CustomAdUnitDelegate adUnitDelegate);
    std::string GetInterstitialAdUnitId() const;
    std::string GetRewardedAdUnitId() const;
    std::string GetBannerAdUnitId() const;

    /// The user's advertising answer: passed to the mediation SDK, then ads are set up.
    void SetHasUserConsent(bool isGranted);
    /// Applies the stored answers and asks again (page 0) when either was not granted.
    void CheckConsent();
    /// Shows the consent screen at a page (the privacy button opens page 2).
    void DisplayConsentScreen(int pageNumber);
    /// Called by the consent screen: raise the matching event, then store the flag.
    static void ConsentScreenVisibilityChanged(bool visible);
    static void ConsentWarningVisibilityChanged(bool visible);
    /// Subscribes the mediation callbacks (once) and loads both kinds of ad.
    void Setup();

    /// The cross-promotion rectangle over a user-interface rectangle, given by its top-left and
    /// bottom-right corners in screen points (origin bottom left, y up) as they are with the
    /// rectangle's z rotation taken out, and that rotation in degrees.
    void ShowCrossPromo(const glm::vec2& topLeft, const glm::vec2& bottomRight, float zRotationDegrees);
    /// At percentages of the screen (see MediationSdk::ShowCrossPromo).
    void ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage, float heightPercentage,
                        float rotation);
    void HideCrossPromo();
    void ShowMediationDebugger();

    /// Forgets all process state (a new process, in tests).
    static void ResetForTests();

    void OnDestroy() override;
    const char* TypeName() const override { return "AdManager"; }

private:
    struct Show {
        /// Between the show request and its end (closed or failed to display).
        bool onScreen = false;
        bool displayed = false;
        bool hidden = false;
    };

    void Init();
    const QuilloraSettings* Settings() const { return _settings; }
    void OnSdkInitialized(const engine::MediationSdkConfiguration& configuration);
    void Subscribe();
    void Unsubscribe();
    void Freeze();
    void RestoreTimeAndVolume();
    void IncrementAutomaticEvent(const char* playerPrefsName, const std::vector<EventTokenInfo>* list,
                                 const RepeatedEventTokenInfo* repeatedEvent);
    static void SendTokens(const std::string& adjustToken, const std::string& firebaseToken);
    static void TrackRevenue(AdType type, const std::string& adUnitId, const engine::MediationAdInfo& info);
    void HideCrossPromoOnConsentScreen(bool visible);
    void CheckCurrentRewardedLoadStatus();
    void RewardedClosed();
    engine::Routine LoadInterstitialLater(float seconds);
    engine::Routine LoadRewardedAdLater(float seconds);
    engine::Routine RewardedClosedAfterLateRewardWindow();

    void OnInterstitialLoaded(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnInterstitialLoadFailed(const std::string& adUnitId, const engine::MediationError& error);
    void OnInterstitialDisplayed(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnInterstitialDisplayFailed(const std::string& adUnitId, const engine::MediationError& error,
                                     const engine::MediationAdInfo& info);
    void OnInterstitialClicked(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnInterstitialRevenuePaid(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnRewardedAdLoaded(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnRewardedAdLoadFailed(const std::string& adUnitId, const engine::MediationError& error);
    void OnRewardedAdDisplayed(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnRewardedAdDisplayFailed(const std::string& adUnitId, const engine::MediationError& error,
                                   const engine::MediationAdInfo& info);
    void OnRewardedAdClicked(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnRewardedAdHidden(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnRewardedAdReceivedReward(const std::string& adUnitId, const engine::MediationReward& reward,
                                    const engine::MediationAdInfo& info);
    void OnRewardedAdRevenuePaid(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnBannerAdRevenuePaid(const std::string& adUnitId, const engine::MediationAdInfo& info);

    engine::MediationSdk* _sdk = nullptr;
    QuilloraSettings* _settings = nullptr;
    Show _interstitialShow;
    Show _rewardedShow;
    /// The last rewarded ad shown may still grant its reward (none yet, no display failure).
    bool _rewardPending = false;
    engine::RoutineHandle _interstitialReload;
    engine::RoutineHandle _rewardedReload;
    engine::RoutineHandle _lateRewardWait;
    /// A banner asked for before consent was settled.
    std::optional<std::pair<engine::MediationColor, engine::BannerPosition>> _bannerRequest;
    bool _bannerCreated = false;
    bool _bannerWanted = false;
};

}  // namespace Quillora
