#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/WebResult.h"

namespace engine {
class WebRequestSystem;
}

namespace engine::detail {

/// One request, shared by its handle, the system and the transfer worker. Each group of fields has
/// one owner thread; the hand-over between them goes through the worker's mutex.
struct WebRequestState {
    // Written before the request is sent, read-only afterwards (the worker reads them).
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    float timeoutSeconds = 0;
    std::size_t maxResponseBytes = 32u << 20;

    // Worker thread, from start to finish of the transfer.
    WebResult transfer;

    // Main thread.
    WebResult result;
    std::function<void(const WebResult&)> onDone;
    Ref<Component> owner;
    bool hasOwner = false;
    bool sent = false;
    bool done = false;
    /// No callback will run (handle released, owner destroyed, system gone).
    bool cancelled = false;
    WebRequestSystem* system = nullptr;
};

}  // namespace engine::detail
