/*
 * Converts ad formats and error codes to fixed upper-case names, and error names back to codes by
 * searching kAllCodes with the same ToString, so both directions share one spelling.
 */
#include "engine/platform/mediation/MediationTypes.h"

namespace engine {
namespace {

// The codes that can be found by name. A new code needs an entry here as well as a case in
// ToString; without the entry it would print but not be read back.
constexpr MediationErrorCode kAllCodes[] = {
    MediationErrorCode::NoFill,           MediationErrorCode::NetworkError,
    MediationErrorCode::Timeout,          MediationErrorCode::NotInitialized,
    MediationErrorCode::InvalidAdUnit,    MediationErrorCode::AdNotReady,
    MediationErrorCode::AdAlreadyShowing, MediationErrorCode::DisplayFailed,
    MediationErrorCode::InternalError,
};

}  // namespace

const char* ToString(MediationAdFormat format) {
    switch (format) {
        case MediationAdFormat::Interstitial:
            return "INTER";
        case MediationAdFormat::Rewarded:
            return "REWARDED";
        case MediationAdFormat::Banner:
            return "BANNER";
    }
    return "INTER";
}

const char* ToString(MediationErrorCode code) {
    switch (code) {
        case MediationErrorCode::NoFill:
            return "NO_FILL";
        case MediationErrorCode::NetworkError:
            return "NETWORK_ERROR";
        case MediationErrorCode::Timeout:
            return "TIMEOUT";
        case MediationErrorCode::NotInitialized:
            return "NOT_INITIALIZED";
        case MediationErrorCode::InvalidAdUnit:
            return "INVALID_AD_UNIT";
        case MediationErrorCode::AdNotReady:
            return "AD_NOT_READY";
        case MediationErrorCode::AdAlreadyShowing:
            return "AD_ALREADY_SHOWING";
        case MediationErrorCode::DisplayFailed:
            return "DISPLAY_FAILED";
        case MediationErrorCode::InternalError:
            return "INTERNAL_ERROR";
    }
    // Covers integers cast to the enum that match no enumerator.
    return "INTERNAL_ERROR";
}

// The match is exact: "NO_FILL" gives NoFill, while "no_fill" gives nothing.
std::optional<MediationErrorCode> MediationErrorCodeFromName(std::string_view name) {
    for (MediationErrorCode code : kAllCodes)
        if (name == ToString(code)) return code;
    return std::nullopt;
}

}  // namespace engine
