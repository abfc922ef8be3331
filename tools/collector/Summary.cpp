/*
 * Converts the figures of a Summary into the JSON form, section by section. The ordered JSON type
 * keeps keys in the order they are assigned, so the order of statements is the order of the
 * output.
 */
#include "tools/collector/Summary.h"

namespace collector {

nlohmann::ordered_json Summary::ToJson() const {
    nlohmann::ordered_json json;
    json["endpoint"] = engine::eventstore::EndpointName(endpoint);
    json["total_records"] = totalRecords;
    // Each list is set to an array before it is filled, so a list without entries comes out as []
    // and not as null or a missing key.
    json["types"] = nlohmann::ordered_json::array();
    for (const auto& type : types) json["types"].push_back({{"type", type.type}, {"count", type.count}});
    // Indexing a key that does not exist yet creates the nested object, so "timeline" needs no
    // setup of its own.
    json["timeline"]["bucket_ms"] = bucketMs;
    json["timeline"]["series"] = nlohmann::ordered_json::array();
    for (const auto& series : timeline) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const auto& point : series.points)
            points.push_back({{"t", point.timeMs}, {"count", point.count}});
        json["timeline"]["series"].push_back({{"type", series.type}, {"points", std::move(points)}});
    }
    json["sessions"]["starts"] = sessionStarts;
    json["sessions"]["per_day"] = nlohmann::ordered_json::array();
    for (const auto& day : sessionsPerDay) {
        json["sessions"]["per_day"].push_back(
            {{"day", day.day}, {"sessions", day.sessions}, {"distinct_sids", day.distinctSessionIds}});
    }
    json["retention"]["installs"] = installs;
    json["retention"]["days"] = nlohmann::ordered_json::array();
    for (const auto& day : retention) {
        nlohmann::ordered_json entry{{"day", day.day}, {"users", day.users}};
        // A missing rate is written as null, which keeps "no installs" apart from a real rate of
        // 0.
        entry["rate"] = day.rate ? nlohmann::ordered_json(*day.rate) : nlohmann::ordered_json(nullptr);
        json["retention"]["days"].push_back(std::move(entry));
    }
    json["funnel"] = nlohmann::ordered_json::array();
    for (const auto& level : funnel) {
        json["funnel"].push_back({{"level", level.level},
                                  {"starts", level.starts},
                                  {"successes", level.successes},
                                  {"fails", level.fails}});
    }
    return json;
}

}  // namespace collector
