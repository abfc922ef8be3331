#pragma once
#include <memory>
#include <string>
#include <thread>

// Only declared: the server library pulls in OpenSSL, whose `UI` type clashes with the game's namespace.
namespace httplib {
class Server;
}

namespace LevelProof {

/// A page on 127.0.0.1 (ephemeral port) that answers every GET with 200: the connectivity probe the
/// game checks before it lets play go on, so proof runs never leave the machine.
class ProbeServer {
public:
    ProbeServer();
    ~ProbeServer();
    ProbeServer(const ProbeServer&) = delete;
    ProbeServer& operator=(const ProbeServer&) = delete;

    /// Empty when the server could not start.
    std::string Url() const;

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = -1;
};

}  // namespace LevelProof
