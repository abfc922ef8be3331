/*
 * Builds UUID text from two 64-bit draws of one Mersenne Twister, so the same non-zero seed yields
 * the same sequence of ids.
 */
#include "engine/platform/eventstore/RecordIdGenerator.h"

namespace engine::eventstore {

namespace {
std::uint64_t SeedOrRandom(std::uint64_t seed) {
    if (seed != 0) return seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

RecordIdGenerator::RecordIdGenerator(std::uint64_t seed) : _random(SeedOrRandom(seed)) {}

std::string RecordIdGenerator::Next() {
    std::uint64_t high = _random();
    std::uint64_t low = _random();
    // Clearing the nibble before setting it leaves exactly 4 as the first digit of the third
    // group.
    high = (high & ~0xf000ULL) | 0x4000ULL;            // version 4
    low = (low & ~(0xc0ULL << 56)) | (0x80ULL << 56);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    // Nibbles count from the low end: put(high, 16, 8) writes the top eight digits.
    auto put = [&](std::uint64_t value, int fromNibble, int toNibble) {
        for (int n = fromNibble; n > toNibble; --n) id += kHex[(value >> ((n - 1) * 4)) & 0xf];
    };
    put(high, 16, 8);
    id += '-';
    put(high, 8, 4);
    id += '-';
    put(high, 4, 0);
    id += '-';
    put(low, 16, 12);
    id += '-';
    put(low, 12, 0);
    return id;
}

}  // namespace engine::eventstore
