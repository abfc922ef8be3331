#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The kinds of advertisement a mediation SDK serves.
enum class MediationAdFormat { Interstitial, Rewarded, Banner };
/// "INTER", "REWARDED" or "BANNER", as ad info records name the format.
const char* ToString(MediationAdFormat format);

/// Why a load or a display failed. The names (ToString) are what error reasons quote.
enum class MediationErrorCode : int {
    NoFill = 1,
    NetworkError = 2,
    Timeout = 3,
    NotInitialized = 4,
    InvalidAdUnit = 5,
    AdNotReady = 6,
    AdAlreadyShowing = 7,
    DisplayFailed = 8,
    InternalError = 9,
};
/// Upper-case name, e.g. "NO_FILL".
const char* ToString(MediationErrorCode code);
/// The code of a name written by ToString; nothing for an unknown name.
std::optional<MediationErrorCode> MediationErrorCodeFromName(std::string_view name);

/// What every ad callback reports about the advertisement.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    /// Empty: this SDK's show calls take no placement.
    std::string placement;
    std::string adFormat;
    /// US dollars.
    double revenue = 0;
};

struct MediationError {
    MediationErrorCode code = MediationErrorCode::InternalError;
    std::string message;
};

/// Delivered with the SDK-initialised callback.
struct MediationSdkConfiguration {
    /// 1 when the user is in a region where consent must be asked; 0 otherwise.
    int consentDialogState = 0;
};

struct MediationReward {
    std::string label = "coins";
    int amount = 1;
};

/// Where a banner sits on the screen.
enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

/// Red, green, blue, alpha in 0..1.
using MediationColor = std::array<float, 4>;

}  // namespace engine
