#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/mediation/MediationTypes.h"

namespace engine {

class World;

/// The callbacks of one kind of full-screen advertisement. Each delivers the ad unit identifier.
struct FullScreenAdCallbacks {
    Event<const std::string&, const MediationAdInfo&> onLoaded;
    Event<const std::string&, const MediationError&> onLoadFailed;
    Event<const std::string&, const MediationAdInfo&> onDisplayed;
    Event<const std::string&, const MediationError&, const MediationAdInfo&> onDisplayFailed;
    Event<const std::string&, const MediationAdInfo&> onClicked;
    Event<const std::string&, const MediationAdInfo&> onHidden;
    Event<const std::string&, const MediationAdInfo&> onRevenuePaid;
};

/// Everything the SDK reports. Callbacks arrive on the main thread, never inside the call that
/// caused them (a load, show or close is answered in a later frame at the earliest).
struct MediationCallbacks {
    Event<const MediationSdkConfiguration&> onSdkInitialized;
    FullScreenAdCallbacks interstitial;
    FullScreenAdCallbacks rewarded;
    /// Rewarded only: the user earned the reward. Real networks send it before or after onHidden,
    /// sometimes twice, sometimes never.
    Event<const std::string&, const MediationReward&, const MediationAdInfo&> onRewardReceived;
    Event<const std::string&, const MediationAdInfo&> onBannerRevenuePaid;
};

/// The operations of an ad mediation SDK with its cross-promotion add-on, as the SDK's ad wrapper
/// uses them. A phone build puts the real SDK behind this; desktop and headless runs use
/// MediationStandIn.
class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    /// Starts initialisation; onSdkInitialized follows.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool granted) = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const MediationColor& color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void InitializeCrossPromo() = 0;
    /// A medium rectangle at percentages of the screen (x, y of its top-left corner; width and
    /// height against the shorter screen side), turned by `rotation` degrees.
    virtual void ShowCrossPromo(float xPercent, float yPercent, float widthPercent, float heightPercent,
                                float rotation) = 0;
    virtual void HideCrossPromo() = 0;

    MediationCallbacks callbacks;

    /// The SDK in use: the one set with SetCurrent, else the world's MediationStandIn.
    static MediationSdk& Current(World& world);
    /// Installs a real SDK (it must outlive its use); null goes back to the stand-in.
    static void SetCurrent(MediationSdk* sdk);
};

}  // namespace engine
