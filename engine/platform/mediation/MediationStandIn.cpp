/*
 * Simulates an ad SDK with local state and a queue of delayed callbacks. Requests put their
 * answers in the queue through After, and OnInput is the frame step that advances the shown
 * advertisement, pays for the banner and delivers what is due. A full-screen advertisement goes
 * from Load through FinishLoad to a ready unit, which Show uses up to fill _current; Complete and
 * Close then turn it into reward and hidden callbacks. Initialisation has to finish before a load
 * can succeed or a banner can show. The settings in config decide delays, fill and deliberate
 * misbehaviour.
 */
#include "engine/platform/mediation/MediationStandIn.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Sums of frame deltas drift by a few ulps; a deadline this close counts as reached.
constexpr double kTimeEpsilon = 1e-6;

std::filesystem::path& ConfigPathStorage() {
    static std::filesystem::path path = "content/text/MediationStandIn.json";
    return path;
}

// Completes names such as "LoadRewardedAd(unit)" for Record. Only the two full-screen formats are
// told apart; any other would read as Interstitial.
const char* FormatName(MediationAdFormat format) {
    return format == MediationAdFormat::Rewarded ? "RewardedAd" : "Interstitial";
}

}  // namespace

MediationStandIn::MediationStandIn(World& world) : _world(world) {
    std::error_code ec;
    // A missing file is not an error: the built-in settings stay and nothing is logged. The
    // error_code overload keeps a failing file system query from throwing.
    if (std::filesystem::exists(ConfigPath(), ec)) LoadConfigFile(ConfigPath());
}

void MediationStandIn::SetConfigPath(std::filesystem::path path) {
    ConfigPathStorage() = std::move(path);
}
const std::filesystem::path& MediationStandIn::ConfigPath() {
    return ConfigPathStorage();
}

bool MediationStandIn::LoadConfigFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("MediationStandIn: cannot read " + file.string() + "; settings unchanged");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // config is replaced only when Parse returns a value. Callbacks already queued keep the due
    // time computed from the earlier settings, while values read at delivery, such as fillRate,
    // come from the new ones.
    auto parsed = MediationStandInConfig::Parse(text.str(), file.string(), config);
    if (!parsed) return false;
    config = std::move(*parsed);
    return true;
}

// An empty function makes FinishLoad draw from the world's generator again.
void MediationStandIn::SetRandomSource(std::function<float()> uniform01) {
    _random = std::move(uniform01);
}

// ---- SDK ---------------------------------------------------------------------------------------------

void MediationStandIn::SetSdkKey(const std::string& key) {
    Record("SetSdkKey");
    _sdkKey = key;
}

void MediationStandIn::InitializeSdk() {
    Record("InitializeSdk");
    // Nothing is queued in this case, so onSdkInitialized does not follow.
    if (_sdkKey.empty()) {
        Debug::LogError("MediationStandIn: InitializeSdk without an SDK key; the SDK stays uninitialised");
        return;
    }
    // A repeated call while one is pending adds no second callback.
    if (_initializing) return;
    _initializing = true;
    After(config.initLatency, [this] {
        // The flags change before the listeners run, so a listener can start loading from inside
        // onSdkInitialized.
        _initializing = false;
        _initialized = true;
        callbacks.onSdkInitialized.Invoke(MediationSdkConfiguration{config.consentDialogState});
    });
}

void MediationStandIn::SetHasUserConsent(bool granted) {
    Record(granted ? "SetHasUserConsent(true)" : "SetHasUserConsent(false)");
    _consent = granted;
}

void MediationStandIn::ShowMediationDebugger() {
    Record("ShowMediationDebugger");
    _debuggerShown = true;
    Debug::Log("MediationStandIn: mediation debugger (network \"" + config.networkName + "\")");
}

// Takes the values from config at the time of the call. Show passes one such copy to its
// callbacks, so a later settings change does not alter the revenue reported for that
// advertisement.
MediationAdInfo MediationStandIn::MakeInfo(MediationAdFormat format, const std::string& adUnitId) const {
    MediationAdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.networkName = config.networkName;
    info.adFormat = ToString(format);
    info.revenue = format == MediationAdFormat::Banner ? config.bannerRevenue : ConfigOf(format).revenue;
    return info;
}

