#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/mediation/MediationSdk.h"
#include "engine/platform/mediation/MediationStandInConfig.h"

namespace engine {

/// A full-screen advertisement on screen, as the front end draws it: the title, a countdown and a
/// close button. Times are real seconds since the advertisement was displayed.
struct FullScreenAd {
    MediationAdFormat format = MediationAdFormat::Interstitial;
    std::string adUnitIdentifier;
    std::string title;
    MediationAdInfo info;
    float duration = 0;
    float elapsed = 0;
    float closeButtonDelay = 0;
    /// Watched to its end; only then does a rewarded advertisement pay.
    bool completed = false;

    float secondsRemaining() const { return duration > elapsed ? duration - elapsed : 0.f; }
    bool closeButtonVisible() const { return completed || elapsed >= closeButtonDelay; }
};

/// The banner: a strip at its position (the bottom for this game) while visible.
struct BannerView {
    bool created = false;
    bool visible = false;
    std::string adUnitIdentifier;
    BannerPosition position = BannerPosition::BottomCenter;
    MediationColor backgroundColor{0, 0, 0, 0};
    /// Display pixels.
    float height = 0;
};

/// The cross-promotion rectangle, in percentages of the screen as it was asked for.
struct CrossPromoView {
    bool visible = false;
    float xPercent = 0, yPercent = 0, widthPercent = 0, heightPercent = 0;
    /// Degrees.
    float rotation = 0;
};

/// The ad network of desktop and headless runs, inside the process as a mediation SDK is on a
/// phone. It answers every operation of MediationSdk on the world's real time (loads take
/// loadLatency, fills follow fillRate with a seeded generator) and can misbehave as real networks
/// do (config.misbehaviour). Callbacks are raised at the start of a frame, in OnInput.
///
/// A shown advertisement stays on screen (currentAd) until its countdown ends (closeWhenFinished)
/// or CloseCurrentAd / CompleteCurrentAd is called.
class MediationStandIn final : public WorldSystem, public MediationSdk {
public:
    /// Reads ConfigPath() when that file exists.
    explicit MediationStandIn(World& world);

    /// Where new stand-ins read their settings ("content/text/MediationStandIn.json" by default).
    static void SetConfigPath(std::filesystem::path path);
    static const std::filesystem::path& ConfigPath();

    /// Public so scenarios and tests change behaviour at any time; read at each operation.
    MediationStandInConfig config;

    /// Applies a settings file over the current settings; false (with an error line naming the
    /// file) when it cannot be read or is not a JSON object.
    bool LoadConfigFile(const std::filesystem::path& file);
    /// Uniform numbers in [0, 1] for fill decisions; the world's generator when unset.
    void SetRandomSource(std::function<float()> uniform01);

    // MediationSdk
    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return _initialized; }
    void SetHasUserConsent(bool granted) override;
    void ShowMediationDebugger() override;
    void LoadInterstitial(const std::string& adUnitId) override {
        Load(MediationAdFormat::Interstitial, adUnitId);
    }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(_interstitials, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) override {
        Show(MediationAdFormat::Interstitial, adUnitId);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(MediationAdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        return IsReady(_rewardeds, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(MediationAdFormat::Rewarded, adUnitId); }
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const MediationColor& color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void InitializeCrossPromo() override;
    void ShowCrossPromo(float xPercent, float yPercent, float widthPercent, float heightPercent,
                        float rotation) override;
    void HideCrossPromo() override;

    /// The full-screen advertisement on screen, or null.
    const FullScreenAd* currentAd() const { return _current ? &*_current : nullptr; }
    /// The last one that went off the screen (as it was then), or null.
    const FullScreenAd* lastClosedAd() const { return _lastClosed ? &*_lastClosed : nullptr; }
    /// The user closes the advertisement now (a rewarded one pays only when it was completed).
    /// False when none is on screen.
    bool CloseCurrentAd();
    /// The advertisement is watched to its end and closed.
    bool CompleteCurrentAd();
    /// The user taps the advertisement.
    bool ClickCurrentAd();

    const BannerView& banner() const { return _banner; }
    const CrossPromoView& crossPromo() const { return _crossPromo; }
    /// The consent flag last given, if any.
    std::optional<bool> hasUserConsent() const { return _consent; }
    bool debuggerShown() const { return _debuggerShown; }
    /// Every operation called, in order, e.g. "LoadRewardedAd(unit)" (the SDK key is not written).
    const std::vector<std::string>& operations() const { return _operations; }

    void OnInput() override;

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    using Units = std::map<std::string, Unit, std::less<>>;
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> raise;
    };

    static bool IsReady(const Units& units, const std::string& adUnitId);
    Units& UnitsOf(MediationAdFormat format) {
        return format == MediationAdFormat::Rewarded ? _rewardeds : _interstitials;
    }
    FullScreenAdCallbacks& CallbacksOf(MediationAdFormat format) {
        return format == MediationAdFormat::Rewarded ? callbacks.rewarded : callbacks.interstitial;
    }
    const FullScreenAdConfig& ConfigOf(MediationAdFormat format) const {
        return format == MediationAdFormat::Rewarded ? config.rewarded : config.interstitial;
    }
    MediationAdInfo MakeInfo(MediationAdFormat format, const std::string& adUnitId) const;
    double Now() const { return _world.time.realtimeSinceStartup; }
    void After(double seconds, std::function<void()> raise);
    void Record(std::string_view operation) { _operations.emplace_back(operation); }

    void Load(MediationAdFormat format, const std::string& adUnitId);
    void FinishLoad(MediationAdFormat format, const std::string& adUnitId);
    void Show(MediationAdFormat format, const std::string& adUnitId);
    void FailDisplay(MediationAdFormat format, const std::string& adUnitId, MediationErrorCode code,
                     const MediationAdInfo& info);
    void Complete();
    void Close();
    void RaiseHidden(const FullScreenAd& ad, double delay);
    void RaiseReward(const FullScreenAd& ad, double delay);
    void DeliverDue();

    World& _world;
    std::function<float()> _random;
    std::string _sdkKey;
    bool _initialized = false;
    bool _initializing = false;
    std::optional<bool> _consent;
    bool _debuggerShown = false;
    Units _interstitials, _rewardeds;
    std::optional<FullScreenAd> _current;
    std::optional<FullScreenAd> _lastClosed;
    double _displayedAt = 0;
    BannerView _banner;
    double _nextBannerPayment = 0;
    bool _crossPromoInitialized = false;
    CrossPromoView _crossPromo;
    std::vector<Pending> _pending;
    std::uint64_t _order = 0;
    std::vector<std::string> _operations;
};

}  // namespace engine
