/*
 * Runs the collector's HTTP service on a loopback address: it takes event uploads and shows what
 * was stored as a page or as JSON. Start checks the settings, opens the storage, registers the
 * routes, binds the port and returns once a background thread is serving. An upload passes from
 * the content type check through the parser into the database, which calls back to append the new
 * records to the archive before it commits. Handlers run on the HTTP library's threads and use the
 * server object until Stop has joined the listening thread.
 */
#include "tools/collector/CollectorServer.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <map>

#include "engine/platform/eventstore/SqliteDatabase.h"
#include "tools/collector/CollectorDatabase.h"
#include "tools/collector/DashboardPage.h"
#include "tools/collector/NdjsonArchive.h"

namespace collector {

namespace {

using engine::eventstore::Endpoint;
using engine::eventstore::LogLevel;

void SendJson(httplib::Response& response, int status, const nlohmann::ordered_json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& response, int status, const std::string& reason) {
    SendJson(response, status, {{"error", reason}});
}

// The endpoint a page asks for; bigquery when it names none.
std::optional<Endpoint> RequestedEndpoint(const httplib::Request& request) {
    if (!request.has_param("endpoint")) return Endpoint::Bigquery;
    return engine::eventstore::ParseEndpoint(request.get_param_value("endpoint"));
}

bool IsJson(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    // Parameters, trailing spaces and letter case do not matter: "Application/JSON ;
    // charset=utf-8" passes. A missing header gives empty text and is refused.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type == "application/json";
}

}  // namespace

bool CollectorServer::IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.a.b.c with each part a number of at most 255.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t start = 0;
    // The <= lets a trailing dot yield an empty part, so "127.0.0.1." is refused. "127.1" fails
    // too, having two parts instead of four. The limit of three digits is tested before std::stoi,
    // which keeps the number small enough to convert.
    while (start <= host.size()) {
        std::size_t dot = host.find('.', start);
        std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255) {
            return false;
        }
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

std::unique_ptr<CollectorServer> CollectorServer::Start(CollectorSettings settings,
                                                        engine::eventstore::LogSink log, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<CollectorServer> {
        if (log) log(LogLevel::Error, "collector: " + reason);
        if (error) *error = reason;
        return nullptr;
    };
    // Checked with the port before anything is created on disk.
    if (!IsLoopbackHost(settings.host)) {
        return fail("will not listen on " + settings.host +
                    ": the service has no authentication, so it listens on loopback addresses only");
    }
    if (settings.port < 0 || settings.port > 65535)
        return fail("port " + std::to_string(settings.port) + " is out of range");
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir, ec);
    if (ec) return fail("cannot create the data folder " + settings.dataDir.string() + ": " + ec.message());

    // The settings are moved into the server here, so the code below reads them from
    // server->_settings.
    std::unique_ptr<CollectorServer> server(new CollectorServer(std::move(settings), std::move(log)));
    try {
        server->_db = std::make_unique<CollectorDatabase>(server->_settings.dataDir / "collector.sqlite");
    } catch (const engine::eventstore::SqliteError& e) {
        return fail(e.what());
    }
    server->_archive = std::make_unique<NdjsonArchive>(server->_settings.dataDir);

    auto& http = *server->_server;
    // The handlers keep this raw pointer. It stays valid when the unique_ptr is returned, because
    // the object itself does not move.
    CollectorServer* self = server.get();
    http.set_payload_max_length(self->_settings.maxBodyBytes);
    http.set_read_timeout(std::chrono::seconds(10));
    http.set_tcp_nodelay(true);
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
    http.Post("/event",
              [self](const httplib::Request& req, httplib::Response& res) { self->HandleEvent(req, res); });
    http.Get("/", [self](const httplib::Request& req, httplib::Response& res) {
        self->HandleDashboard(req, res);
    });
    http.Get("/api/summary",
             [self](const httplib::Request& req, httplib::Response& res) { self->HandleSummary(req, res); });
    http.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, {{"ok", true}});
    });
    http.set_error_handler([self](const httplib::Request&, httplib::Response& res) {
        // A handler that already wrote its own error body keeps it; this fills in the errors the
        // HTTP library raises itself, such as an unknown path.
        if (!res.body.empty()) return;
        if (res.status == 413) {
            SendError(
                res, 413,
                "request body is larger than " + std::to_string(self->_settings.maxBodyBytes) + " bytes");
        } else if (res.status == 404) {
            SendError(res, 404, "no such page; try POST /event, GET / or GET /api/summary");
        } else {
            SendError(res, res.status, "HTTP " + std::to_string(res.status));
        }
    });

    // Port 0 asks the system for a free port, and the real number is kept in _port. Binding
    // happens here rather than on the thread, so a port in use makes Start fail with a reason.
    int port =
        server->_settings.port == 0
            ? http.bind_to_any_port(server->_settings.host)
            : (http.bind_to_port(server->_settings.host, server->_settings.port) ? server->_settings.port
                                                                                 : -1);
    if (port <= 0) {
        return fail("cannot listen on " + server->_settings.host + ":" +
                    std::to_string(server->_settings.port));
    }
    server->_port = port;
    // Shared with the thread because Start may return before the thread sets it. It also ends the
    // wait below if listening stops at once, when is_running() might never be seen as true.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    server->_thread = std::thread([&http, ended] {
        http.listen_after_bind();
        ended->store(true);
    });
    // Stop() only takes effect once the accept loop runs.
    while (!http.is_running() && !ended->load()) std::this_thread::yield();
    if (ended->load()) {
        server->_thread.join();
        return fail("the HTTP server stopped right after it started on port " + std::to_string(port));
    }
    return server;
}

