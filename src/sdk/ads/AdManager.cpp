/*
 * Drives full-screen and banner advertising through the mediation SDK, from consent to revenue
 * reporting. Initialisation of the SDK leads, through the consent check where it applies, to
 * Setup, which subscribes the callbacks and requests the first ads; until then loads are dropped
 * and a banner request is parked. A show call saves time scale and volume, freezes the game and
 * marks the show as on screen, and the SDK's hidden or failed callback undoes this, runs the
 * caller's callback and requests the next ad. The set-up flag is static, so destroying the
 * instance has to reset it.
 */
#include "src/sdk/ads/AdManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/ads/IConsentScreen.h"

namespace Quillora {
namespace {

bool& InitializedAfterLoad() {
    static bool done = false;
    return done;
}

/// Calls a stored callback once: it is cleared before it runs, so the callback may store a new one.
template <class F, class... A>
void CallOnce(F& callback, A... args) {
    F taken = std::exchange(callback, nullptr);
    if (taken) taken(args...);
}

}  // namespace

AdManager* AdManager::instance = nullptr;
engine::Event<> AdManager::closedAnyAdType;
// Doubles as the gate for loads and banner calls: Setup sets it only after consent has been dealt
// with, so a false value also means that no ad may be requested yet.
bool AdManager::isEventSetupComplete = false;
bool AdManager::isRewardedReady = false;
engine::Event<bool> AdManager::OnRewardedVideoAvailable;
engine::Event<bool> AdManager::OnRewardedVideoAvailabiltyChanged;
engine::Event<bool> AdManager::OnConsentScreenVisibilityChanged;
engine::Event<bool> AdManager::OnConsentWarningVisibilityChanged;
bool AdManager::isConsentScreenVisibile = false;
bool AdManager::isConsentWarningVisibile = false;
engine::Event<bool> AdManager::OnBannerVisibilityChanged;
engine::Event<> AdManager::OnMaxReady;
CustomAdUnitDelegate AdManager::customInterstitialAdUnitDelegate;
CustomAdUnitDelegate AdManager::customRewardedAdUnitDelegate;
std::function<engine::GameObject*(engine::World&)> AdManager::consentScreenFactory;

// ---- creation ----------------------------------------------------------------------------------------

AdManager& AdManager::Instance(engine::World& world) {
    CheckAndCreateInstance(world);
    return *instance;
}

void AdManager::InitializeAfterLoad(engine::World& world) {
    // The flag is set before the settings are looked at, so a first call that leaves creation to
    // the game also uses up the one automatic attempt.
    if (std::exchange(InitializedAfterLoad(), true)) return;
    const QuilloraSettings* settings = QuilloraSettings::ins();
    if (settings && settings->ManualAdManagerInit) return;
    CheckAndCreateInstance(world);
}

void AdManager::CheckAndCreateInstance(engine::World& world) {
    if (instance != nullptr) return;
    engine::GameObject& go = world.CreateGameObject("QuilloraAdManager");
    world.DontDestroyOnLoad(go);
    // The pointer is stored before Init runs, so code reached from Init that asks for the instance
    // finds this one instead of creating a second.
    instance = &go.AddComponent<AdManager>();
    instance->Init();
}

void AdManager::Init() {
    _settings = QuilloraSettings::ins();
    _sdk = &engine::MediationSdk::Current(world());
    _sdk->SetSdkKey(_settings ? _settings->ApplovinAndroidSDKKey : std::string());
    // Added before InitializeSdk, so the callback is not missed even if the SDK reports back
    // during that call.
    _sdk->callbacks.onSdkInitialized.Add(this, &AdManager::OnSdkInitialized);
    _sdk->InitializeSdk();
    if (_settings && _settings->CrossPromoEnabled) _sdk->InitializeCrossPromo();
}

void AdManager::OnSdkInitialized(const engine::MediationSdkConfiguration& configuration) {
    if (configuration.consentDialogState == 1) {
        DoesConsentApply = true;
    } else {
        // Lets the consent flow be tried in the editor, where the SDK may not ask for it; outside
        // the editor GDPRTestEnabled has no effect.
        DoesConsentApply = Analytics::platform.isEditor && _settings && _settings->GDPRTestEnabled;
    }
    // Raised ahead of Setup and CheckConsent, so a listener can still install a custom ad unit
    // delegate and have the first load use it.
    OnMaxReady.Invoke();
    if (!DoesConsentApply) {
        Setup();
    } else {
        Analytics::LogEvent("admanager_consentscreendispatched");
        CheckConsent();
    }
}

// ---- consent -----------------------------------------------------------------------------------------

void AdManager::CheckConsent() {
    // A missing answer reads as 0 and is treated like a refusal. With analytics 1 and advertising
    // 0, attribution goes online, the SDK is told false, and page 0 is shown because one of the
    // two is not 1.
    const int analytics = DevicePrefs::GetInt("AnalyticConsent", 0);
    const int advertising = DevicePrefs::GetInt("AdvertisingConsent", 0);
    Analytics::attribution.SetOfflineMode(analytics != 1);
    SetHasUserConsent(advertising == 1);
    if (analytics != 1 || advertising != 1) DisplayConsentScreen(0);
}

void AdManager::SetHasUserConsent(bool isGranted) {
    Analytics::LogEvent("admanager_setuserconsent", Parameters{{"granted", isGranted}});
    _sdk->SetHasUserConsent(isGranted);
    // The answer reaches the SDK first, so the loads started by Setup already run under it. Setup
    // follows a refusal as well as a grant. With ManualAdManagerInit set, the game has to call
    // Setup itself after this.
    if (!(_settings && _settings->ManualAdManagerInit)) Setup();
}

void AdManager::DisplayConsentScreen(int pageNumber) {
    const std::string page = std::to_string(pageNumber);
    // An existing panel is reused, so the factory runs only when the reference yields no object.
    engine::GameObject* panel = dataPermissionPanel.Get();
    if (panel == nullptr) {
        if (!consentScreenFactory) {
            engine::Debug::LogError("AdManager: no consent screen (DataCanvas) is installed; page " + page +
                                    " was not shown and consent stays as stored");
            return;
        }
        panel = consentScreenFactory(world());
        if (panel == nullptr) {
            engine::Debug::LogError("AdManager: the consent screen (DataCanvas) could not be created; page " +
                                    page + " was not shown");
            return;
        }
        // Only a root object is marked to survive scene changes; a panel placed under a parent
        // shares that parent's lifetime.
        if (panel->parent() == nullptr) world().DontDestroyOnLoad(*panel);
        // Stored before the component is looked up, so a panel without a consent screen is not
        // built again on each call; the error below is just logged again.
        dataPermissionPanel = panel;
    }
    IConsentScreen* screen = panel->GetComponentInChildren<IConsentScreen>(true);
    if (screen == nullptr) {
        engine::Debug::LogError("AdManager: the consent screen object '" + panel->name +
                                "' has no consent screen component; page " + page + " was not shown");
        return;
    }
    // The interface is not itself a component type, so the cast is needed to reach the object. It
    // is activated before the page is set.
    if (auto* component = dynamic_cast<engine::Component*>(screen)) component->gameObject().SetActive(true);
    screen->SetPage(pageNumber);
}

void AdManager::ConsentScreenVisibilityChanged(bool visible) {
    // Listeners run while the flag still holds the previous value, so they must rely on the
    // argument and not on isConsentScreenVisibile.
    OnConsentScreenVisibilityChanged.Invoke(visible);
    isConsentScreenVisibile = visible;
}

void AdManager::ConsentWarningVisibilityChanged(bool visible) {
    OnConsentWarningVisibilityChanged.Invoke(visible);
    isConsentWarningVisibile = visible;
}

// ---- set-up ------------------------------------------------------------------------------------------

void AdManager::Setup() {
    // Loads before initialisation would only fail; the initialised callback settles consent and
    // comes back here.
    if (!_sdk->IsInitialized()) return;
    Analytics::LogEvent("admanager_setup");
    // Setup can run many times, for example after each consent answer. The handlers are added on
    // the first run only, while the loads at the end are requested on every run.
    if (!isEventSetupComplete) {
        Subscribe();
        isEventSetupComplete = true;
    }
    if (_bannerRequest) {
        // The request is emptied as it is taken, so a later Setup does not create the banner
        // twice. InitializeBanner now passes its own gate, because the flag was set just above.
        const auto [color, position] = *std::exchange(_bannerRequest, std::nullopt);
        InitializeBanner(color, position);
        // Carries out a ShowBanner call that came before the banner existed. After a HideBanner in
        // between, the banner is created but stays hidden.
        if (_bannerWanted && _bannerCreated) _sdk->ShowBanner(GetBannerAdUnitId());
    }
    LoadInterstitial();
    LoadRewardedAd();
}

// Every handler added here needs its counterpart in Unsubscribe, or the SDK would keep calling
// into a destroyed component.
void AdManager::Subscribe() {
    engine::MediationCallbacks& c = _sdk->callbacks;
    c.interstitial.onLoaded.Add(this, &AdManager::OnInterstitialLoaded);
    c.interstitial.onLoadFailed.Add(this, &AdManager::OnInterstitialLoadFailed);
    c.interstitial.onDisplayed.Add(this, &AdManager::OnInterstitialDisplayed);
    c.interstitial.onDisplayFailed.Add(this, &AdManager::OnInterstitialDisplayFailed);
    c.interstitial.onClicked.Add(this, &AdManager::OnInterstitialClicked);
    c.interstitial.onHidden.Add(this, &AdManager::OnInterstitialHidden);
    c.interstitial.onRevenuePaid.Add(this, &AdManager::OnInterstitialRevenuePaid);
    c.rewarded.onLoaded.Add(this, &AdManager::OnRewardedAdLoaded);
    c.rewarded.onLoadFailed.Add(this, &AdManager::OnRewardedAdLoadFailed);
    c.rewarded.onDisplayed.Add(this, &AdManager::OnRewardedAdDisplayed);
    c.rewarded.onDisplayFailed.Add(this, &AdManager::OnRewardedAdDisplayFailed);
    c.rewarded.onClicked.Add(this, &AdManager::OnRewardedAdClicked);
    c.rewarded.onHidden.Add(this, &AdManager::OnRewardedAdHidden);
    c.onRewardReceived.Add(this, &AdManager::OnRewardedAdReceivedReward);
    c.rewarded.onRevenuePaid.Add(this, &AdManager::OnRewardedAdRevenuePaid);
    c.onBannerRevenuePaid.Add(this, &AdManager::OnBannerAdRevenuePaid);
}

void AdManager::Unsubscribe() {
    engine::MediationCallbacks& c = _sdk->callbacks;
    // This one was added in Init and not in Subscribe, so it is removed even when Setup never got
    // as far as subscribing.
    c.onSdkInitialized.RemoveAll(this);
    for (engine::FullScreenAdCallbacks* kind : {&c.interstitial, &c.rewarded}) {
        kind->onLoaded.RemoveAll(this);
        kind->onLoadFailed.RemoveAll(this);
        kind->onDisplayed.RemoveAll(this);
        kind->onDisplayFailed.RemoveAll(this);
        kind->onClicked.RemoveAll(this);
        kind->onHidden.RemoveAll(this);
        kind->onRevenuePaid.RemoveAll(this);
    }
    c.onRewardReceived.RemoveAll(this);
    c.onBannerRevenuePaid.RemoveAll(this);
}

// ---- ad units and loads ------------------------------------------------------------------------------

std::string AdManager::GetInterstitialAdUnitId() const {
    // An installed delegate wins outright: if it returns an empty string, the settings value is
    // not used instead and this kind of ad is neither loaded nor shown.
    if (customInterstitialAdUnitDelegate) return customInterstitialAdUnitDelegate();
    return _settings ? _settings->ApplovinInterstitialAdUnitAndroidId : std::string();
}

std::string AdManager::GetRewardedAdUnitId() const {
    if (customRewardedAdUnitDelegate) return customRewardedAdUnitDelegate();
    return _settings ? _settings->ApplovinRewardedAdUnitAndroidId : std::string();
}

std::string AdManager::GetBannerAdUnitId() const {
    return _settings ? _settings->ApplovinBannerAdUnitAndroidId : std::string();
}

bool AdManager::IsInterstitialAvailable() const {
    const std::string unit = GetInterstitialAdUnitId();
    // Without an identifier the SDK is not asked at all, and the ad counts as unavailable.
    return !unit.empty() && _sdk->IsInterstitialReady(unit);
}

bool AdManager::IsRewardedAdAvailable() const {
    const std::string unit = GetRewardedAdUnitId();
    return !unit.empty() && _sdk->IsRewardedAdReady(unit);
}

void AdManager::LoadInterstitial() {
    const std::string unit = GetInterstitialAdUnitId();
    if (unit.empty() || !isEventSetupComplete) return;  // no request before consent is settled
    _sdk->LoadInterstitial(unit);
}

void AdManager::LoadRewardedAd() {
    const std::string unit = GetRewardedAdUnitId();
    if (unit.empty() || !isEventSetupComplete) return;
    _sdk->LoadRewardedAd(unit);
}

void AdManager::SetInterstitialCustomAdUnitDelegate(CustomAdUnitDelegate adUnitDelegate) {
    customInterstitialAdUnitDelegate = std::move(adUnitDelegate);
    // After set-up the new unit is requested at once, since the ad already loaded may belong to
    // another one. Before set-up the delegate is only stored, and the load in Setup picks it up.
    // An empty delegate returns to the settings value.
    if (isEventSetupComplete) LoadInterstitial();
}

void AdManager::SetRewardedCustomAdUnitDelegate(CustomAdUnitDelegate adUnitDelegate) {
    customRewardedAdUnitDelegate = std::move(adUnitDelegate);
    if (isEventSetupComplete) LoadRewardedAd();
}

engine::Routine AdManager::LoadInterstitialLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The handle is dropped before the load, so a failure reported from inside LoadInterstitial
    // starts a new retry without stopping the routine that is still running.
    _interstitialReload = {};
    LoadInterstitial();
}

