/*
 * Compares the retry delays with a separate calculation of the same rule. The nominal delay
 * doubles with each failure up to a cap, and the real one is drawn between half of it and all of
 * it. A server's retry-after wish can lengthen the result but not shorten it.
 */
#include "engine/platform/eventstore/Backoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace engine::eventstore {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The documented rule, written out independently of the class.
std::vector<std::int64_t> ExpectedDelays(std::uint64_t seed, int count) {
    // Same generator and seed as the class under test, with one draw per failure in order; an
    // extra draw on either side would shift all later values.
    std::mt19937_64 random(seed);
    std::vector<std::int64_t> delays;
    for (int failure = 1; failure <= count; ++failure) {
        // Failure 1 gives 1000, failure 2 gives 2000 and failure 7 reaches 64000. Limiting the
        // shift to 20 keeps large counts from overflowing.
        std::int64_t nominal = std::min<std::int64_t>(64'000, 1'000LL << std::min(failure - 1, 20));
        std::int64_t half = nominal / 2;
        // The added one makes both ends reachable: for 1000 the delay is 500 plus 0 to 500.
        delays.push_back(
            half + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(nominal - half + 1)));
    }
    return delays;
}

TEST(BackoffTest, DelaysDoubleWithJitterAndStopAtTheCap) {
    constexpr std::uint64_t kSeed = 20261223;
    Backoff backoff({}, kSeed);
    auto expected = ExpectedDelays(kSeed, 12);
    for (int failure = 1; failure <= 12; ++failure) {
        std::int64_t delay = backoff.Delay(failure).count();
        EXPECT_EQ(delay, expected[failure - 1]) << "failure " << failure;
        std::int64_t nominal = std::min<std::int64_t>(64'000, 1'000LL << (failure - 1));
        EXPECT_GE(delay, nominal / 2) << "failure " << failure;
        EXPECT_LE(delay, nominal) << "failure " << failure;
    }
}

TEST(BackoffTest, RetryAfterWinsWhenLongerAndIsBounded) {
    struct Case {
        int failure;
        std::optional<seconds> retryAfter;
        std::int64_t atLeast;
        std::int64_t atMost;
    };
    // Failure 8 would be 128000 nominal, is capped at 64000 and so lies between 32000 and 64000.
    // The retry-after wish has its own, higher bound of 3600000 ms.
    const std::vector<Case> cases = {
        {1, seconds(7), 7'000, 7'000},                // longer than any first delay
        {1, seconds(0), 500, 1'000},                  // "now" leaves the jittered delay
        {8, seconds(1), 32'000, 64'000},              // shorter than the backoff: backoff stays
        {1, seconds(100'000), 3'600'000, 3'600'000},  // absurd wish is bounded
    };
    for (const auto& c : cases) {
        Backoff backoff({}, 99);
        std::int64_t delay = backoff.Delay(c.failure, c.retryAfter).count();
        EXPECT_GE(delay, c.atLeast) << "failure " << c.failure;
        EXPECT_LE(delay, c.atMost) << "failure " << c.failure;
    }
}

TEST(BackoffTest, SettingsChangeTheBaseAndTheCap) {
    BackoffSettings settings;
    settings.initialDelay = milliseconds(10);
    settings.maxDelay = milliseconds(40);
    Backoff backoff(settings, 5);
    // Half and full nominal delay for 10, 20, 40, 40 and 40 ms.
    std::vector<std::pair<std::int64_t, std::int64_t>> bounds = {
        {5, 10}, {10, 20}, {20, 40}, {20, 40}, {20, 40}};
    for (int failure = 1; failure <= 5; ++failure) {
        std::int64_t delay = backoff.Delay(failure).count();
        EXPECT_GE(delay, bounds[failure - 1].first);
        EXPECT_LE(delay, bounds[failure - 1].second);
    }
}

}  // namespace
}  // namespace engine::eventstore
