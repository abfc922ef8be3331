/*
 * Carries analytics records from two Android bridge methods into an on-device store, from which an
 * uploader sends them to two collection addresses. Records travel through the static
 * AnalyticsBridge, which Start points at the open store and Shutdown points at null, so the
 * registered methods hold no reference to a pipeline. Store and uploader log into one
 * mutex-guarded queue, which Pump empties into the Debug log. The uploader is created with
 * references to store, clock and transport, so it is built after them and taken down before them.
 */
#include "app/AnalyticsPipeline.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/eventstore/AnalyticsBridge.h"
#include "engine/platform/eventstore/CurlTransport.h"
#include "engine/platform/eventstore/EventStore.h"
#include "engine/platform/eventstore/SystemClock.h"
#include "engine/platform/eventstore/Uploader.h"
#include "engine/trace/Trace.h"

namespace primal {
namespace {

using engine::eventstore::Endpoint;
using EventLevel = engine::eventstore::LogLevel;

constexpr const char* kBigqueryMethod = "AddEvent";
constexpr const char* kSnowflakeMethod = "addSnowflakeEvent";

// The record's event name, for the trace line; empty when the text is not a JSON object.
std::string RecordType(std::string_view record) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the empty name.
    const auto doc = nlohmann::json::parse(record, nullptr, false);
    if (!doc.is_object()) return {};
    const auto it = doc.find("type");
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void Deliver(Endpoint endpoint, std::span<const std::string> args) {
    const char* method = endpoint == Endpoint::Bigquery ? kBigqueryMethod : kSnowflakeMethod;
    if (args.empty()) {
        engine::Debug::LogError(std::string("analytics: bridge method ") + method +
                                " called without a record");
        return;
    }
    const std::string& record = args[0];
    // The check comes first so that records are not parsed for their name while tracing is off.
    if (engine::Trace::Enabled())
        engine::Trace::Emit("analytics", "name", RecordType(record), "method", method, "endpoint",
                            engine::eventstore::EndpointName(endpoint), "record", record);
    if (endpoint == Endpoint::Bigquery) {
        engine::eventstore::AnalyticsBridge::AddEvent(record);
    } else {
        engine::eventstore::AnalyticsBridge::AddSnowflakeEvent(record);
    }
}

// FNV-1a over the text with a seed: a stable, well-mixed 64-bit value.
std::uint64_t Hash(std::string_view text, std::uint64_t seed) {
    // The seed changes the starting state, so one text yields unrelated values for different
    // seeds.
    std::uint64_t h = 14695981039346656037ull ^ seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // FNV's multiplication carries only upwards; these shifts bring the high bits down, so the low
    // digits depend on the whole text too.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

}  // namespace

AnalyticsPipeline::AnalyticsPipeline() = default;

AnalyticsPipeline::~AnalyticsPipeline() {
    Shutdown();
}

void AnalyticsPipeline::Queue(EventLevel level, std::string_view text) {
    // Workers call this from their own threads. The text is copied because Pump reads it later,
    // when the caller's view may have expired.
    std::lock_guard lock(_logMutex);
    _log.emplace_back(level, std::string(text));
}

bool AnalyticsPipeline::Start(const Settings& settings) {
    // A second Start closes the earlier store first; without one this returns at once.
    Shutdown();
    auto sink = [this](EventLevel level, std::string_view text) { Queue(level, text); };
    engine::eventstore::EventStoreSettings storeSettings;
    storeSettings.databasePath = settings.databasePath;
    std::string error;
    _store = engine::eventstore::EventStore::Open(storeSettings, sink, &error);
    if (!_store) {
        engine::Debug::LogError("analytics: the event store " + settings.databasePath.string() +
                                " cannot be opened (" + error + "); records are not kept");
        Pump();
        return false;
    }

    engine::eventstore::UploaderSettings upload;
    // The order matters: the index here is also the slot in upload.urls.
    const std::pair<const char*, const std::string*> addresses[] = {
        {"BigqueryCollectionUrl", &settings.bigqueryUrl}, {"SnowflakeCollectionUrl", &settings.snowflakeUrl}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& address = *addresses[i].second;
        // An empty address is a setting, not an error, so the slot stays empty without a log line.
        if (address.empty()) continue;
        std::string reason;
        // The resolved URL serves only as a check; the uploader gets the address as configured.
        if (engine::eventstore::Uploader::ResolveUploadUrl(address, reason).empty()) {
            // One bad address must not stop the other endpoint's uploads.
            engine::Debug::LogError(std::string("analytics: ") + addresses[i].first + ": " + reason +
                                    "; these records stay on this device");
            continue;
        }
        upload.urls[i] = address;
    }
    _clock = std::make_unique<engine::eventstore::SystemClock>();
    engine::eventstore::CurlTransportSettings transport;
    // Exit waits on at most one request: keep it short (loopback answers at once).
    transport.connectTimeout = std::chrono::milliseconds(3'000);
    transport.requestTimeout = std::chrono::milliseconds(10'000);
    _transport = std::make_unique<engine::eventstore::CurlTransport>(transport);
    _uploader = engine::eventstore::Uploader::Create(*_store, upload, *_clock, *_transport, sink, &error);
    // Without an uploader the store still takes records, and Start still returns true.
    if (_uploader) _uploader->Start();
    _exitSendBudget = settings.exitSendBudget;
    engine::eventstore::AnalyticsBridge::Attach(_store.get());
    Pump();
    return true;
}

void AnalyticsPipeline::RegisterBridge(engine::AndroidBridge& bridge, const std::string& className,
                                       std::string advertisingId) {
    bridge.Register(className, kBigqueryMethod,
                    [](std::span<const std::string> args) { Deliver(Endpoint::Bigquery, args); });
    bridge.Register(className, kSnowflakeMethod,
                    [](std::span<const std::string> args) { Deliver(Endpoint::Snowflake, args); });
    bridge.Register(className, "getAdvertisingID",
                    [id = std::move(advertisingId)](std::span<const std::string>) { return id; });
}

// Needs the same className as RegisterBridge, since the methods are registered under it.
void AnalyticsPipeline::UnregisterBridge(engine::AndroidBridge& bridge, const std::string& className) {
    bridge.Unregister(className, kBigqueryMethod);
    bridge.Unregister(className, kSnowflakeMethod);
    bridge.Unregister(className, "getAdvertisingID");
}

void AnalyticsPipeline::Pump() {
    {
        // Only the swap happens under the lock, so workers never wait for the Debug log. _draining
        // itself is unguarded, which is why Pump must stay on one thread.
        std::lock_guard lock(_logMutex);
        _draining.swap(_log);
    }
    for (const auto& [level, text] : _draining) {
        switch (level) {
            case EventLevel::Debug:
                engine::Debug::Log(text);
                break;
            case EventLevel::Warning:
                engine::Debug::LogWarning(text);
                break;
            case EventLevel::Error:
            case EventLevel::Fatal:
                engine::Debug::LogError(text);
                break;
        }
    }
    _draining.clear();
}

void AnalyticsPipeline::Shutdown() {
    if (!_store) return;
    // Detached first, so no new record is directed at the store while it closes.
    engine::eventstore::AnalyticsBridge::Attach(nullptr);
    // Flushed before the last uploads, so that they can include records that were still waiting to
    // be written.
    if (!_store->Flush(std::chrono::seconds(5)))
        engine::Debug::LogError(
            "analytics: the event store did not finish writing before exit; the records "
            "still waiting are lost");
    if (_uploader) {
        // Send what the collector takes now; a failure or a backoff leaves the rest for the next run.
        const auto deadline = _clock->Now() + _exitSendBudget;
        // The deadline is tested after a poll, so one poll runs even with a zero budget, and a
        // poll begun 2.9 s into a 3 s budget may still finish.
        for (;;) {
            const engine::eventstore::PollResult result = _uploader->Poll();
            if (result.idle || result.attempts == 0 || result.nextPollAt > _clock->Now() ||
                _clock->Now() >= deadline)
                break;
        }
        _uploader->Stop();
        _uploader.reset();
    }
    _store->Shutdown();
    _store.reset();
    _transport.reset();
    _clock.reset();
    // The workers have stopped by now, so this brings out their last lines.
    Pump();
}

std::string AnalyticsPipeline::StandInAdvertisingId(std::string_view deviceId) {
    // Two seeds give the 128 bits from which the identifier's digits are taken.
    const std::uint64_t a = Hash(deviceId, 0x51A7D), b = Hash(deviceId, 0xAD1D);
    char text[40];
    // The fixed 4 marks a version 4 UUID. Masking with 0x3fff and setting 0x8000 keeps the fourth
    // group between 8000 and bfff, the standard variant. The 36 characters and the terminator fit
    // the buffer of 40.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xffff), unsigned(a & 0x0fff), unsigned(((b >> 48) & 0x3fff) | 0x8000),
                  static_cast<unsigned long long>(b & 0xffffffffffffull));
    return text;
}

}  // namespace primal