engine::Routine AdManager::LoadRewardedAdLater(float seconds) {
    // Counts game time, so the retry does not advance while a full-screen ad holds the time scale
    // at 0.
    co_await engine::WaitForSeconds{seconds};
    _rewardedReload = {};
    LoadRewardedAd();
}

// ---- freezing ----------------------------------------------------------------------------------------

void AdManager::Freeze() {
    world().time.SetTimeScale(0);
    engine::AudioListener::volume = 0;
}

void AdManager::RestoreTimeAndVolume() {
    world().time.SetTimeScale(oldTimeScale);
    engine::AudioListener::volume = oldVolume;
}

// ---- rewarded ----------------------------------------------------------------------------------------

void AdManager::ShowRewardedAd(const std::string& source, std::function<void(bool)> rewardedCallback,
                               std::function<void()> closedCallback) {
    if (!IsRewardedAdAvailable()) return;
    if (IsFullScreenAdOnScreen()) {
        engine::Debug::LogWarning("AdManager: a full-screen ad is already on screen; rewarded ad '" + source +
                                  "' not shown");
        return;
    }
    // Read before Freeze: a game running at 0.5 is saved as 0.5, held at 0 and put back to 0.5,
    // whereas reading afterwards would save 0 and leave it stopped. A game already paused at 0 is
    // saved as such and stays paused after the ad.
    oldTimeScale = world().time.timeScale();
    oldVolume = engine::AudioListener::volume;
    Freeze();
    rewardedSource = source;
    curRewardedAdRewardedCallback = std::move(rewardedCallback);
    curRewardedAdClosedCallback = std::move(closedCallback);
    // Callbacks, flags and source are all in place before the SDK is called, because the handlers
    // ignore events for a show that is not marked as on screen. Starting from a fresh Show also
    // clears the displayed and hidden marks of the previous one.
    _rewardedShow = Show{true, false, false};
    _rewardPending = true;
    Analytics::LogAdWillDisplay(AdType::REWARDED, source, loadedRewardedNetwork);
    _sdk->ShowRewardedAd(GetRewardedAdUnitId());
}

