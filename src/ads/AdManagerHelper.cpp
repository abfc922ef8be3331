/*
 * Forwards advertisement requests to the SDK wrapper and keeps process-wide flags and times about
 * them. The watchdog polls the two visibility flags through an installed lambda, and the attached
 * world supplies game time. A rewarded result also feeds the interstitial path, where it can
 * cancel the next one.
 */
#include "src/ads/AdManagerHelper.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "src/core/ABHelper.h"
#include "src/core/TimeScaleChecker.h"
#include "src/sdk/ads/AdManager.h"

namespace Manager {
namespace {
engine::World* g_world = nullptr;
}

int AdManagerHelper::s_failCount = 0;
float AdManagerHelper::_lastInterShowTime = 0;
bool AdManagerHelper::IsInterstetialVisible = false;
bool AdManagerHelper::IsRewardedVisible = false;
bool AdManagerHelper::hasWatchedAnyRewarded = false;

// The world is borrowed, not owned: attach null before it is destroyed. With no world, game time
// reads as 0.
void AdManagerHelper::Attach(engine::World* world) { g_world = world; }

void AdManagerHelper::InstallWatchdogFlags() {
    // Captures nothing and reads the flags on each call, so one installation stays current.
    TimeScaleChecker::advertisementVisible = [] { return IsInterstetialVisible || IsRewardedVisible; };
}

void AdManagerHelper::ShowRewardedAd(const std::string& source, std::function<void(bool)> result,
                                     std::function<void()> onClosed) {
    IsRewardedVisible = true;
    Quillora::AdManager* ads = Quillora::AdManager::instance;
    if (ads == nullptr) {
        // No wrapper: nothing shows and no callback comes, as with no ad ready.
        engine::Debug::LogWarning("AdManagerHelper: no ad wrapper; rewarded '" + source + "' not shown");
        return;
    }
    ads->ShowRewardedAd(
        source,
        [result = std::move(result)](bool granted) {
            // Lowered before the caller's callback, which therefore already sees no rewarded
            // advertisement on screen.
            IsRewardedVisible = false;
            // The latest result wins: a false after a true removes the earlier credit.
            hasWatchedAnyRewarded = granted;
            if (result) result(granted);
        },
        std::move(onClosed));
}

bool AdManagerHelper::ShowInterstitial(const std::string& source, std::function<void()> onClosed) {
    // A granted reward pays for one skipped interstitial: this call uses up the flag and returns
    // false, so the next call can show one. When rewardedResetInter is set, nothing is skipped.
    if (hasWatchedAnyRewarded && !ABHelper::rewardedResetInter) {
        IsInterstetialVisible = false;
        hasWatchedAnyRewarded = false;
        return false;
    }
    Quillora::AdManager* ads = Quillora::AdManager::instance;
    if (ads == nullptr || !ads->IsInterstitialAvailable()) {
        IsInterstetialVisible = false;
        return false;
    }
    // Raised before the show call because the close callback lowers it; the reverse order could
    // leave it raised after an immediate close.
    IsInterstetialVisible = true;
    ads->ShowInterstitialAd(source, [onClosed = std::move(onClosed)] {
        IsInterstetialVisible = false;
        // Stamped before onClosed, so the callback already measures from this close.
        _lastInterShowTime = g_world ? static_cast<float>(g_world->time.time) : 0.f;
        if (onClosed) onClosed();
    });
    return true;
}

bool AdManagerHelper::IsInterstitialAvailable() {
    return Quillora::AdManager::instance != nullptr && Quillora::AdManager::instance->IsInterstitialAvailable();
}

float AdManagerHelper::timePassedSinceLastInter() {
    // An interstitial closed at 90 and asked about at 120 gives 30. Before the first one the
    // result is the whole game time.
    return (g_world ? static_cast<float>(g_world->time.time) : 0.f) - _lastInterShowTime;
}

void AdManagerHelper::ResetForTests() {
    s_failCount = 0;
    _lastInterShowTime = 0;
    IsInterstetialVisible = IsRewardedVisible = hasWatchedAnyRewarded = false;
    g_world = nullptr;
}

}  // namespace Manager
