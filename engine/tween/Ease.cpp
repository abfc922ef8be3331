/*
 * Evaluates easing curves and converts eases to and from their names. The name table is indexed by
 * the enum's numeric value, so both must keep the same order; the curve maths is left to
 * detail::easing::Evaluate.
 */
#include "engine/tween/Ease.h"

#include <array>

#include "engine/tween/detail/EaseMath.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Checks the count only, so two swapped names would still compile. An ease added after InOutBounce
// must replace it here.
static_assert(kNames.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1, "one name per ease, in order");

}  // namespace

EaseParams DefaultEaseParams(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic:
            return {1, 0.3f};
        case Ease::InOutElastic:
            return {1, 0.45f};
        default:
            return {kDefaultBackOvershoot, 0};
    }
}

float EvaluateEase(Ease ease, float t) {
    return EvaluateEase(ease, t, DefaultEaseParams(ease));
}

float EvaluateEase(Ease ease, float t, const EaseParams& params) {
    return detail::easing::Evaluate(ease, t, params);
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // A number cast to Ease from beyond the table gives an empty name.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Ease> ParseEase(std::string_view name) {
    // The index of the match is the enum value: "InSine" at 1 gives Ease::InSine. Matching is
    // exact, so "insine" gives nothing.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
