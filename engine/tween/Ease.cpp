#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic: a decaying sine. The phase shift s puts the curve through 0 and 1 at the ends.
float ElasticPhase(float amplitude, float period, float& a) {
    a = amplitude;
    if (a < 1) {
        a = 1;
        return period / 4;
    }
    return period / (2 * kPi) * std::asin(1 / a);
}

float InElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a;
    const float s = ElasticPhase(amplitude, period, a);
    t -= 1;
    return -(a * std::exp2(10 * t) * std::sin((t - s) * 2 * kPi / period));
}

float OutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a;
    const float s = ElasticPhase(amplitude, period, a);
    return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float InOutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a;
    const float s = ElasticPhase(amplitude, period, a);
    t = 2 * t - 1;
    const float wave = std::sin((t - s) * 2 * kPi / period);
    if (t < 0) return -0.5f * a * std::exp2(10 * t) * wave;
    return 0.5f * a * std::exp2(-10 * t) * wave + 1;
}

float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPow(float t, int n) {
    if (t < 0.5f) return float(1 << (n - 1)) * Pow(t, n);
    return 1 - Pow(-2 * t + 2, n) / 2;
}

constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",   "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",    "InCirc",     "OutCirc",   "InOutCirc",  "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic",   "InOutElastic", "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

EaseParams DefaultEaseParams(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic: return {1, 0.3f};
        case Ease::InOutElastic: return {1, 0.45f};
        default: return {kDefaultBackOvershoot, 0};
    }
}

float EvaluateEase(Ease ease, float t) { return EvaluateEase(ease, t, DefaultEaseParams(ease)); }

float EvaluateEase(Ease ease, float t, const EaseParams& params) {
    const float s = params.overshootOrAmplitude;
    float period = params.period;
    if (period <= 0) period = DefaultEaseParams(ease).period;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        case Ease::InExpo: return t <= 0 ? 0 : std::exp2(10 * t - 10);
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(std::fmax(0.f, 1 - t * t));
        case Ease::OutCirc: return std::sqrt(std::fmax(0.f, 1 - (t - 1) * (t - 1)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(std::fmax(0.f, 1 - 4 * t * t))) / 2
                            : (std::sqrt(std::fmax(0.f, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const float c = s * 1.525f;
            const float u = 2 * t;
            if (u < 1) return u * u * ((c + 1) * u - c) / 2;
            const float v = u - 2;
            return (v * v * ((c + 1) * v + c) + 2) / 2;
        }
        case Ease::InElastic: return InElastic(t, s, period);
        case Ease::OutElastic: return OutElastic(t, s, period);
        case Ease::InOutElastic: return InOutElastic(t, s, period);
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