void AdManager::OnRewardedAdLoaded(const std::string&, const engine::MediationAdInfo& info) {
    CheckCurrentRewardedLoadStatus();
    loadedRewardedNetwork = info.networkName;
}

void AdManager::OnRewardedAdLoadFailed(const std::string&, const engine::MediationError&) {
    // One retry at a time: a later failure restarts the fixed delay instead of adding another.
    StopRoutine(_rewardedReload);
    _rewardedReload = StartRoutine(LoadRewardedAdLater(kRewardedReloadSeconds));
    CheckCurrentRewardedLoadStatus();
}

void AdManager::OnRewardedAdDisplayed(const std::string&, const engine::MediationAdInfo& info) {
    // The displayed mark keeps a repeated callback from logging a second start for the same show.
    if (_rewardedShow.onScreen && !_rewardedShow.displayed) {
        _rewardedShow.displayed = true;
        Analytics::LogAdStarted(AdType::REWARDED, rewardedSource, info.networkName, info.revenue);
    }
    CheckCurrentRewardedLoadStatus();
}

void AdManager::OnRewardedAdReceivedReward(const std::string&, const engine::MediationReward&,
                                           const engine::MediationAdInfo&) {
    // A repeated reward, one after a display failure, or one with nothing shown pays nothing.
    if (!_rewardPending) return;
    // Cleared before anything is paid out, so a repeat arriving from within the callback is turned
    // away. The check does not look at onScreen, so a reward that comes after the ad has closed is
    // still paid, until the next show replaces the callback.
    _rewardPending = false;
    if (_settings)
        IncrementAutomaticEvent("ql_watch_rewarded", &_settings->WatchRewardedEventsAndroid,
                                &_settings->RepeatedRewardedEventsAndroid);
    else
        IncrementAutomaticEvent("ql_watch_rewarded", nullptr, nullptr);
    Analytics::LogAdDisplayed(AdType::REWARDED, rewardedSource);
    CallOnce(curRewardedAdRewardedCallback, true);
    CheckCurrentRewardedLoadStatus();
}

