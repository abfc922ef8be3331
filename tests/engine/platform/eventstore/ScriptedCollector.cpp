/*
 * Runs an HTTP or HTTPS server on its own thread and answers event uploads from a queue of
 * scripted replies. Listen routes POSTs to Handle, which records the request, takes the next reply
 * and updates the stored ids. Handlers run on server threads, so requests, script, ids and hang
 * state are shared with the test under _mutex, and _changed wakes whichever side waits. Stop has
 * to release held requests before it joins the thread; Restart listens again with the recorded
 * history kept.
 */
#include "tests/engine/platform/eventstore/ScriptedCollector.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace eventstoretest {

ScriptedCollector::ScriptedCollector() {
    Listen(0);
}

ScriptedCollector::ScriptedCollector(std::string certificateFile, std::string keyFile)
    : _certificateFile(std::move(certificateFile)), _keyFile(std::move(keyFile)) {
    Listen(0);
}

ScriptedCollector::~ScriptedCollector() {
    Stop();
}

std::string ScriptedCollector::Url(const std::string& prefix) const {
    return (_certificateFile.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(_port) +
           prefix;
}

void ScriptedCollector::Listen(int port) {
    if (_certificateFile.empty()) {
        _server = std::make_unique<httplib::Server>();
    } else {
        _server = std::make_unique<httplib::SSLServer>(_certificateFile.c_str(), _keyFile.c_str());
    }
    _server->Post(R"(.*/event)", [this](const httplib::Request& req, httplib::Response& res) {
        int status = 200;
        std::string answer;
        std::optional<int> retryAfter;
        Handle(req.path, req.body, status, answer, retryAfter);
        res.status = status;
        if (retryAfter) res.set_header("Retry-After", std::to_string(*retryAfter));
        res.set_content(answer, "application/json");
    });
    // Port 0 lets the system choose a free port. _port keeps it, so Restart can bind the same one
    // and URLs given out earlier stay valid.
    if (port == 0) {
        _port = _server->bind_to_any_port("127.0.0.1");
    } else if (!_server->bind_to_port("127.0.0.1", port)) {
        throw std::runtime_error("scripted collector cannot listen again on port " + std::to_string(port));
    }
    if (_port <= 0) throw std::runtime_error("scripted collector cannot listen on 127.0.0.1");
    // The thread uses the bare server pointer, which is why Stop joins it before destroying the
    // server.
    _thread = std::thread([server = _server.get()] { server->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs.
    while (!_server->is_running()) std::this_thread::yield();
}

void ScriptedCollector::Stop() {
    if (!_server) return;
    // A handler parked on a Hang reply would keep the server from finishing, and the join below
    // would block.
    ReleaseHung();
    _server->stop();
    _thread.join();
    _server.reset();
}

void ScriptedCollector::Restart() {
    Stop();
    {
        std::lock_guard lock(_mutex);
        // Stop left this set; without the reset a later Hang reply would be answered at once.
        _released = false;
    }
    Listen(_port);
}

void ScriptedCollector::Script(std::vector<Reply> replies) {
    std::lock_guard lock(_mutex);
    // Replaces replies not yet used rather than adding to them.
    _script.assign(replies.begin(), replies.end());
}

void ScriptedCollector::ReleaseHung() {
    {
        std::lock_guard lock(_mutex);
        _released = true;
    }
    _changed.notify_all();
}

bool ScriptedCollector::WaitForHung(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _hung > 0; });
}

void ScriptedCollector::Handle(const std::string& path, const std::string& body, int& status,
                               std::string& answer, std::optional<int>& retryAfter) {
    // With exceptions off, bad JSON comes back as a discarded value. Such a request gets 400 and
    // uses up no scripted reply.
    auto json = nlohmann::json::parse(body, nullptr, false);
    Request request;
    request.path = path;
    if (json.is_discarded() || !json.contains("records") || !json["records"].is_array()) {
        status = 400;
        answer = R"({"error":"malformed batch"})";
        std::lock_guard lock(_mutex);
        request.status = status;
        _requests.push_back(request);
        return;
    }
    request.endpoint = json.value("endpoint", "");
    for (const auto& entry : json["records"]) request.ids.push_back(entry.value("id", ""));

    std::unique_lock lock(_mutex);
    // Requests are listed in arrival order, whenever their answer goes out.
    const std::size_t index = _requests.size();
    // The status stays 0 until the answer is decided. An index is kept, not a reference, since
    // other handlers may append during a hang and move the elements.
    _requests.push_back(request);
    Reply reply = Reply::Accept();
    if (!_script.empty()) {
        reply = _script.front();
        _script.pop_front();
    }
    if (reply.kind == Reply::Kind::Hang) {
        ++_hung;
        _changed.notify_all();
        // Waiting gives up the mutex, so other uploads and ReleaseHung can proceed meanwhile.
        _changed.wait(lock, [&] { return _released; });
        --_hung;
    }
    int accepted = 0;
    int duplicates = 0;
    if (reply.kind == Reply::Kind::Accept || reply.kind == Reply::Kind::StoreThenStatus) {
        // New ids a, b, a in one batch count as 2 accepted and 1 duplicate.
        for (const auto& id : request.ids) {
            if (_stored.count(id)) {
                ++duplicates;
            } else {
                _stored[id] = 1;
                ++accepted;
            }
        }
    }
    status = reply.kind == Reply::Kind::Accept ? 200 : reply.status;
    retryAfter = reply.retryAfterSeconds;
    answer = !reply.body.empty() ? reply.body
                                 : nlohmann::json{{"accepted", accepted}, {"duplicates", duplicates}}.dump();
    // Set under the same lock as the stored ids, so a test woken by WaitForStored also sees the
    // status.
    _requests[index].status = status;
    _changed.notify_all();
}

std::vector<ScriptedCollector::Request> ScriptedCollector::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::map<std::string, int> ScriptedCollector::Stored() const {
    std::lock_guard lock(_mutex);
    return _stored;
}

std::size_t ScriptedCollector::StoredCount() const {
    std::lock_guard lock(_mutex);
    return _stored.size();
}

bool ScriptedCollector::WaitForStored(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _stored.size() >= count; });
}

std::vector<std::string> ScriptedCollector::SentAgainAfterSuccess() const {
    std::lock_guard lock(_mutex);
    std::set<std::string> delivered;
    std::vector<std::string> again;
    for (const auto& request : _requests) {
        // Ids are checked before this request's own are added, so a repeat inside one batch does
        // not count. An id answered 500, then 200, then 200 is listed once.
        for (const auto& id : request.ids) {
            if (delivered.count(id)) again.push_back(id);
        }
        if (request.status >= 200 && request.status < 300)
            delivered.insert(request.ids.begin(), request.ids.end());
    }
    return again;
}

}  // namespace eventstoretest
