#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// Easing curves: Linear and the In/Out/InOut forms of the usual Penner families.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Overshoot of the Back eases when none is given.
inline constexpr float kDefaultBackOvershoot = 1.70158f;

/// The parameters an ease uses when the caller gives none: Back's overshoot, Elastic's amplitude 1 and
/// period 0.3 (0.45 for InOutElastic). Other eases ignore them.
struct EaseParams {
    /// Back: how far past the end the curve swings. Elastic: amplitude (values below 1 count as 1).
    float overshootOrAmplitude = kDefaultBackOvershoot;
    /// Elastic: length of one oscillation as a fraction of the duration; 0 picks the default.
    float period = 0;
};
EaseParams DefaultEaseParams(Ease ease);

/// The eased fraction for t in [0, 1]; 0 maps to 0 and 1 to 1 for every ease.
float EvaluateEase(Ease ease, float t);
float EvaluateEase(Ease ease, float t, const EaseParams& params);

/// "OutBack" and so on (content files store eases by name).
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