void AdManager::OnRewardedAdClicked(const std::string&, const engine::MediationAdInfo&) {
    IncrementAutomaticEvent("ql_click_rewarded", _settings ? &_settings->ClickRewardedEventsAndroid : nullptr,
                            nullptr);
}

void AdManager::OnRewardedAdDisplayFailed(const std::string&, const engine::MediationError&,
                                          const engine::MediationAdInfo&) {
    // Lets only the first ending count: once the show has closed or failed, a further failure must
    // not restore an old time scale over the running game.
    if (!_rewardedShow.onScreen) return;
    _rewardedShow.onScreen = false;
    _rewardPending = false;
    // A failure can arrive while a hidden ad is still waiting for its reward; the wait is stopped
    // because this method now ends the show.
    StopRoutine(_lateRewardWait);
    // The game runs again before the caller hears of the failure, so it may show something else.
    RestoreTimeAndVolume();
    // Dropped without being called, since a failed ad reports only through the rewarded callback.
    // It has to go before that callback runs, which may start a new show with a closed callback of
    // its own.
    curRewardedAdClosedCallback = nullptr;
    CallOnce(curRewardedAdRewardedCallback, false);
    CheckCurrentRewardedLoadStatus();
    LoadRewardedAd();
}

void AdManager::OnRewardedAdHidden(const std::string&, const engine::MediationAdInfo&) {
    if (_rewardedShow.onScreen && !_rewardedShow.hidden) {
        _rewardedShow.hidden = true;
        // Waiting makes sense only if a reward is outstanding and somebody wants to hear of it.
        // For an ad hidden at 0 s whose reward comes at 0.4 s, the rewarded callback runs at 0.4 s
        // and the closed callback at 1 s. Otherwise the show ends at once.
        if (_rewardPending && curRewardedAdRewardedCallback) {
            _lateRewardWait = StartRoutine(RewardedClosedAfterLateRewardWindow());
        } else {
            RewardedClosed();
        }
    }
    CheckCurrentRewardedLoadStatus();
}

