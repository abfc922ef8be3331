#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Only declared: the server library pulls in OpenSSL, whose `UI` type would clash with the game's
// namespace of that name in tests that include this.
namespace httplib {
class Server;
}

namespace testsupport {

/// A cpp-httplib server on 127.0.0.1 with an ephemeral port, run on its own thread for one test.
/// Routes: GET /hello (200 "hi", header X-Test), GET /status/500, POST /echo (the raw body and the
/// decoded fields as JSON), GET /headers (echoes X-Custom and X-Injected), GET /slow (held until
/// Release or 10 s). With `tls` it serves https with a fresh self-signed certificate.
class LocalHttpServer {
public:
    explicit LocalHttpServer(bool tls = false);
    ~LocalHttpServer();

    std::string Url(const std::string& path) const;
    int port() const { return _port; }

    /// Waits (bounded) until `count` requests are held in /slow.
    bool WaitForHeld(int count, float maxSeconds = 10);
    /// Lets every held /slow request answer.
    void Release();

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = -1;
    bool _tls;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _held = 0;
    bool _released = false;
};

/// A port on 127.0.0.1 that is bound but not listening: connections to it are refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

/// A port on 127.0.0.1 that accepts connections and closes them at once, without an answer.
class HangUpPort {
public:
    HangUpPort();
    ~HangUpPort();
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
    std::thread _thread;
};

}  // namespace testsupport
