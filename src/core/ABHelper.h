#pragma once

namespace Manager {

/// The build's fixed A/B switches that several parts of the game consult.
struct ABHelper {
    /// Which configured weapon order is used.
    static constexpr int weaponOrder = 0;
    /// The fortune wheel between stages is offered only above 0; 2 changes it after the first spin.
    static constexpr int fortuneWheelMechanic = 0;
    /// Parameter group of the adaptive difficulty; 0 keeps the coefficients at 1.
    static constexpr int difficultyGroup = 0;
    /// Whether a watched rewarded advertisement keeps its effect on the next interstitial.
    static constexpr int rewardedResetInter = 1;
    /// 1 enables the balloon button panel and the balloon price table.
    static constexpr int balloonMechanic = 0;
    /// 0 shows level-end reward layout A, other values layout B with the moving reward bar.
    static constexpr int levelEndRewarded = 1;
};

}  // namespace Manager