// Queues a callback for DeliverDue. A negative delay counts as 0, and the running order number
// keeps callbacks with the same due time in the order they were queued.
void MediationStandIn::After(double seconds, std::function<void()> raise) {
    _pending.push_back({Now() + std::max(0.0, seconds), _order++, std::move(raise)});
}

// Looks up with find rather than the index operator, so asking about an unknown unit does not
// create one.
bool MediationStandIn::IsReady(const Units& units, const std::string& adUnitId) {
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
}

// ---- full-screen advertisements ----------------------------------------------------------------------

void MediationStandIn::Load(MediationAdFormat format, const std::string& adUnitId) {
    Record(std::string("Load") + FormatName(format) + "(" + adUnitId + ")");
    // Failures are queued too, so the caller does not get onLoadFailed from inside its own Load
    // call.
    auto fail = [this, format, adUnitId](MediationErrorCode code, const char* why) {
        After(0, [this, format, adUnitId, code, why] {
            CallbacksOf(format).onLoadFailed.Invoke(adUnitId, MediationError{code, why});
        });
    };
    if (adUnitId.empty()) return fail(MediationErrorCode::InvalidAdUnit, "empty ad unit identifier");
    if (!_initialized) return fail(MediationErrorCode::NotInitialized, "the SDK is not initialised");
    Unit& unit = UnitsOf(format)[adUnitId];
    // A load that is running or already done gets no further callback; the listener hears only of
    // the first one.
    if (unit.loading || unit.ready) return;
    unit.loading = true;
    After(config.loadLatency, [this, format, adUnitId] { FinishLoad(format, adUnitId); });
}

// Runs from the queue when loadLatency has passed. The unit state is updated before listeners are
// called, so onLoaded may show the advertisement and onLoadFailed may load again at once.
void MediationStandIn::FinishLoad(MediationAdFormat format, const std::string& adUnitId) {
    Unit& unit = UnitsOf(format)[adUnitId];
    unit.loading = false;
    // Drawn even when the fill rate alone decides, so changing the rate does not shift the
    // sequence of random numbers.
    const float roll = _random ? _random() : _world.random.Value();
    // A rate of 1 or more fills even on a roll of exactly 1, and a rate of 0 does not fill on a
    // roll of 0. With 0.25, a roll of 0.2 fills and 0.25 does not.
    const bool filled = config.fillRate >= 1 || (config.fillRate > 0 && roll < config.fillRate);
    if (filled) {
        unit.ready = true;
        CallbacksOf(format).onLoaded.Invoke(adUnitId, MakeInfo(format, adUnitId));
    } else {
        CallbacksOf(format).onLoadFailed.Invoke(adUnitId,
                                                MediationError{config.loadErrorCode, "no advertisement"});
    }
}

// Leaves unit state alone: whether the advertisement was used up is settled in Show before this is
// called.
void MediationStandIn::FailDisplay(MediationAdFormat format, const std::string& adUnitId,
                                   MediationErrorCode code, const MediationAdInfo& info) {
    After(0, [this, format, adUnitId, code, info] {
        CallbacksOf(format).onDisplayFailed.Invoke(
            adUnitId, MediationError{code, "the advertisement could not show"}, info);
    });
}

void MediationStandIn::Show(MediationAdFormat format, const std::string& adUnitId) {
    Record(std::string("Show") + FormatName(format) + "(" + adUnitId + ")");
    MediationAdInfo info = MakeInfo(format, adUnitId);
    // Tested before the unit is looked up, so a loaded advertisement stays ready when another one
    // is in the way.
    if (_current) return FailDisplay(format, adUnitId, MediationErrorCode::AdAlreadyShowing, info);
    Units& units = UnitsOf(format);
    auto it = units.find(adUnitId);
    if (it == units.end() || !it->second.ready)
        return FailDisplay(format, adUnitId, MediationErrorCode::AdNotReady, info);
    // Cleared ahead of the simulated failures below, so a failed display uses up the advertisement
    // as well. Load is the only way to ready and needs an initialised SDK, which is why Show does
    // not test that itself.
    it->second.ready = false;  // an advertisement is shown once; the next one must be loaded
    const DisplayFailure failure = config.misbehaviour.displayFailure;
    if (failure == DisplayFailure::InsteadOfDisplay)
        return FailDisplay(format, adUnitId, config.displayErrorCode, info);

    const FullScreenAdConfig& ad = ConfigOf(format);
    // Both events share one queue entry, so onRevenuePaid directly follows onDisplayed.
    After(0, [this, format, adUnitId, info] {
        CallbacksOf(format).onDisplayed.Invoke(adUnitId, info);
        CallbacksOf(format).onRevenuePaid.Invoke(adUnitId, info);
    });
    // Queued after the entry above, so listeners see onDisplayed, onRevenuePaid and then
    // onDisplayFailed. _current stays empty, so no onHidden comes.
    if (failure == DisplayFailure::AfterDisplayed)
        return FailDisplay(format, adUnitId, config.displayErrorCode, info);
    // Set at once, before onDisplayed is delivered, so a second Show in the same frame already
    // fails with AdAlreadyShowing.
    _current = FullScreenAd{format, adUnitId, ad.title, info, ad.duration, 0, ad.closeButtonDelay, false};
    _displayedAt = Now();
}

