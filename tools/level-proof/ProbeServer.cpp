#include "tools/level-proof/ProbeServer.h"

#include <chrono>

#include <httplib.h>

namespace LevelProof {

ProbeServer::ProbeServer() : _server(std::make_unique<httplib::Server>()) {
    _server->Get(R"(/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) return;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the join would hang.
    for (int i = 0; i < 2000 && !_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ProbeServer::~ProbeServer() {
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

std::string ProbeServer::Url() const {
    return _port > 0 ? "http://127.0.0.1:" + std::to_string(_port) + "/" : std::string();
}

}  // namespace LevelProof
