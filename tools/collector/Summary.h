#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/eventstore/Endpoint.h"

namespace collector {

/// The figures the dashboard shows for one endpoint.
struct Summary {
    struct TypeCount {
        std::string type;
        std::int64_t count = 0;
    };
    struct Point {
        /// Start of the bucket, milliseconds since 1970 (UTC).
        std::int64_t timeMs = 0;
        std::int64_t count = 0;
    };
    struct Series {
        /// A record type, or "other" for the types past the ones drawn.
        std::string type;
        /// One point per bucket from the first to the last, zeros included.
        std::vector<Point> points;
    };
    struct SessionDay {
        std::string day;
        /// "session_start" records of that day.
        std::int64_t sessions = 0;
        /// Distinct "sid" values seen in any record of that day.
        std::int64_t distinctSessionIds = 0;
    };
    struct RetentionDay {
        int day = 0;
        /// Distinct devices ("udid", else the record) with a "retention" record of that day.
        std::int64_t users = 0;
        /// users / installs; empty when there are no installs.
        std::optional<double> rate;
    };
    struct FunnelLevel {
        std::string level;
        std::int64_t starts = 0;
        std::int64_t successes = 0;
        std::int64_t fails = 0;
    };

    engine::eventstore::Endpoint endpoint = engine::eventstore::Endpoint::Bigquery;
    std::int64_t totalRecords = 0;
    /// Every type with its count, most frequent first.
    std::vector<TypeCount> types;
    /// Width of a timeline bucket.
    std::int64_t bucketMs = 0;
    std::vector<Series> timeline;
    std::int64_t sessionStarts = 0;
    std::vector<SessionDay> sessionsPerDay;
    /// Distinct devices with an "install" record.
    std::int64_t installs = 0;
    std::vector<RetentionDay> retention;
    /// By "level" (or "level_id" when a record has no "level"), in level order.
    std::vector<FunnelLevel> funnel;

    nlohmann::ordered_json ToJson() const;
};

}  // namespace collector