// Closing before completion is how a user skips: onHidden is queued but no reward.
bool MediationStandIn::CloseCurrentAd() {
    if (!_current) return false;
    Close();
    return true;
}

bool MediationStandIn::CompleteCurrentAd() {
    if (!_current) return false;
    // With closeWhenFinished off, OnInput may have completed the advertisement earlier; completing
    // it again would queue the reward twice.
    if (!_current->completed) Complete();
    Close();
    return true;
}

bool MediationStandIn::ClickCurrentAd() {
    if (!_current) return false;
    const FullScreenAd& ad = *_current;
    After(0, [this, format = ad.format, unit = ad.adUnitIdentifier, info = ad.info] {
        CallbacksOf(format).onClicked.Invoke(unit, info);
    });
    return true;
}

// Needs a current advertisement. Raises elapsed to at least the duration: completing a 30 second
// advertisement after 5 seconds sets it to 30. A BeforeHidden reward is queued here, ahead of the
// onHidden that Close queues later.
void MediationStandIn::Complete() {
    _current->completed = true;
    _current->elapsed = std::max(_current->elapsed, _current->duration);
    if (_current->format == MediationAdFormat::Rewarded &&
        config.misbehaviour.rewardTiming == RewardTiming::BeforeHidden)
        RaiseReward(*_current, 0);
}

// Needs a current advertisement and empties _current, so callers must not use it afterwards.
// onHidden is queued first and so precedes an AfterHidden reward even with no delay. Closed at 10
// with a reward delay of 0.5, they fall due at 10 and 10.5. Any other reward timing queues nothing
// here.
void MediationStandIn::Close() {
    const FullScreenAd ad = std::move(*_current);
    _current.reset();
    _lastClosed = ad;
    RaiseHidden(ad, 0);
    if (ad.format == MediationAdFormat::Rewarded && ad.completed &&
        config.misbehaviour.rewardTiming == RewardTiming::AfterHidden)
        RaiseReward(ad, config.misbehaviour.rewardDelayAfterHidden);
}

void MediationStandIn::RaiseHidden(const FullScreenAd& ad, double delay) {
    const int times = config.misbehaviour.duplicateHidden ? 2 : 1;
    // A duplicate is a separate entry with the same due time, so both arrive in the same delivery
    // pass.
    for (int i = 0; i < times; ++i)
        After(delay, [this, format = ad.format, unit = ad.adUnitIdentifier, info = ad.info] {
            CallbacksOf(format).onHidden.Invoke(unit, info);
        });
}

void MediationStandIn::RaiseReward(const FullScreenAd& ad, double delay) {
    const int times = config.misbehaviour.duplicateReward ? 2 : 1;
    for (int i = 0; i < times; ++i)
        After(delay, [this, unit = ad.adUnitIdentifier, info = ad.info] {
            callbacks.onRewardReceived.Invoke(unit, MediationReward{}, info);
        });
}

// ---- banner and cross promotion ----------------------------------------------------------------------

void MediationStandIn::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Record("CreateBanner(" + adUnitId + ")");
    if (adUnitId.empty()) {
        Debug::LogError("MediationStandIn: CreateBanner with an empty ad unit identifier");
        return;
    }
    // Creating the same unit again keeps it on screen, while a different unit starts hidden. The
    // background colour carries over in both cases.
    const bool visible = _banner.visible && _banner.adUnitIdentifier == adUnitId;
    _banner = BannerView{true, visible, adUnitId, position, _banner.backgroundColor, config.bannerHeight};
}

