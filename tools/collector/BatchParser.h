#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/eventstore/Endpoint.h"
#include "engine/platform/eventstore/WireFormat.h"

namespace collector {

/// One record of an upload, checked.
struct IncomingRecord {
    std::string id;
    nlohmann::ordered_json record;
    std::string type;
    /// The record's "time" when it is a plausible time (years 2000 to 2099), in milliseconds.
    std::optional<std::int64_t> timeMs;
};

/// One checked upload. Ids repeated inside it are kept once.
struct IncomingBatch {
    engine::eventstore::Endpoint endpoint = engine::eventstore::Endpoint::Bigquery;
    std::vector<IncomingRecord> records;
    std::size_t repeatedInBatch = 0;
};

struct BatchLimits {
    std::size_t maxRecords = engine::eventstore::wire::kMaxBatchRecords;
    /// Per record, as compact JSON.
    std::size_t maxRecordBytes = engine::eventstore::wire::kMaxRecordBytes;
    /// Deepest nesting of arrays and objects in the body.
    int maxDepth = 32;
};

/// Checks an upload body: {"endpoint":"bigquery"|"snowflake","records":[{"id":..,"record":{..}},..]}.
class BatchParser {
public:
    explicit BatchParser(BatchLimits limits = {}) : _limits(limits) {}

    /// The batch, or nothing with the reason (naming the field) in error. All or nothing: one bad record
    /// refuses the whole upload, so nothing of a malformed upload is stored.
    std::optional<IncomingBatch> Parse(std::string_view body, std::string& error) const;

private:
    BatchLimits _limits;
};

}  // namespace collector
