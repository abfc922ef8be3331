/*
 * Settings that belong to a single tween, applied through its handle. A setter resolves the handle
 * to its node, edits flags or fields there and returns the handle, so a stale handle passes
 * through a chain unchanged. From instead hands the node to TweenPlayback at once.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Debug.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/TweenPlayback.h"

namespace engine {

using detail::Node;

Tween& Tween::SetEase(Ease ease) {
    return SetEase(ease, DefaultEaseParams(ease).overshootOrAmplitude, 0);
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude) {
    return SetEase(ease, overshootOrAmplitude, 0);
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    if (Node* n = Resolve()) {
        n->ease = ease;
        // A period of 0, which the shorter overloads pass, picks the curve's own default; the
        // amplitude is stored as given.
        n->easeParams = EaseParams{amplitude, period > 0 ? period : DefaultEaseParams(ease).period};
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (Node* n = Resolve()) {
        if (relative) {
            n->flags |= detail::kRelative;
        } else {
            n->flags &= ~detail::kRelative;
        }
    }
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    Node* n = Resolve();
    if (n == nullptr) return *this;
    // The sequence has already measured this tween's length in seconds, so even a call with false
    // is refused.
    if (n->flags & detail::kNested) {
        Debug::LogWarning("Tween: a tween in a sequence cannot become speed-based");
    } else if (n->flags & detail::kStarted) {
        Debug::LogWarning("Tween: SetSpeedBased must come before the tween starts; ignored");
    } else if (speedBased) {
        n->flags |= detail::kSpeedBased;
    } else {
        n->flags &= ~detail::kSpeedBased;
    }
    return *this;
}

Tween& Tween::From(bool relative) {
    if (Node* n = Resolve()) {
        // Runs before MakeFrom so the flag is settled by then; a plain From() clears an earlier
        // SetRelative(true).
        SetRelative(relative);
        TweenSystem::BusyScope busy(*_system);
        detail::TweenPlayback::MakeFrom(*_system, *n);
    }
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (Node* n = Resolve()) {
        if (snapping) {
            n->flags |= detail::kSnapping;
        } else {
            n->flags &= ~detail::kSnapping;
        }
    }
    return *this;
}

Tween& Tween::SetAxes(std::uint8_t axes) {
    if (Node* n = Resolve()) {
        // For a Move tween, kAxisY | kAxisW is 10, and 10 & 7 leaves 2: Y alone.
        const std::uint8_t allowed = static_cast<std::uint8_t>(axes & n->fullAxes);
        if (allowed == 0) {
            Debug::LogWarning("Tween: SetAxes names no component this tween has; ignored");
        } else if (n->flags & detail::kStarted) {
            Debug::LogWarning("Tween: SetAxes must come before the tween starts; ignored");
        } else {
            n->axes = allowed;
        }
    }
    return *this;
}

}  // namespace engine
