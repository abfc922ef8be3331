/*
 * Gives network tests real peers on the loopback address: an HTTP or HTTPS server, a port that
 * refuses and a port that hangs up. Each one has its port number ready when its constructor
 * returns. The server and the hang-up port run on their own threads, which their destructors wake
 * and join. The /slow route and the test thread meet through one mutex and condition variable.
 */
#include "tests/engine/net/LocalHttpServer.h"

#include <httplib.h>

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace testsupport {
namespace {

std::unique_ptr<httplib::Server> MakeTlsServer() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // The issuer equals the subject and the certificate is signed with its own key, which makes it
    // self-signed.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    auto server = std::make_unique<httplib::SSLServer>(cert, key);
    // The server's TLS context holds its own references, so the local ones are dropped here.
    X509_free(cert);
    EVP_PKEY_free(key);
    return server;
}

}  // namespace

LocalHttpServer::LocalHttpServer(bool tls) : _tls(tls) {
    _server = tls ? MakeTlsServer() : std::make_unique<httplib::Server>();
    auto& s = *_server;
    // One request per connection: a kept-alive idle connection would hold the server's stop for seconds.
    s.set_keep_alive_max_count(1);
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Test", "yes");
        res.set_content("hi", "text/plain");
    });
    s.Get("/status/500", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("broken", "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json fields = nlohmann::json::array();
        for (auto& [k, v] : req.params) fields.push_back({k, v});
        nlohmann::json doc = {
            {"raw", req.body}, {"contentType", req.get_header_value("Content-Type")}, {"fields", fields}};
        res.set_content(doc.dump(), "application/json");
    });
    s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Custom") + "|" + req.get_header_value("X-Injected"),
                        "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        // The wait gives up the mutex, so several requests can be held at once and Release can get
        // in. _held counts arrivals and does not go down again.
        std::unique_lock lock(_mutex);
        ++_held;
        _changed.notify_all();
        _changed.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
        res.set_content("late", "text/plain");
    });
    // Binding before the thread starts makes the port known to Url as soon as the constructor
    // returns.
    _port = s.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    for (int i = 0; i < 10000 && !_server->is_running(); ++i) std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer() {
    // Comes first so that handlers held in /slow return now; otherwise they could keep the
    // shutdown waiting for up to 10 seconds.
    Release();
    _server->stop();
    _thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
}

bool LocalHttpServer::WaitForHeld(int count, float maxSeconds) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<float>(maxSeconds), [&] { return _held >= count; });
}

void LocalHttpServer::Release() {
    std::lock_guard lock(_mutex);
    // Stays set, so a /slow request that arrives later is answered without being held.
    _released = true;
    _changed.notify_all();
}

RefusingPort::RefusingPort() {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reads back.
    addr.sin_port = 0;
    ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
    ::close(_fd);
}

HangUpPort::HangUpPort() {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_fd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // The thread gets a copy of the descriptor and does not touch the object.
    _thread = std::thread([fd = _fd] {
        for (;;) {
            const int client = ::accept(fd, nullptr, nullptr);
            if (client < 0) return;  // the listening socket was shut down
            ::close(client);
        }
    });
}

HangUpPort::~HangUpPort() {
    ::shutdown(_fd, SHUT_RDWR);
    // The shutdown makes the blocked accept fail, which ends the loop. The descriptor is closed
    // after the join, so its number cannot be reused while the thread still accepts on it.
    _thread.join();
    ::close(_fd);
}

}  // namespace testsupport
