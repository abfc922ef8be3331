#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Why a request did not succeed.
enum class WebError {
    None,
    /// The host answered that nothing listens on the port.
    ConnectionRefused,
    /// No route, network down, connection reset or closed without an answer.
    NoConnection,
    /// The host name could not be resolved.
    Dns,
    /// The secure connection failed: handshake, or the certificate did not verify.
    Tls,
    /// The request took longer than its timeout.
    Timeout,
    /// The server answered with a status of 400 or more (the body is kept).
    HttpStatus,
    /// Abort was called, the handle was released or its owner was destroyed.
    Aborted,
    /// Anything else: a malformed or unsupported URL, too many redirects, an answer too large.
    Protocol,
};

const char* ToString(WebError error);

/// What a finished request brought back.
struct WebResult {
    WebError error = WebError::None;
    /// HTTP status of the last answer (0 when there was none).
    long status = 0;
    std::string body;
    /// Answer headers in arrival order (of the last answer when redirected).
    std::vector<std::pair<std::string, std::string>> headers;
    /// Method, URL and reason, for a log line; empty on success.
    std::string errorText;

    bool ok() const { return error == WebError::None; }
    /// The first header of that name (case-insensitive).
    std::optional<std::string_view> Header(std::string_view name) const;
};

}  // namespace engine
