#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/eventstore/Endpoint.h"

namespace engine::eventstore {

/// Upload state of a stored record.
enum class RecordState { Pending = 0, Sending = 1 };

/// One record as the store keeps it.
struct StoredRecord {
    /// Insertion order; older records have smaller numbers.
    std::int64_t seq = 0;
    Endpoint endpoint = Endpoint::Bigquery;
    /// The record's "event_id" when it has a usable one, else an id the store drew.
    std::string id;
    /// The record's "type".
    std::string type;
    /// The compact JSON object text, as handed over by the SDK.
    std::string text;
    RecordState state = RecordState::Pending;
    /// What the record counts against the byte cap (id and text).
    std::int64_t bytes = 0;
};

}  // namespace engine::eventstore
