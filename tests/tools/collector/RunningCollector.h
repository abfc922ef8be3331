/*
 * Starts a real collector server inside the test process and gives tests a client, a captured log
 * and builders for upload batches. Entry wraps a record with its id, Batch puts entries under an
 * endpoint, and Post sends the result; Summary and Data then show what was kept.
 */
#pragma once
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/engine/platform/eventstore/LogCapture.h"
#include "tests/support/TestSupport.h"
#include "tools/collector/CollectorServer.h"

namespace collectortest {

/// Milliseconds of 2026-12-23 00:00 UTC.
inline constexpr std::int64_t kDec23 = 1'797'984'000'000LL;
inline constexpr std::int64_t kDayMs = 86'400'000LL;

/// A collector started in this process on 127.0.0.1 and an ephemeral port, with a client for it.
class RunningCollector {
public:
    // Replaces any dataDir passed in, but keeps a clock that is set; the default one stands at
    // noon, so day files have known names. Throws when the server does not start.
    explicit RunningCollector(collector::CollectorSettings settings = {}) {
        settings.dataDir = dir.path() / "data";
        if (!settings.nowMs) settings.nowMs = [] { return kDec23 + 12 * 3'600'000LL; };
        std::string error;
        server = collector::CollectorServer::Start(settings, log.Sink(), &error);
        if (!server) throw std::runtime_error("collector did not start: " + error);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    }

    /// POSTs a JSON body to /event.
    httplib::Result Post(const std::string& body, const std::string& type = "application/json") {
        return client->Post("/event", body, type);
    }
    // A std::string goes to the overload above unchanged, so broken JSON can be sent too.
    httplib::Result Post(const nlohmann::ordered_json& body) { return Post(body.dump()); }

    // Gives null when the request fails or the status is not 200.
    nlohmann::json Summary(const std::string& endpoint = "bigquery") {
        auto result = client->Get(("/api/summary?endpoint=" + endpoint).c_str());
        if (!result || result->status != 200) return nullptr;
        return nlohmann::json::parse(result->body);
    }

    std::filesystem::path Data() const { return dir.path() / "data"; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }

    // Members are destroyed in reverse order: client, server, log, folder. The server thus still
    // has its log and files while it stops.
    testsupport::TempDir dir;
    eventstoretest::LogCapture log;
    std::unique_ptr<collector::CollectorServer> server;
    std::unique_ptr<httplib::Client> client;
};

/// One upload entry {"id":..,"record":{..}}.
inline nlohmann::ordered_json Entry(const std::string& id, nlohmann::ordered_json record) {
    return {{"id", id}, {"record", std::move(record)}};
}

inline nlohmann::ordered_json Batch(const std::string& endpoint, nlohmann::ordered_json entries) {
    return {{"endpoint", endpoint}, {"records", std::move(entries)}};
}

}  // namespace collectortest
