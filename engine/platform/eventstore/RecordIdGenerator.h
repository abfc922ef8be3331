#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace engine::eventstore {

/// Draws random (version 4) UUIDs for records that carry no usable "event_id".
class RecordIdGenerator {
public:
    /// A seed of 0 takes one from the system's random device.
    explicit RecordIdGenerator(std::uint64_t seed = 0);

    /// 36 characters: 32 lowercase hexadecimal digits grouped 8-4-4-4-12.
    std::string Next();

private:
    std::mt19937_64 _random;
};

}  // namespace engine::eventstore
