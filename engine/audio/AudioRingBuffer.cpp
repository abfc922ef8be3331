/*
 * Passes float samples between two threads through two counters that only grow. Their difference
 * is the fill level, and their low bits, cut out with the mask, are array positions. Each side
 * stores its own counter with release after copying, so the other side's acquire load also sees
 * the copied samples or the freed room.
 */
#include "engine/audio/AudioRingBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

AudioRingBuffer::AudioRingBuffer(std::size_t capacitySamples) {
    // A power of two lets the mask replace a modulo: 1500 becomes 2048 with mask 2047.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(capacitySamples, 2));
    _data = std::make_unique<float[]>(capacity);
    _mask = capacity - 1;
}

std::size_t AudioRingBuffer::Size() const {
    return _written.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire);
}

std::size_t AudioRingBuffer::Write(const float* samples, std::size_t count) {
    const std::size_t written = _written.load(std::memory_order_relaxed);
    const std::size_t read = _read.load(std::memory_order_acquire);
    count = std::min(count, capacity() - (written - read));
    if (count == 0) return 0;
    const std::size_t start = written & _mask;
    // The copy splits at the array's end: with capacity 8, start 6 and count 5, two samples go to
    // the end and three to the front.
    const std::size_t first = std::min(count, capacity() - start);
    std::memcpy(&_data[start], samples, first * sizeof(float));
    std::memcpy(&_data[0], samples + first, (count - first) * sizeof(float));
    _written.store(written + count, std::memory_order_release);
    return count;
}

std::size_t AudioRingBuffer::Read(float* out, std::size_t count) {
    const std::size_t read = _read.load(std::memory_order_relaxed);
    const std::size_t written = _written.load(std::memory_order_acquire);
    count = std::min(count, written - read);
    if (count == 0) return 0;
    const std::size_t start = read & _mask;
    const std::size_t first = std::min(count, capacity() - start);
    std::memcpy(out, &_data[start], first * sizeof(float));
    std::memcpy(out + first, &_data[0], (count - first) * sizeof(float));
    _read.store(read + count, std::memory_order_release);
    return count;
}

}  // namespace engine
