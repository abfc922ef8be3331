/*
 * Turns the linear fraction t of a loop into an eased amount, which the tween step multiplies by
 * the change and adds to the start value. Evaluate picks the formula for the ease; the bounce,
 * elastic and power curves go through the helpers above it, the rest are written in place. Nothing
 * here keeps state, so a result depends only on the ease, t and the parameters. Back and elastic
 * curves leave the range 0 to 1 on the way, so callers must not assume a bounded amount.
 */
#pragma once
#include <cmath>

#include "engine/tween/Ease.h"

// The ease formulas, inline so the tween update can evaluate them without a call.
namespace engine::detail::easing {

inline constexpr float kEasePi = 3.14159265358979f;

// Four parabolas that each peak at 1 where they meet. Since n is d squared, the first reaches 1 at
// t = 1/d; the second is centred on 1.5/d with half-width 0.5/d, so it rises by 0.25 from its low
// point of 0.75. Changing n, d or an offset alone opens a jump between arcs.
inline float OutBounce(float t) {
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
inline float ElasticPhase(float amplitude, float period, float& a) {
    // Writes the amplitude to use into a. Values below 1 are raised to 1, because asin(1 / a) has
    // no result for them; a quarter period is what the formula gives at a = 1.
    a = amplitude;
    if (a < 1) {
        a = 1;
        return period / 4;
    }
    return period / (2 * kEasePi) * std::asin(1 / a);
}

inline float InElastic(float t, float amplitude, float period) {
    // The decaying factor is still 2^-10 at the far end, so the ends are returned exactly instead
    // of computed.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a;
    const float s = ElasticPhase(amplitude, period, a);
    t -= 1;
    return -(a * std::exp2(10 * t) * std::sin((t - s) * 2 * kEasePi / period));
}

inline float OutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a;
    const float s = ElasticPhase(amplitude, period, a);
    return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kEasePi / period) + 1;
}

inline float InOutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a;
    const float s = ElasticPhase(amplitude, period, a);
    // Maps t to -1..1 so that both halves meet at 0. There the wave is -1/a, and each branch gives
    // 0.5.
    t = 2 * t - 1;
    const float wave = std::sin((t - s) * 2 * kEasePi / period);
    if (t < 0) return -0.5f * a * std::exp2(10 * t) * wave;
    return 0.5f * a * std::exp2(-10 * t) * wave + 1;
}

// Needs n of at least 1; anything lower still returns t.
inline float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

inline float InPow(float t, int n) {
    return Pow(t, n);
}
inline float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
inline float InOutPow(float t, int n) {
    // The factor 2^(n-1) makes the halves meet: for n = 3 and t = 0.5, 4 * 0.125 = 0.5, the same
    // as 1 - 1/2 from the other branch.
    if (t < 0.5f) return float(1 << (n - 1)) * Pow(t, n);
    return 1 - Pow(-2 * t + 2, n) / 2;
}

// Always inlined: the update pass calls it for every tween.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t, const EaseParams& params) {
    // Parameters are read only by the eases that use them (they sit apart from the hot tween data).
    auto overshoot = [&params] { return params.overshootOrAmplitude; };
    // A period of zero or less selects the default for the ease.
    auto period = [&params, ease] {
        return params.period > 0 ? params.period : ease == Ease::InOutElastic ? 0.45f : 0.3f;
    };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kEasePi / 2);
        case Ease::OutSine:
            return std::sin(t * kEasePi / 2);
        case Ease::InOutSine:
            return -(std::cos(kEasePi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // Without the test the curve would start at 2^-10 rather than 0.
            return t <= 0 ? 0 : std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            // The clamp keeps a t slightly outside 0 to 1 from giving sqrt a negative number and
            // so a NaN.
            return 1 - std::sqrt(std::fmax(0.f, 1 - t * t));
        case Ease::OutCirc:
            return std::sqrt(std::fmax(0.f, 1 - (t - 1) * (t - 1)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(std::fmax(0.f, 1 - 4 * t * t))) / 2
                            : (std::sqrt(std::fmax(0.f, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
        case Ease::InBack: {
            const float s = overshoot();
            // Negative while t is below s / (s + 1), which is the pull back: with s = 1 and t =
            // 0.25 it gives 0.0625 * -0.5 = -0.03125.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            const float s = overshoot();
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const float c = overshoot() * 1.525f;
            const float u = 2 * t;
            if (u < 1) return u * u * ((c + 1) * u - c) / 2;
            const float v = u - 2;
            return (v * v * ((c + 1) * v + c) + 2) / 2;
        }
        case Ease::InElastic:
            return InElastic(t, overshoot(), period());
        case Ease::OutElastic:
            return OutElastic(t, overshoot(), period());
        case Ease::InOutElastic:
            return InOutElastic(t, overshoot(), period());
        case Ease::InBounce:
            // The out curve turned around in both time and value.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by an ease value with no case above, which then plays as linear.
    return t;
}

}  // namespace engine::detail::easing
