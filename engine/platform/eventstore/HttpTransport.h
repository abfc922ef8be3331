#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace engine::eventstore {

/// What one POST produced.
struct HttpResult {
    /// The HTTP status; 0 when no answer came (refused, timed out, TLS failure, cancelled).
    int status = 0;
    /// Why no answer came, for log lines.
    std::string error;
    /// The answer's Retry-After, when it gave one in seconds.
    std::optional<std::chrono::seconds> retryAfter;
    /// The start of the answer's body.
    std::string body;
};

/// Sends JSON bodies; a seam so the uploader does not know the HTTP library.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    /// Blocks until the answer, an error or the timeout.
    virtual HttpResult PostJson(const std::string& url, const std::string& body) = 0;
    /// Makes a running and every later PostJson return at once without an answer (used at shutdown).
    /// Safe to call from another thread.
    virtual void Cancel() = 0;
};

}  // namespace engine::eventstore
