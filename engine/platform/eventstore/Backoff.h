#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

namespace engine::eventstore {

struct BackoffSettings {
    /// Delay after the first failure, before jitter.
    std::chrono::milliseconds initialDelay{1'000};
    /// Upper bound of the exponential delay.
    std::chrono::milliseconds maxDelay{64'000};
    /// Longest Retry-After honoured; a server asking for more gets this.
    std::chrono::seconds maxRetryAfter{3'600};
};

/// Exponential backoff with "equal jitter": the n-th consecutive failure waits d/2 plus a random part in
/// [0, d/2], where d = min(maxDelay, initialDelay * 2^(n-1)). In milliseconds the random part is
/// generator() % (d - d/2 + 1), generator being a std::mt19937_64 with the given seed, drawn once per call.
class Backoff {
public:
    /// A seed of 0 takes one from the system's random device.
    Backoff(BackoffSettings settings, std::uint64_t seed);

    /// Wait before the next attempt after `failures` consecutive failures (1 for the first). A server's
    /// Retry-After wins when it is longer than the jittered delay.
    std::chrono::milliseconds Delay(int failures, std::optional<std::chrono::seconds> retryAfter = {});

    const BackoffSettings& Settings() const { return _settings; }

private:
    BackoffSettings _settings;
    std::mt19937_64 _random;
};

}  // namespace engine::eventstore