engine::Routine AdManager::RewardedClosedAfterLateRewardWindow() {
    // Real time is required here: the game is still frozen at scale 0 during the wait, so a delay
    // in game seconds would not run out.
    co_await engine::WaitForSecondsRealtime{kLateRewardSeconds};
    _lateRewardWait = {};
    RewardedClosed();
}

void AdManager::RewardedClosed() {
    if (!_rewardedShow.onScreen) return;
    // Marked as ended before the callbacks run, so that either of them may show another
    // full-screen ad without being refused. The guard above makes a second call harmless to
    // whatever is running by then.
    _rewardedShow.onScreen = false;
    RestoreTimeAndVolume();
    CallOnce(curRewardedAdClosedCallback);
    closedAnyAdType.Invoke();
    LoadRewardedAd();
}

void AdManager::OnRewardedAdRevenuePaid(const std::string& adUnitId, const engine::MediationAdInfo& info) {
    TrackRevenue(AdType::REWARDED, adUnitId, info);
}

void AdManager::CheckCurrentRewardedLoadStatus() {
    // Compares the SDK's present answer with the last one announced, so listeners hear changes
    // only. It is called from many handlers because loading, showing and failing can each alter
    // readiness, and repeated calls with the same answer do nothing.
    const bool ready = IsRewardedAdAvailable();
    if (ready == isRewardedReady) return;
    isRewardedReady = ready;
    OnRewardedVideoAvailable.Invoke(ready);
    OnRewardedVideoAvailabiltyChanged.Invoke(ready);
}

// ---- interstitial ------------------------------------------------------------------------------------

