/*
 * Runs a small HTTP server on a loopback address that answers prediction requests and logs what it
 * was sent. Start checks the host, prepares the folder and log file, binds the port and only then
 * launches the listening thread. A POST passes through ReadData for the form and JSON checks, then
 * its handler checks the fields, and Keep records it before the answer is filled in. Keep and
 * HandleReceived share the file and the in-memory list under one mutex. Stop ends listening and
 * joins the thread, which has to happen before the object is destroyed.
 */
#include "tools/prediction-service/PredictionServer.h"

#include <chrono>
#include <optional>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace prediction {
namespace {

using nlohmann::json;
// What was sent keeps its key order in the record.
using ordered = nlohmann::ordered_json;

// dump throws on invalid UTF-8 here. The callers pass only fixed texts, booleans and digits; text
// taken from a request would need the replacing dump that Keep uses.
void Answer(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void Reject(httplib::Response& response, int status, const std::string& message) {
    Answer(response, status, json{{"err", true}, {"message", message}});
}

}  // namespace

bool PredictionServer::IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

PredictionServer::PredictionServer(PredictionSettings settings) : _settings(std::move(settings)) {}

std::unique_ptr<PredictionServer> PredictionServer::Start(PredictionSettings settings, std::string* error) {
    // Callers may pass no error string, so the reason is dropped when the pointer is null.
    auto fail = [error](std::string why) -> std::unique_ptr<PredictionServer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Checked before anything is created, so a refused host leaves no folder, file or socket
    // behind.
    if (!IsLoopbackHost(settings.host))
        return fail("prediction service: refusing to listen on '" + settings.host +
                    "': it has no authentication, so only loopback addresses are allowed");
    std::error_code ec;
    // A folder that already exists is not an error; ec is set only when the folder can't be made.
    std::filesystem::create_directories(settings.dataDir, ec);
    if (ec)
        return fail("prediction service: cannot create " + settings.dataDir.string() + ": " + ec.message());

    // The constructor is private, so make_unique could not reach it. The settings are moved from
    // here, and later lines must read self->_settings instead.
    std::unique_ptr<PredictionServer> self(new PredictionServer(std::move(settings)));
    // Append mode keeps the records of earlier runs; the in-memory list starts empty each time.
    self->_file.open(self->ReceivedFile(), std::ios::app | std::ios::binary);
    if (!self->_file)
        return fail("prediction service: cannot open " + self->ReceivedFile().string() + " for writing");

    self->_server = std::make_unique<httplib::Server>();
    httplib::Server& s = *self->_server;
    // Handlers and the thread hold this raw pointer. It stays valid when the unique_ptr is
    // returned, because only ownership moves and not the object.
    PredictionServer* p = self.get();
    s.set_payload_max_length(self->_settings.maxBodyBytes);
    // One request per connection: an idle kept-alive connection would hold Stop for seconds.
    s.set_keep_alive_max_count(1);
    s.Post("/ml_features", [p](const httplib::Request& q, httplib::Response& r) { p->HandleFeatures(q, r); });
    s.Post("/ml_revenue", [p](const httplib::Request& q, httplib::Response& r) { p->HandleRevenue(q, r); });
    s.Get("/api/received", [p](const httplib::Request& q, httplib::Response& r) { p->HandleReceived(q, r); });
    s.Get("/healthz", [](const httplib::Request&, httplib::Response& r) {
        Answer(r, 200, json{{"ok", true}});
    });

    const int port = self->_settings.port;
    // Binding happens on the calling thread, so a busy port is reported by Start itself. With port
    // 0 the system's choice is stored; with 8766 the result is 8766 or, on failure, -1.
    self->_port = port == 0 ? s.bind_to_any_port(self->_settings.host.c_str())
                            : (s.bind_to_port(self->_settings.host.c_str(), port) ? port : -1);
    if (self->_port <= 0)
        return fail("prediction service: cannot listen on " + self->_settings.host + ":" +
                    std::to_string(port));
    self->_thread = std::thread([p] {
        p->_server->listen_after_bind();
        // Lets the wait below finish even if listening ends at once and is_running is never seen
        // as true.
        p->_listenEnded = true;
    });
    // A stop() that comes before the accept loop runs is lost, and Stop would wait for ever.
    while (!s.is_running() && !self->_listenEnded) std::this_thread::yield();
    return self;
}

PredictionServer::~PredictionServer() {
    Stop();
}

void PredictionServer::Stop() {
    // Only the first call does the work. An explicit Stop followed by the destructor therefore
    // stops and joins once.
    if (_stopped.exchange(true)) return;
    if (_server) _server->stop();
    // Not joinable when Start failed before launching the thread; the destructor still comes
    // through here then.
    if (_thread.joinable()) _thread.join();
}

// Keep calls this before taking the mutex, so a supplied nowMs can be called from several request
// threads at once.
std::int64_t PredictionServer::NowMs() const {
    if (_settings.nowMs) return _settings.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An empty result means the request is already recorded and the response filled, so the caller
// must return without touching either. On success nothing is recorded yet, and the caller has to
// call Keep exactly once.
std::optional<nlohmann::ordered_json> PredictionServer::ReadData(const httplib::Request& request,
                                                                 httplib::Response& response) {
    const std::string type = request.get_header_value("Content-Type");
    // Compares only the start, so a suffix such as "; charset=UTF-8" is accepted.
    if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
        Keep(request.path, false, nullptr, request.body);
        Reject(response, 415, "expected a form (application/x-www-form-urlencoded) with the field \"data\"");
        return std::nullopt;
    }
    if (!request.has_param("data")) {
        Keep(request.path, false, nullptr, request.body);
        Reject(response, 400, "the form field \"data\" is missing");
        return std::nullopt;
    }
    const std::string raw = request.get_param_value("data");
    // The false argument turns off exceptions: broken JSON yields a discarded value, which is
    // tested next. Valid JSON that is no object, such as [1,2], is refused too.
    ordered data = ordered::parse(raw, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Keep(request.path, false, nullptr, raw);
        Reject(response, 400, "the form field \"data\" is not a JSON object");
        return std::nullopt;
    }
    return data;
}

void PredictionServer::HandleFeatures(const httplib::Request& request, httplib::Response& response) {
    std::optional<ordered> data = ReadData(request, response);
    if (!data) return;
    const auto id = data->find("experiment_id");
    if (id == data->end() || !id->is_string()) {
        // The JSON did parse, so the refused request is recorded with its data as well as the raw
        // text.
        Keep(request.path, false, &*data, request.get_param_value("data"));
        return Reject(response, 400, "\"experiment_id\" is missing or not text");
    }
    Keep(request.path, true, &*data, request.get_param_value("data"));
    // No lock is needed: _settings is not changed once the server is constructed.
    const auto own = _settings.experimentPredictions.find(id->get<std::string>());
    const int value =
        own != _settings.experimentPredictions.end() ? own->second : _settings.defaultPrediction;
    // The prediction is sent as text, so a value of 1 goes out as "1".
    Answer(response, 200, json{{"err", false}, {"prediction", std::to_string(value)}});
}

void PredictionServer::HandleRevenue(const httplib::Request& request, httplib::Response& response) {
    std::optional<ordered> data = ReadData(request, response);
    if (!data) return;
    const auto type = data->find("ad_type");
    const auto revenue = data->find("revenue");
    // The end checks must come before the type checks, which dereference the iterators. A revenue
    // of 2 or 0.5 passes, while "0.5" in quotes is text and is refused.
    if (type == data->end() || !type->is_string() || revenue == data->end() || !revenue->is_number()) {
        Keep(request.path, false, &*data, request.get_param_value("data"));
        return Reject(response, 400, "a revenue report needs \"ad_type\" (text) and \"revenue\" (number)");
    }
    Keep(request.path, true, &*data, request.get_param_value("data"));
    Answer(response, 200, json{{"err", false}});
}

void PredictionServer::Keep(const std::string& path, bool accepted, const ordered* data,
                            const std::string& raw) {
    ordered entry{{"path", path}, {"received_ms", NowMs()}, {"accepted", accepted}, {"raw", raw}};
    // With a null pointer the entry has no "data" key at all, rather than a null one.
    if (data) entry["data"] = *data;
    // Invalid UTF-8 in what was sent is written replaced, never refused.
    const std::string line = entry.dump(-1, ' ', false, ordered::error_handler_t::replace);
    // One lock covers both writes, so lines never interleave and the file and the list keep the
    // same order.
    std::lock_guard lock(_mutex);
    _file << line << '\n';
    _file.flush();
    _kept.push_back(line);
    // Drops the oldest line once the limit is passed: with maxKept 2, the third request pushes out
    // the first. A limit of 0 keeps nothing in memory.
    if (_kept.size() > _settings.maxKept) _kept.erase(_kept.begin());
}

void PredictionServer::HandleReceived(const httplib::Request& request, httplib::Response& response) {
    // A missing path and an empty "?path=" both mean no filter.
    const std::string only = request.has_param("path") ? request.get_param_value("path") : std::string();
    ordered list = ordered::array();
    {
        std::lock_guard lock(_mutex);
        for (const std::string& line : _kept) {
            // These lines were written by Keep's dump, so they parse and have a "path". The filter
            // needs the whole path, for example /ml_revenue.
            ordered entry = ordered::parse(line);
            if (only.empty() || entry["path"] == only) list.push_back(std::move(entry));
        }
    }
    response.status = 200;
    response.set_content(list.dump(-1, ' ', false, ordered::error_handler_t::replace), "application/json");
}

}  // namespace prediction