void MediationStandIn::SetBannerBackgroundColor(const std::string& adUnitId, const MediationColor& color) {
    Record("SetBannerBackgroundColor(" + adUnitId + ")");
    // Only one banner is held, so an identifier replaced by a later CreateBanner is refused here
    // too.
    if (!_banner.created || _banner.adUnitIdentifier != adUnitId) {
        Debug::LogError("MediationStandIn: SetBannerBackgroundColor for banner '" + adUnitId +
                        "' that was never created");
        return;
    }
    _banner.backgroundColor = color;
}

void MediationStandIn::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner(" + adUnitId + ")");
    if (!_banner.created || _banner.adUnitIdentifier != adUnitId) {
        Debug::LogError("MediationStandIn: ShowBanner for banner '" + adUnitId + "' that was never created");
        return;
    }
    if (!_initialized) {
        Debug::LogError("MediationStandIn: ShowBanner before the SDK is initialised");
        return;
    }
    // Refreshed even when the banner is already visible, so a repeated call picks up a changed
    // height. The return below then leaves the payment schedule as it was; hiding and showing
    // again restarts it.
    _banner.height = config.bannerHeight;
    if (_banner.visible) return;
    _banner.visible = true;
    // A banner pays on its first impression and then at every refresh.
    _nextBannerPayment = Now();
}

void MediationStandIn::HideBanner(const std::string& adUnitId) {
    Record("HideBanner(" + adUnitId + ")");
    if (_banner.adUnitIdentifier == adUnitId) _banner.visible = false;
}

void MediationStandIn::InitializeCrossPromo() {
    Record("InitializeCrossPromo");
    _crossPromoInitialized = true;
}

void MediationStandIn::ShowCrossPromo(float xPercent, float yPercent, float widthPercent, float heightPercent,
                                      float rotation) {
    Record("ShowCrossPromo");
    if (!_crossPromoInitialized) {
        Debug::LogError("MediationStandIn: ShowCrossPromo before InitializeCrossPromo");
        return;
    }
    // Replaces the whole view, so calling again while visible moves, resizes or turns it.
    _crossPromo = CrossPromoView{true, xPercent, yPercent, widthPercent, heightPercent, rotation};
}

void MediationStandIn::HideCrossPromo() {
    Record("HideCrossPromo");
    _crossPromo.visible = false;
}

// ---- frame -------------------------------------------------------------------------------------------

void MediationStandIn::OnInput() {
    const double now = Now();
    if (_current) {
        // Measured from the start time rather than summed per frame, so rounding errors do not
        // build up.
        _current->elapsed = static_cast<float>(now - _displayedAt);
        // With a duration of 5, an elapsed time of 4.9999995 already completes. The completed test
        // keeps an advertisement that stays open from completing again every frame.
        if (!_current->completed && _current->elapsed + kTimeEpsilon >= _current->duration) {
            Complete();
            if (config.closeWhenFinished) Close();
        }
    }
    // An interval of 0 or less turns off all banner payments, including the first.
    if (_banner.visible && config.bannerRefreshInterval > 0 && now + kTimeEpsilon >= _nextBannerPayment) {
        // Counts from now, not from the missed deadline, so a long frame pays once. With an
        // interval of 10 and a payment due at 10, a step at 35 pays once and sets the next to 45.
        _nextBannerPayment = now + config.bannerRefreshInterval;
        After(0, [this, info = MakeInfo(MediationAdFormat::Banner, _banner.adUnitIdentifier)] {
            callbacks.onBannerRevenuePaid.Invoke(info.adUnitIdentifier, info);
        });
    }
    DeliverDue();
}

void MediationStandIn::DeliverDue() {
    const double now = Now();
    // Callbacks scheduled while these run (a new load, a close) wait for a later frame.
    auto split = std::stable_partition(_pending.begin(), _pending.end(),
                                       [now](const Pending& p) { return p.due > now + kTimeEpsilon; });
    if (split == _pending.end()) return;
    // Due entries leave _pending before any callback runs, because callbacks may append to it and
    // so invalidate iterators and references into it.
    std::vector<Pending> batch(std::make_move_iterator(split), std::make_move_iterator(_pending.end()));
    _pending.erase(split, _pending.end());
    // Earlier deadlines go first and the queue order settles ties: an entry due at 9.5 runs before
    // one due at 10, even if it was queued later.
    std::sort(batch.begin(), batch.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& p : batch) p.raise();
}

}  // namespace engine
