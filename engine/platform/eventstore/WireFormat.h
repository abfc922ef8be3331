#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/eventstore/StoredRecord.h"

// What the on-device uploader and the collection service agree on (see README.md).
namespace engine::eventstore::wire {

/// Path of the batch upload on the collection service.
inline constexpr std::string_view kEventPath = "/event";
/// Most records one upload may carry.
inline constexpr std::size_t kMaxBatchRecords = 500;
/// Longest accepted record id.
inline constexpr std::size_t kMaxIdLength = 64;
/// Longest accepted record text, in bytes.
inline constexpr std::size_t kMaxRecordBytes = 32 * 1024;
/// Longest accepted record "type".
inline constexpr std::size_t kMaxTypeLength = 128;

/// Ids are 1 to 64 characters of A-Z, a-z, 0-9, '-' and '_' (UUIDs fit), so they are safe anywhere.
bool IsValidRecordId(std::string_view id);

/// Empty when the record can be stored and sent; otherwise the reason it cannot. A record is a JSON
/// object with a non-empty string "type"; "time", when present, is a number (milliseconds since 1970).
std::string CheckRecord(const nlohmann::ordered_json& record);

/// What the store needs to know of a record text, read without building a document.
struct RecordScan {
    /// Empty when the text is a record CheckRecord() would accept; otherwise the reason.
    std::string error;
    std::string type;
    /// The record's "event_id" when it is a string.
    std::string eventId;
};

/// Checks a record text as CheckRecord() does (same rules, same reasons), with a streaming parser.
RecordScan ScanRecord(std::string_view text);

/// The request body for one batch: {"endpoint":"bigquery","records":[{"id":"..","record":{..}},..]}.
/// The record texts were checked when stored and are spliced in unchanged.
std::string EncodeBatch(Endpoint endpoint, const std::vector<StoredRecord>& records);

}  // namespace engine::eventstore::wire
