/*
 * Checks the ring buffer first on one thread, with hand-counted partial reads and writes, then
 * between one writer and one reader thread passing numbered samples.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioRingBuffer.h"

using namespace engine;

TEST(AudioRingBuffer, WrapsAroundAndRefusesWhatDoesNotFit) {
    AudioRingBuffer ring(6);
    ASSERT_EQ(ring.capacity(), 8u);
    const float in[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    float out[10] = {};
    EXPECT_EQ(ring.Write(in, 6), 6u);
    EXPECT_EQ(ring.Read(out, 4), 4u);
    // After 6 written and 4 read, samples 5 and 6 remain. These four fill slots 6, 7, 0 and 1,
    // leaving room for two, so the next write of ten takes only 1 and 2.
    EXPECT_EQ(ring.Write(in + 6, 4), 4u);  // crosses the end
    EXPECT_EQ(ring.Write(in, 10), 2u);
    EXPECT_EQ(ring.Size(), 8u);
    EXPECT_EQ(ring.Read(out, 10), 8u);
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{5, 6, 7, 8, 9, 10, 1, 2}));
    EXPECT_EQ(ring.Read(out, 1), 0u);
}

TEST(AudioRingBuffer, ReaderThreadSeesEverySampleInOrder) {
    AudioRingBuffer ring(256);
    // Stays below 2^24, so every counter value is exact as a float.
    constexpr int kTotal = 200000;
    std::atomic<bool> ordered{true};
    // A mismatch is recorded without leaving the loop, because a reader that quit early would
    // leave the writer spinning on a full buffer.
    std::thread reader([&] {
        float buffer[64];
        int expected = 0;
        while (expected < kTotal) {
            const std::size_t n = ring.Read(buffer, 64);
            for (std::size_t i = 0; i < n; ++i)
                if (buffer[i] != static_cast<float>(expected++)) ordered = false;
            if (n == 0) std::this_thread::yield();
        }
    });
    int next = 0;
    float chunk[50];
    while (next < kTotal) {
        int n = 0;
        for (; n < 50 && next + n < kTotal; ++n) chunk[n] = static_cast<float>(next + n);
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(n)) {
            const std::size_t w = ring.Write(chunk + done, static_cast<std::size_t>(n) - done);
            if (w == 0) std::this_thread::yield();
            done += w;
        }
        next += n;
    }
    reader.join();
    EXPECT_TRUE(ordered);
}