void AdManager::ShowInterstitialAd(const std::string& source, std::function<void()> closedCallback) {
    if (!IsInterstitialAvailable()) return;
    if (IsFullScreenAdOnScreen()) {
        engine::Debug::LogWarning("AdManager: a full-screen ad is already on screen; interstitial '" +
                                  source + "' not shown");
        return;
    }
    interstitialSource = source;
    // Shown while the game is stopped, the game resumes at the last running scale afterwards.
    if (world().time.timeScale() > 0) oldTimeScale = world().time.timeScale();
    oldVolume = engine::AudioListener::volume;
    Freeze();
    curInterstitialAdClosedCallback = std::move(closedCallback);
    // Set before the SDK call, so that a failure reported immediately is recognised and unfreezes
    // the game.
    _interstitialShow = Show{true, false, false};
    Analytics::LogAdWillDisplay(AdType::INTERSTITIAL, source, loadedInterstitialNetwork);
    _sdk->ShowInterstitial(GetInterstitialAdUnitId());
}

void AdManager::OnInterstitialLoaded(const std::string&, const engine::MediationAdInfo& info) {
    loadedInterstitialNetwork = info.networkName;
}

void AdManager::OnInterstitialLoadFailed(const std::string&, const engine::MediationError&) {
    StopRoutine(_interstitialReload);
    // A negative interval counts as 0, and so do missing settings. For example, -5 gives a delay
    // of 0 and 10 gives 10 game seconds.
    const float delay = _settings ? std::max(0.f, _settings->InterstitialReloadAttemptInterval) : 0.f;
    _interstitialReload = StartRoutine(LoadInterstitialLater(delay));
}

void AdManager::OnInterstitialDisplayed(const std::string&, const engine::MediationAdInfo& info) {
    if (!_interstitialShow.onScreen || _interstitialShow.displayed) return;
    // One mark protects both the start log and the watch counter, so a repeated callback cannot
    // advance ql_watch_inter twice for one ad.
    _interstitialShow.displayed = true;
    Analytics::LogAdStarted(AdType::INTERSTITIAL, interstitialSource, info.networkName, info.revenue);
    if (_settings)
        IncrementAutomaticEvent("ql_watch_inter", &_settings->WatchInterstitialEventsAndroid,
                                &_settings->RepeatedInterstitialEventsAndroid);
    else
        IncrementAutomaticEvent("ql_watch_inter", nullptr, nullptr);
}

void AdManager::OnInterstitialClicked(const std::string&, const engine::MediationAdInfo&) {
    IncrementAutomaticEvent("ql_click_inter",
                            _settings ? &_settings->ClickInterstitialEventsAndroid : nullptr, nullptr);
}

void AdManager::OnInterstitialDisplayFailed(const std::string& adUnitId, const engine::MediationError& error,
                                            const engine::MediationAdInfo&) {
    if (!_interstitialShow.onScreen) return;
    _interstitialShow.onScreen = false;
    RestoreTimeAndVolume();
    // The caller gets the same callback as after a normal close, so game flow that waits for the
    // ad continues either way. closedAnyAdType is not raised here.
    CallOnce(curInterstitialAdClosedCallback);
    Analytics::LogEvent("interstitialFailedToShow",
                        Parameters{{"reason", std::string("errorCode: ") + engine::ToString(error.code) +
                                                  " adUnitId: " + adUnitId}});
    LoadInterstitial();
}

void AdManager::OnInterstitialHidden(const std::string&, const engine::MediationAdInfo&) {
    if (!_interstitialShow.onScreen) return;
    _interstitialShow.onScreen = false;
    _interstitialShow.hidden = true;
    // Time and volume come back first, so the closed callback and the listeners run in a live
    // game. The next load comes last, after anything they may have shown or changed.
    RestoreTimeAndVolume();
    Analytics::LogAdDisplayed(AdType::INTERSTITIAL, interstitialSource);
    CallOnce(curInterstitialAdClosedCallback);
    closedAnyAdType.Invoke();
    LoadInterstitial();
}

void AdManager::OnInterstitialRevenuePaid(const std::string& adUnitId, const engine::MediationAdInfo& info) {
    TrackRevenue(AdType::INTERSTITIAL, adUnitId, info);
}

// ---- banner ------------------------------------------------------------------------------------------

