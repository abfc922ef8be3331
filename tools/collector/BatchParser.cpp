/*
 * Turns the text of an upload into a checked IncomingBatch, or into a reason for refusing it. The
 * nesting of the raw text is measured first, then the JSON is parsed, then the endpoint, the
 * record list and each entry are checked in turn. The first failure fills error and ends the work,
 * so a caller sees one reason at a time. Accepted records are moved out of the parsed JSON, with
 * their type and time pulled out beside them.
 */
#include "tools/collector/BatchParser.h"

#include <unordered_set>

namespace collector {

namespace {

using engine::eventstore::ParseEndpoint;
namespace wire = engine::eventstore::wire;

constexpr std::int64_t kEarliestTime = 946'684'800'000LL;  // 2000-01-01
constexpr std::int64_t kLatestTime = 4'102'444'800'000LL;  // 2100-01-01

// Deepest nesting outside strings; checked before parsing so hostile bodies cannot exhaust the stack.
int NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside strings are text and do not count: {"a":[1,"[["]} has depth 2. The
        // escaped flag skips the character after a backslash, so \" does not end the string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// A missing or implausible time does not refuse the record; it only leaves timeMs empty. A time
// given in seconds, such as 1766448000, lies below the lower bound and is dropped this way.
std::optional<std::int64_t> PlausibleTime(const nlohmann::ordered_json& record) {
    auto time = record.find("time");
    if (time == record.end() || !time->is_number()) return std::nullopt;
    double value = time->get<double>();
    // The range is checked before the cast because converting a double that does not fit into an
    // int64 is undefined.
    if (!(value >= static_cast<double>(kEarliestTime) && value < static_cast<double>(kLatestTime))) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<IncomingBatch> BatchParser::Parse(std::string_view body, std::string& error) const {
    if (int depth = NestingDepth(body); depth > _limits.maxDepth) {
        error = "body nests deeper than " + std::to_string(_limits.maxDepth) + " levels";
        return std::nullopt;
    }
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(body);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("body is not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = "body is not a JSON object";
        return std::nullopt;
    }
    IncomingBatch batch;
    auto endpoint = json.find("endpoint");
    if (endpoint == json.end() || !endpoint->is_string() ||
        !ParseEndpoint(endpoint->get_ref<const std::string&>())) {
        error = "\"endpoint\" must be \"bigquery\" or \"snowflake\"";
        return std::nullopt;
    }
    batch.endpoint = *ParseEndpoint(endpoint->get_ref<const std::string&>());
    auto records = json.find("records");
    if (records == json.end() || !records->is_array()) {
        error = "\"records\" must be an array";
        return std::nullopt;
    }
    if (records->empty() || records->size() > _limits.maxRecords) {
        error = "\"records\" must hold 1 to " + std::to_string(_limits.maxRecords) + " entries, not " +
                std::to_string(records->size());
        return std::nullopt;
    }
    std::unordered_set<std::string> seen;
    batch.records.reserve(records->size());
    for (std::size_t i = 0; i < records->size(); ++i) {
        auto& entry = (*records)[i];
        const std::string where = "records[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        auto id = entry.find("id");
        if (id == entry.end() || !id->is_string() ||
            !wire::IsValidRecordId(id->get_ref<const std::string&>())) {
            error = where + ".id must be 1 to 64 characters of A-Z, a-z, 0-9, '-' and '_'";
            return std::nullopt;
        }
        auto record = entry.find("record");
        if (record == entry.end()) {
            error = where + ".record is missing";
            return std::nullopt;
        }
        // The read of "type" as text further down has no check of its own and depends on this one.
        if (std::string reason = wire::CheckRecord(*record); !reason.empty()) {
            error = where + ": " + reason;
            return std::nullopt;
        }
        // Measured on the compact form, so the sender's own spacing does not count against the
        // limit.
        if (record->dump().size() > _limits.maxRecordBytes) {
            error = where + ".record is larger than " + std::to_string(_limits.maxRecordBytes) + " bytes";
            return std::nullopt;
        }
        // Repeats are skipped after the checks, so a malformed repeat still refuses the upload.
        // The first one wins: ids a, b, a give two records and a repeatedInBatch of 1.
        if (!seen.insert(id->get<std::string>()).second) {
            ++batch.repeatedInBatch;
            continue;
        }
        IncomingRecord incoming;
        incoming.id = id->get<std::string>();
        incoming.type = (*record)["type"].get<std::string>();
        incoming.timeMs = PlausibleTime(*record);
        // Moved last, because type and time are read from the same JSON value above.
        incoming.record = std::move(*record);
        batch.records.push_back(std::move(incoming));
    }
    return batch;
}

}  // namespace collector
