#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/mediation/MediationTypes.h"

namespace engine {

/// When a rewarded ad's reward callback comes relative to its hidden callback.
enum class RewardTiming { BeforeHidden, AfterHidden, Never };
const char* ToString(RewardTiming timing);

/// Whether a show fails: not at all, instead of being displayed, or after it was displayed.
enum class DisplayFailure { None, InsteadOfDisplay, AfterDisplayed };
const char* ToString(DisplayFailure failure);

/// The misbehaviours real networks show, so the ad wrapper can be tried against them.
struct MediationMisbehaviour {
    RewardTiming rewardTiming = RewardTiming::BeforeHidden;
    /// Real seconds between the hidden callback and a reward that comes after it.
    float rewardDelayAfterHidden = 0.5f;
    bool duplicateReward = false;
    bool duplicateHidden = false;
    DisplayFailure displayFailure = DisplayFailure::None;
};

/// How one kind of full-screen advertisement plays.
struct FullScreenAdConfig {
    std::string title;
    /// Real seconds from display to the end of the advertisement.
    float duration = 5;
    /// Real seconds after display before the close button shows.
    float closeButtonDelay = 0;
    /// US dollars paid per display.
    double revenue = 0.01;
};

/// The stand-in's behaviour, from content/text/MediationStandIn.json or set by code (scenarios).
/// Every time is real time in seconds (advertisements run while the game's time scale is 0).
struct MediationStandInConfig {
    float initLatency = 0.5f;
    float loadLatency = 1.f;
    /// Share of loads that fill, 0..1; the others fail with loadErrorCode.
    float fillRate = 1.f;
    MediationErrorCode loadErrorCode = MediationErrorCode::NoFill;
    MediationErrorCode displayErrorCode = MediationErrorCode::DisplayFailed;
    std::string networkName = "StandInNetwork";
    /// Reported at initialisation: 1 when consent must be asked.
    int consentDialogState = 0;
    /// An advertisement closes by itself when its countdown ends (headless runs); otherwise it waits
    /// for CloseCurrentAd.
    bool closeWhenFinished = true;
    FullScreenAdConfig interstitial{"Interstitial ad", 5, 3, 0.012};
    FullScreenAdConfig rewarded{"Rewarded ad", 15, 0, 0.025};
    /// Height of the bottom banner strip in display pixels.
    float bannerHeight = 150;
    double bannerRevenue = 0.0008;
    /// Real seconds between banner revenue payments while it shows.
    float bannerRefreshInterval = 30;
    MediationMisbehaviour misbehaviour;

    /// Reads a document over `base`: absent fields keep base's values; a field of the wrong type is
    /// a warning naming `origin` and the field, and keeps its value. Nothing when the text is not a
    /// JSON object (an error line names `origin`).
    static std::optional<MediationStandInConfig> Parse(std::string_view text, const std::string& origin,
                                                       const MediationStandInConfig& base);
};

}  // namespace engine