// The parser is built from _settings, not from the parameter, which has been moved from by then;
// _settings must therefore stay declared before _parser.
CollectorServer::CollectorServer(CollectorSettings settings, engine::eventstore::LogSink log)
    : _settings(std::move(settings)),
      _log(std::move(log)),
      _parser(_settings.limits),
      _server(std::make_unique<httplib::Server>()) {}

CollectorServer::~CollectorServer() {
    Stop();
}

void CollectorServer::Stop() {
    // Only the first call gets past this, so an explicit Stop followed by the destructor joins
    // once. A server whose thread never started has nothing to stop.
    if (_stopped.exchange(true)) return;
    if (_thread.joinable()) {
        // Must come before the join, since the thread stays in the accept loop until told to stop.
        _server->stop();
        _thread.join();
    }
}

void CollectorServer::Log(LogLevel level, const std::string& text) const {
    if (_log) _log(level, text);
}

std::int64_t CollectorServer::NowMs() const {
    // A clock from the settings replaces the system one, which makes times predictable.
    if (_settings.nowMs) return _settings.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void CollectorServer::HandleEvent(const httplib::Request& request, httplib::Response& response) {
    // The checks go from cheap to costly, each with its own status: 415 for the type, 413 for the
    // size, 400 for the content.
    if (!IsJson(request)) {
        SendError(response, 415, "Content-Type must be application/json");
        return;
    }
    if (request.body.size() > _settings.maxBodyBytes) {
        SendError(response, 413,
                  "request body is larger than " + std::to_string(_settings.maxBodyBytes) + " bytes");
        return;
    }
    std::string reason;
    auto batch = _parser.Parse(request.body, reason);
    if (!batch) {
        SendError(response, 400, reason);
        return;
    }
    // Read once, so the database rows, the archive lines and the day chosen for records without a
    // time all agree.
    const std::int64_t receivedMs = NowMs();
    // Runs inside the database transaction with only the new records, so repeats are not archived
    // again. If appending fails the rows are rolled back, and a resend is then taken as new
    // instead of being dropped as a duplicate.
    auto archive = [&](const std::vector<const IncomingRecord*>& fresh, std::string& error) {
        std::map<std::string, NdjsonArchive::Chunk> chunks;
        for (const IncomingRecord* record : fresh) {
            UtcDate day = UtcDate::FromUnixMillis(record->timeMs.value_or(receivedMs));
            // One chunk per UTC day: a batch with records from both sides of midnight gives two,
            // each holding one JSON object per line.
            auto& chunk = chunks[day.ToString()];
            chunk.endpoint = batch->endpoint;
            chunk.day = day;
            nlohmann::ordered_json line{
                {"id", record->id}, {"received_ms", receivedMs}, {"record", record->record}};
            chunk.lines += line.dump();
            chunk.lines += '\n';
        }
        std::vector<NdjsonArchive::Chunk> ordered;
        for (auto& [day, chunk] : chunks) ordered.push_back(std::move(chunk));
        return _archive->AppendAll(ordered, error);
    };
    auto result = _db->Ingest(*batch, receivedMs, archive, reason);
    if (!result) {
        // Our fault, not the sender's: a 5xx makes the device keep the batch and try again.
        Log(LogLevel::Error,
            "collector: could not store a batch of " + std::to_string(batch->records.size()) + " " +
                std::string(engine::eventstore::EndpointName(batch->endpoint)) + " records: " + reason);
        SendError(response, 500, "the collector could not store the batch; try again later");
        return;
    }
    // A batch made up of repeats also gets 200, with accepted at 0, so a sender that missed the
    // first answer can stop resending.
    SendJson(response, 200, {{"accepted", result->accepted}, {"duplicates", result->duplicates}});
}

void CollectorServer::HandleDashboard(const httplib::Request& request, httplib::Response& response) {
    auto endpoint = RequestedEndpoint(request);
    if (!endpoint) {
        response.status = 400;
        response.set_content("unknown endpoint; use bigquery or snowflake", "text/plain; charset=utf-8");
        return;
    }
    // The browser will apply inline styles and show data: images but load nothing else, so a
    // script or an outside file added to the page would not work without changing this.
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
                        "form-action 'none'");
    response.set_content(RenderDashboard(_db->Summarize(*endpoint)), "text/html; charset=utf-8");
}

void CollectorServer::HandleSummary(const httplib::Request& request, httplib::Response& response) {
    auto endpoint = RequestedEndpoint(request);
    if (!endpoint) {
        SendError(response, 400, "\"endpoint\" must be bigquery or snowflake");
        return;
    }
    // The figures are computed anew for each request, under the same database lock that uploads
    // take, so a request may wait for a batch being stored.
    SendJson(response, 200, _db->Summarize(*endpoint).ToJson());
}

}  // namespace collector
