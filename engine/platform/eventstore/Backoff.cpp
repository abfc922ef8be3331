/*
 * Computes how long to wait before a retry, from the failure count, a random draw and the server's
 * own wish.
 */
#include "engine/platform/eventstore/Backoff.h"

#include <algorithm>

namespace engine::eventstore {

namespace {
std::uint64_t SeedOrRandom(std::uint64_t seed) {
    if (seed != 0) return seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

Backoff::Backoff(BackoffSettings settings, std::uint64_t seed)
    : _settings(settings), _random(SeedOrRandom(seed)) {}

std::chrono::milliseconds Backoff::Delay(int failures, std::optional<std::chrono::seconds> retryAfter) {
    const std::int64_t cap = std::max<std::int64_t>(_settings.maxDelay.count(), 1);
    std::int64_t nominal = std::max<std::int64_t>(_settings.initialDelay.count(), 1);
    // Stopping at the cap bounds the doubling for large failure counts. With 1000 ms and a 64000
    // ms cap, 3 failures give 4000, so the wait lands in 2000 to 4000 ms.
    for (int i = 1; i < failures && nominal < cap; ++i) nominal *= 2;
    nominal = std::min(nominal, cap);
    const std::int64_t half = nominal / 2;
    const auto spread = static_cast<std::uint64_t>(nominal - half + 1);
    std::chrono::milliseconds delay(half + static_cast<std::int64_t>(_random() % spread));
    if (retryAfter && *retryAfter > std::chrono::seconds::zero()) {
        // The server's wish is capped before comparing: 7200 s becomes 3600 s by default.
        std::chrono::milliseconds asked = std::min(*retryAfter, _settings.maxRetryAfter);
        delay = std::max(delay, asked);
    }
    return delay;
}

}  // namespace engine::eventstore
