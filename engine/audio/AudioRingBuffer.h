#pragma once
#include <atomic>
#include <cstddef>
#include <memory>

namespace engine {

/// A single-producer, single-consumer queue of float samples without locks: the main thread writes
/// mixed audio, the sound device's callback thread reads it. Exactly one thread may write and one
/// (other) thread may read; neither call allocates or blocks.
class AudioRingBuffer {
public:
    /// Room for at least `capacitySamples` (rounded up to a power of two).
    explicit AudioRingBuffer(std::size_t capacitySamples);

    std::size_t capacity() const { return _mask + 1; }
    /// Samples waiting to be read (exact for the reader, a lower bound of the room for the writer).
    std::size_t Size() const;
    std::size_t FreeSpace() const { return capacity() - Size(); }

    /// Writer side: copies as many samples as fit; returns how many.
    std::size_t Write(const float* samples, std::size_t count);
    /// Reader side: copies up to `count` samples; returns how many.
    std::size_t Read(float* out, std::size_t count);

private:
    std::unique_ptr<float[]> _data;
    std::size_t _mask;
    // Monotonic counters on their own cache lines; each index is written by one side only.
    alignas(64) std::atomic<std::size_t> _written{0};
    alignas(64) std::atomic<std::size_t> _read{0};
};

}  // namespace engine
