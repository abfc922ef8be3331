/*
 * Moves records from the store to HTTP collectors. Poll claims one batch for each endpoint that is
 * due, posts it and passes the answer to Handle, which deletes the batch or releases it for a
 * later attempt. WorkerLoop repeats Poll on its own thread and sleeps until a commit or the next
 * due time. _pollMutex guards the endpoint states and counters, _wakeMutex the worker's flags;
 * Handle takes the second while Poll holds the first, so never lock them the other way round. A
 * batch whose answer got lost is sent again, so a collector can receive a record twice.
 */
#include "engine/platform/eventstore/Uploader.h"

#include <algorithm>

#include "engine/platform/eventstore/EventStore.h"
#include "engine/platform/eventstore/HttpTransport.h"

namespace engine::eventstore {

namespace {

// Printable start of a collector's answer, for a log line.
std::string Snippet(const std::string& body) {
    std::string text;
    for (char c : body) {
        // At most 200 characters are kept before the dots; control and non-ASCII bytes become
        // spaces, so an answer cannot break the log line.
        if (text.size() >= 200) {
            text += "...";
            break;
        }
        text += (c >= 0x20 && c < 0x7f) ? c : ' ';
    }
    return text;
}

std::string Milliseconds(std::chrono::milliseconds delay) {
    return std::to_string(delay.count()) + " ms";
}

// Decides whether Handle keeps or deletes a batch: 503 gives true and the records stay, 400 gives
// false and they are dropped.
bool IsRetryable(int status) {
    if (status == 0) return true;                    // no answer: refused, timeout, TLS, reset
    if (status >= 300 && status < 400) return true;  // redirects are not followed; keep the data
    return status == 408 || status == 429 || status >= 500;
}

}  // namespace

// Returns the full upload address, or an empty string with the reason in error. The path is
// appended at the end, which is why a query or fragment is refused.
std::string Uploader::ResolveUploadUrl(const std::string& address, std::string& error) {
    bool secure = address.rfind("https://", 0) == 0;
    bool plain = address.rfind("http://", 0) == 0;
    if (!secure && !plain) {
        error = "collection address \"" + address + "\" must start with https://";
        return {};
    }
    std::string rest = address.substr(secure ? 8 : 7);
    if (rest.find_first_of("?#") != std::string::npos) {
        error = "collection address \"" + address + "\" must not carry a query or fragment";
        return {};
    }
    std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    // User info would mislead the loopback test below: "localhost:x@other" cut at its colon reads
    // as localhost.
    if (authority.empty() || authority.find('@') != std::string::npos) {
        error = "collection address \"" + address + "\" has no usable host";
        return {};
    }
    std::string host = authority;
    // A bracketed IPv6 host contains colons itself, so it is cut after the bracket: "[::1]:8080"
    // gives "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the host is empty, which
    // plain http then refuses.
    if (host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (std::size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    if (plain && host != "127.0.0.1" && host != "localhost" && host != "[::1]") {
        // Records carry device identifiers: they leave the machine only over verified TLS.
        error = "collection address \"" + address + "\" uses plain http to another machine; use https";
        return {};
    }
    constexpr std::string_view kPath = wire::kEventPath;
    // The length test comes first because the subtraction would wrap for a shorter path. An
    // address that already ends in the event path is left as it is.
    bool hasPath =
        path.size() >= kPath.size() && path.compare(path.size() - kPath.size(), kPath.size(), kPath) == 0;
    if (!hasPath) {
        while (!path.empty() && path.back() == '/') path.pop_back();
        path += kPath;
    }
    return (secure ? "https://" : "http://") + authority + path;
}

std::unique_ptr<Uploader> Uploader::Create(EventStore& store, UploaderSettings settings, Clock& clock,
                                           HttpTransport& transport, LogSink log, std::string* error) {
    for (std::string& address : settings.urls) {
        // An empty address is allowed and switches that endpoint off: Poll skips it and its
        // records stay in the store.
        if (address.empty()) continue;
        std::string reason;
        std::string resolved = ResolveUploadUrl(address, reason);
        if (resolved.empty()) {
            if (log) log(LogLevel::Error, "eventstore: " + reason);
            if (error) *error = reason;
            return nullptr;
        }
        address = resolved;
    }
    // The lower bound of 1 keeps a setting of 0 from asking the store for empty batches.
    settings.maxBatchRecords = std::clamp<std::size_t>(settings.maxBatchRecords, 1, wire::kMaxBatchRecords);
    return std::unique_ptr<Uploader>(
        new Uploader(store, std::move(settings), clock, transport, std::move(log)));
}

// _backoff is built from the _settings member because the parameter has been moved from by then,
// so _settings must be declared before _backoff in the class.
Uploader::Uploader(EventStore& store, UploaderSettings settings, Clock& clock, HttpTransport& transport,
                   LogSink log)
    : _store(store),
      _settings(std::move(settings)),
      _clock(clock),
      _transport(transport),
      _log(std::move(log)),
      _backoff(_settings.backoff, _settings.jitterSeed) {
    for (Endpoint endpoint : kEndpoints) {
        _endpoints[EndpointIndex(endpoint)].url = _settings.urls[EndpointIndex(endpoint)];
        if (_endpoints[EndpointIndex(endpoint)].url.empty()) {
            Log(LogLevel::Warning, "eventstore: no collection address for " +
                                       std::string(EndpointName(endpoint)) + "; its records stay stored");
        }
    }
}

Uploader::~Uploader() {
    Stop();
}

void Uploader::Log(LogLevel level, std::string_view text) const {
    if (_log) _log(level, text);
}

// Sends at most one batch per endpoint, then works out when the next call is worthwhile. The lock
// is held during the posts, so the getters that take it wait for a running request.
PollResult Uploader::Poll() {
    std::lock_guard lock(_pollMutex);
    PollResult result;
    for (Endpoint endpoint : kEndpoints) {
        EndpointState& state = _endpoints[EndpointIndex(endpoint)];
        if (state.url.empty() || _clock.Now() < state.nextAttemptAt) continue;
        // Claimed records are marked as sending and no longer count as pending, so Handle has to
        // complete or release each batch.
        auto batch = _store.ClaimBatch(endpoint, _settings.maxBatchRecords, _settings.maxBatchBytes);
        if (batch.empty()) continue;
        ++result.attempts;
        HttpResult answer = _transport.PostJson(state.url, wire::EncodeBatch(endpoint, batch));
        Handle(endpoint, state, batch, answer);
    }
    // The time is read again because the posts may have taken long, and pending counts are taken
    // after Handle has released failed batches.
    TimePoint now = _clock.Now();
    for (Endpoint endpoint : kEndpoints) {
        const EndpointState& state = _endpoints[EndpointIndex(endpoint)];
        if (state.url.empty() || _store.PendingCount(endpoint) == 0) continue;
        TimePoint at = std::max(now, state.nextAttemptAt);
        // The first endpoint with work sets the time and later ones can only lower it: one due now
        // and one due in 5 s give now. Overdue times are raised to now.
        result.nextPollAt = result.idle ? at : std::min(result.nextPollAt, at);
        result.idle = false;
    }
    return result;
}

void Uploader::Handle(Endpoint endpoint, EndpointState& state, const std::vector<StoredRecord>& batch,
                      const HttpResult& answer) {
    const std::string name(EndpointName(endpoint));
    const std::string count = std::to_string(batch.size());
    if (answer.status >= 200 && answer.status < 300) {
        _store.CompleteBatch(batch);
        state.failures = 0;
        _stats.delivered += batch.size();
        return;
    }
    if (IsRetryable(answer.status)) {
        // Released before the shutdown check, so a cancelled batch also goes back to pending.
        _store.ReleaseBatch(batch);
        {
            std::lock_guard lock(_wakeMutex);
            if (_stopping) return;  // cancelled at shutdown: not a failure of the collector
        }
        ++state.failures;
        ++_stats.failures;
        // The count is raised first, so the first failure asks for the delay of attempt 1. The
        // collector's Retry-After is passed along when it gave one.
        std::chrono::milliseconds delay = _backoff.Delay(state.failures, answer.retryAfter);
        state.nextAttemptAt = _clock.Now() + delay;
        std::string why = answer.status == 0 ? answer.error : "HTTP " + std::to_string(answer.status);
        Log(LogLevel::Warning, "eventstore: upload of " + count + " " + name + " records to " + state.url +
                                   " failed (" + why + "); attempt " + std::to_string(state.failures) +
                                   ", next in " + Milliseconds(delay));
        return;
    }
    // The collector understood the request and will never take it: sending it again cannot help.
    _store.CompleteBatch(batch);
    // nextAttemptAt is left alone, so the endpoint's next batch can go out without a backoff
    // delay.
    state.failures = 0;
    _stats.refused += batch.size();
    Log(LogLevel::Error, "eventstore: the collector at " + state.url + " refused " + count + " " + name +
                             " records with HTTP " + std::to_string(answer.status) + " (" +
                             Snippet(answer.body) + "); the batch is dropped");
}

// Does nothing when the worker already runs or after Stop, which is final because _stopping is not
// cleared again.
void Uploader::Start() {
    {
        std::lock_guard lock(_wakeMutex);
        if (_worker.joinable() || _stopping) return;
    }
    // Runs on the store's writing thread, so it only sets a flag and wakes the worker. Setting the
    // flag under the mutex keeps the wake-up from slipping between the worker's check and its
    // wait.
    _store.SetCommitListener([this] {
        {
            std::lock_guard lock(_wakeMutex);
            _newRecords = true;
        }
        _wake.notify_all();
    });
    _worker = std::thread([this] { WorkerLoop(); });
}

void Uploader::Stop() {
    {
        std::lock_guard lock(_wakeMutex);
        if (_stopping) return;
        // Set before Cancel, so that Handle sees the flag when the cancelled post returns and does
        // not count it as a failure.
        _stopping = true;
    }
    // Without this, the join below could last until the running request times out.
    _transport.Cancel();
    _wake.notify_all();
    if (_worker.joinable()) {
        _worker.join();
        // The listener captures this, so it must not stay in the store after the uploader is gone.
        _store.SetCommitListener(nullptr);
    }
}

void Uploader::WorkerLoop() {
    std::unique_lock lock(_wakeMutex);
    while (!_stopping) {
        // Cleared before polling: a commit that lands during Poll sets it again, and the idle wait
        // below then returns at once.
        _newRecords = false;
        _idle = false;
        // Poll can reach Handle, which locks _wakeMutex itself, and the commit listener needs it
        // too, so it must be free here.
        lock.unlock();
        PollResult result = Poll();
        lock.lock();
        if (_stopping) break;
        // Also true when the remaining work is only waiting out a backoff, so WaitUntilIdle does
        // not sit through retry delays.
        if (result.idle || result.attempts == 0) {
            _idle = true;
            _wake.notify_all();
        }
        if (result.idle) {
            _wake.wait(lock, [&] { return _stopping || _newRecords; });
            if (_stopping) break;
            // After the first commit the worker lingers so that more records can join the same
            // batch; only Stop cuts this short.
            _wake.wait_for(lock, _settings.gatherDelay, [&] { return _stopping; });
        } else {
            auto wait = result.nextPollAt - _clock.Now();
            // Work was due but nothing could be claimed (a database error): do not spin on it.
            if (result.attempts == 0)
                wait = std::max<TimePoint::duration>(wait, std::chrono::milliseconds(100));
            // A time already reached skips the wait, so a backlog goes out batch after batch.
            if (wait > TimePoint::duration::zero()) _wake.wait_for(lock, wait, [&] { return _stopping; });
        }
    }
}

// A commit not yet polled does not count as idle. True can also mean that Stop was called; false
// means the timeout passed.
bool Uploader::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_wakeMutex);
    return _wake.wait_for(lock, timeout, [&] { return _stopping || (_idle && !_newRecords); });
}

// Needs no lock, since the addresses are set in the constructor and not changed afterwards.
const std::string& Uploader::UploadUrl(Endpoint endpoint) const {
    return _endpoints[EndpointIndex(endpoint)].url;
}

TimePoint Uploader::NextAttemptAt(Endpoint endpoint) const {
    std::lock_guard lock(_pollMutex);
    return _endpoints[EndpointIndex(endpoint)].nextAttemptAt;
}

int Uploader::ConsecutiveFailures(Endpoint endpoint) const {
    std::lock_guard lock(_pollMutex);
    return _endpoints[EndpointIndex(endpoint)].failures;
}

// Returns a copy taken between polls, so its counters do not show a half-finished pass.
UploaderStats Uploader::Stats() const {
    std::lock_guard lock(_pollMutex);
    return _stats;
}

}  // namespace engine::eventstore
