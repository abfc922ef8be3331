#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace eventstoretest {

/// How the scripted collector answers one upload.
struct Reply {
    enum class Kind {
        Accept,           ///< store new ids, answer 200 with accepted/duplicates counts
        Status,           ///< store nothing, answer `status`
        StoreThenStatus,  ///< store the ids but answer `status` (the answer is "lost")
        Hang,             ///< hold the request until ReleaseHung(), then answer 500
    };
    Kind kind = Kind::Accept;
    int status = 200;
    std::optional<int> retryAfterSeconds;
    std::string body;

    static Reply Accept() { return {}; }
    static Reply WithStatus(int status, std::optional<int> retryAfter = {}, std::string body = {}) {
        return {Kind::Status, status, retryAfter, std::move(body)};
    }
    static Reply StoreButAnswer(int status) { return {Kind::StoreThenStatus, status, {}, {}}; }
    static Reply Hang() { return {Kind::Hang, 500, {}, {}}; }
};

/// A local stand-in of the collection service on 127.0.0.1 and an ephemeral port, answering each POST
/// (to any path ending in /event) from a script and recording what arrived.
class ScriptedCollector {
public:
    struct Request {
        std::string path;
        std::string endpoint;
        std::vector<std::string> ids;
        int status = 0;
    };

    /// Plain HTTP; with a certificate and key (PEM files), HTTPS.
    ScriptedCollector();
    ScriptedCollector(std::string certificateFile, std::string keyFile);
    ~ScriptedCollector();

    int Port() const { return _port; }
    /// "http://127.0.0.1:<port>" (or https) + prefix.
    std::string Url(const std::string& prefix = "") const;

    /// Replies for the next uploads, in order; after them every upload is accepted.
    void Script(std::vector<Reply> replies);
    /// Stops listening: connections are refused until Restart() (same port).
    void Stop();
    void Restart();
    /// Lets held requests finish.
    void ReleaseHung();
    /// Waits until a held request has arrived.
    bool WaitForHung(std::chrono::milliseconds timeout);

    std::vector<Request> Requests() const;
    /// How often each id was stored (the collector drops repeats, so 1 each unless it misbehaves).
    std::map<std::string, int> Stored() const;
    /// How many stored ids exist.
    std::size_t StoredCount() const;
    /// Waits until at least `count` distinct ids are stored.
    bool WaitForStored(std::size_t count, std::chrono::milliseconds timeout) const;
    /// Ids that were uploaded again after an upload of them had been answered with 2xx.
    std::vector<std::string> SentAgainAfterSuccess() const;

private:
    void Listen(int port);
    void Handle(const std::string& path, const std::string& body, int& status, std::string& answer,
                std::optional<int>& retryAfter);

    std::string _certificateFile;
    std::string _keyFile;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::deque<Reply> _script;
    std::vector<Request> _requests;
    std::map<std::string, int> _stored;
    bool _released = false;
    int _hung = 0;
};

}  // namespace eventstoretest