void AdManager::InitializeBanner(const engine::MediationColor& bgColor, engine::BannerPosition bannerPos) {
    const std::string unit = GetBannerAdUnitId();
    if (unit.empty()) return;
    // Before set-up only the latest request is kept; a second call replaces the colour and
    // position of the first.
    if (!isEventSetupComplete) {
        _bannerRequest = std::pair{bgColor, bannerPos};
        return;
    }
    _sdk->CreateBanner(unit, bannerPos);
    _sdk->SetBannerBackgroundColor(unit, bgColor);
    _bannerCreated = true;
}

void AdManager::ShowBanner() {
    const std::string unit = GetBannerAdUnitId();
    if (unit.empty()) return;
    Analytics::LogAdDisplayed(AdType::BANNER, "banner");
    // Remembered even when no banner exists yet, so that Setup can show it later. The visibility
    // event is raised in that case too, and thus reports what was asked for and not what is on
    // screen.
    _bannerWanted = true;
    if (isEventSetupComplete && _bannerCreated) _sdk->ShowBanner(unit);
    OnBannerVisibilityChanged.Invoke(true);
}

void AdManager::ShowBanner(const std::string&) {
    ShowBanner();
}

void AdManager::HideBanner() {
    const std::string unit = GetBannerAdUnitId();
    if (unit.empty()) return;
    _bannerWanted = false;
    if (isEventSetupComplete && _bannerCreated) _sdk->HideBanner(unit);
    OnBannerVisibilityChanged.Invoke(false);
}

void AdManager::OnBannerAdRevenuePaid(const std::string& adUnitId, const engine::MediationAdInfo& info) {
    TrackRevenue(AdType::BANNER, adUnitId, info);
}

// ---- milestones and revenue --------------------------------------------------------------------------

void AdManager::SendTokens(const std::string& adjustToken, const std::string& firebaseToken) {
    // An empty token means that the service has no event for this milestone, and the two services
    // are independent of each other.
    if (!adjustToken.empty()) Analytics::LogAdjustEvent(adjustToken);
    if (!firebaseToken.empty()) Analytics::LogFirebaseEvent(firebaseToken);
}

void AdManager::IncrementAutomaticEvent(const char* playerPrefsName, const std::vector<EventTokenInfo>* list,
                                        const RepeatedEventTokenInfo* repeatedEvent) {
    int count = DevicePrefs::GetInt(playerPrefsName, 0);
    // Stops at INT_MAX, because adding one more would overflow a signed int.
    if (count < INT_MAX) ++count;
    DevicePrefs::SetInt(playerPrefsName, count);
    // The repeated event is sent on every call, whatever the count, in addition to a milestone
    // that matches below.
    if (repeatedEvent && !repeatedEvent->empty()) SendTokens(repeatedEvent->adjustToken, repeatedEvent->firebaseToken);
    if (!list) return;
    // The new count must match exactly. With milestones 1, 5 and 10, a stored 4 becomes 5 and
    // sends the tokens for 5, while the next call makes it 6 and sends none. If two entries share
    // a count, the first in the list wins.
    auto milestone = std::find_if(list->begin(), list->end(),
                                  [count](const EventTokenInfo& e) { return e.count == count; });
    if (milestone != list->end()) SendTokens(milestone->adjustToken, milestone->firebaseToken);
}

void AdManager::TrackRevenue(AdType type, const std::string& adUnitId, const engine::MediationAdInfo& info) {
    // Each payment goes out three times with the same amount and network: to attribution, to the
    // analytics log and to Firebase.
    Analytics::attribution.TrackAdRevenue("applovin_max_sdk", info.revenue, info.networkName);
    Analytics::LogAdRevenue(type, adUnitId, info.networkName, info.revenue);
    Analytics::LogFirebaseAdRevenue(
        Analytics::AdInfo{info.networkName, info.adUnitIdentifier, info.adFormat, info.revenue});
}

// ---- cross promotion ---------------------------------------------------------------------------------

