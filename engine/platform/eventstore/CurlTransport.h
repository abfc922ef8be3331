#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "engine/platform/eventstore/HttpTransport.h"

namespace engine::eventstore {

struct CurlTransportSettings {
    std::chrono::milliseconds connectTimeout{10'000};
    /// Whole request, connection included.
    std::chrono::milliseconds requestTimeout{30'000};
    /// Extra certificate authorities (PEM file); empty uses the system's. Peers are always verified.
    std::string caBundlePath;
    /// Bytes of the answer body kept for log lines.
    std::size_t maxAnswerBytes = 16 * 1024;
};

/// HttpTransport over libcurl. One connection is kept and reused between requests.
class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(CurlTransportSettings settings = {});
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HttpResult PostJson(const std::string& url, const std::string& body) override;
    void Cancel() override;

private:
    CurlTransportSettings _settings;
    void* _curl = nullptr;
    std::atomic<bool> _cancelled{false};
};

}  // namespace engine::eventstore