void AdManager::ShowCrossPromo(const glm::vec2& topLeft, const glm::vec2& bottomRight,
                               float zRotationDegrees) {
    const float width = static_cast<float>(world().display.width);
    const float height = static_cast<float>(world().display.height);
    const float shorter = std::min(width, height);
    if (shorter <= 0) {
        engine::Debug::LogWarning("Invalid cross promo dimensions");
        return;
    }
    // Positions are percentages of their own axis, with y turned round to count from the top. On a
    // 1000 by 2000 screen, corners (100, 1800) and (600, 1300) give x = 10 and y = 100 - 90 = 10.
    const float x = topLeft.x / width * 100.f;
    const float y = 100.f - topLeft.y / height * 100.f;
    // Both sizes are measured against the shorter screen side, so a square stays a square. In the
    // same example, 500 by 500 points give 50 and 50.
    const float w = std::abs(bottomRight.x - topLeft.x) / shorter * 100.f;
    const float h = std::abs(topLeft.y - bottomRight.y) / shorter * 100.f;
    // Written as a negated conjunction so that NaN, for which every comparison is false, is
    // rejected along with values out of range. Sizes need no lower bound, because abs has removed
    // the sign.
    if (!(x >= 0 && x <= 100 && y >= 0 && y <= 100 && w <= 100 && h <= 100)) {
        engine::Debug::LogWarning("Invalid cross promo dimensions");
        return;
    }
    // The sign is flipped because the angle is passed on in the opposite turning direction.
    ShowCrossPromo(x, y, w, h, -zRotationDegrees);
}

void AdManager::ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage,
                               float heightPercentage, float rotation) {
    if (!(_settings && _settings->CrossPromoEnabled)) {
        engine::Debug::LogWarning("ShowCrossPromo:: Cross Promo is not enabled in Quillora Settings!");
        return;
    }
    if (isCrossPromoVisible || isConsentScreenVisibile) return;
    isCrossPromoVisible = true;
    // The handlers are attached only while the promotion is visible. The check on
    // isCrossPromoVisible above keeps a second call from adding them again, and HideCrossPromo
    // takes them off.
    OnConsentScreenVisibilityChanged.Add(this, &AdManager::HideCrossPromoOnConsentScreen);
    OnConsentWarningVisibilityChanged.Add(this, &AdManager::HideCrossPromoOnConsentScreen);
    _sdk->ShowCrossPromo(xPercentage, yPercentage, widthPercentage, heightPercentage, rotation);
}

void AdManager::HideCrossPromoOnConsentScreen(bool visible) {
    // Both consent events also report closing; only an opening hides the promotion, and it is not
    // brought back afterwards.
    if (visible && isCrossPromoVisible) HideCrossPromo();
}

void AdManager::HideCrossPromo() {
    if (!(_settings && _settings->CrossPromoEnabled)) {
        engine::Debug::LogWarning("HideCrossPromo:: Cross Promo is not enabled in Quillora Settings!");
        return;
    }
    if (!isCrossPromoVisible) return;
    isCrossPromoVisible = false;
    OnConsentScreenVisibilityChanged.Remove(this, &AdManager::HideCrossPromoOnConsentScreen);
    OnConsentWarningVisibilityChanged.Remove(this, &AdManager::HideCrossPromoOnConsentScreen);
    _sdk->HideCrossPromo();
}

void AdManager::ShowMediationDebugger() {
    _sdk->ShowMediationDebugger();
}

// ---- lifetime ----------------------------------------------------------------------------------------

void AdManager::OnDestroy() {
    // Without its manager nobody would unfreeze the game.
    if (IsFullScreenAdOnScreen()) RestoreTimeAndVolume();
    // The pointer is null if the component is destroyed without Init having run, and there is
    // nothing to unsubscribe then.
    if (_sdk) Unsubscribe();
    OnConsentScreenVisibilityChanged.RemoveAll(this);
    OnConsentWarningVisibilityChanged.RemoveAll(this);
    // Only the registered instance may clear the shared state. Resetting the set-up flag makes the
    // next instance subscribe its own handlers; left true, Setup would skip that and its ads would
    // go unheard.
    if (instance == this) {
        instance = nullptr;
        isEventSetupComplete = false;
    }
}

void AdManager::ResetForTests() {
    // Only the pointer is forgotten; the component and its scene object are not destroyed here.
    instance = nullptr;
    closedAnyAdType.Clear();
    isEventSetupComplete = false;
    isRewardedReady = false;
    OnRewardedVideoAvailable.Clear();
    OnRewardedVideoAvailabiltyChanged.Clear();
    OnConsentScreenVisibilityChanged.Clear();
    OnConsentWarningVisibilityChanged.Clear();
    isConsentScreenVisibile = false;
    isConsentWarningVisibile = false;
    OnBannerVisibilityChanged.Clear();
    OnMaxReady.Clear();
    customInterstitialAdUnitDelegate = nullptr;
    customRewardedAdUnitDelegate = nullptr;
    consentScreenFactory = nullptr;
    // Cleared as well so that InitializeAfterLoad works once more, as it would in a new process.
    InitializedAfterLoad() = false;
}

}  // namespace Quillora
