#include "engine/net/WebRequestSystem.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/Debug.h"
#include "engine/net/detail/WebRequestState.h"
#include "engine/net/detail/WebTransferWorker.h"

namespace engine {

WebRequestSystem::WebRequestSystem(World& world) : _world(world) {
    // Once per process, on the main thread, before any transfer thread exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebRequestSystem::~WebRequestSystem() {
    for (auto& state : _inFlight) {
        state->done = true;
        state->cancelled = true;
        state->onDone = nullptr;
        state->system = nullptr;
        state->result = {
            WebError::Aborted, 0, {}, {}, state->method + " " + state->url + ": the world was shut down"};
    }
    // The worker goes first, so the last references to the requests are dropped here, on this thread.
    _worker.reset();
    _inFlight.clear();
}

void WebRequestSystem::Start(const std::shared_ptr<detail::WebRequestState>& state) {
    state->sent = true;
    state->system = this;
    if (!_worker) _worker = std::make_unique<detail::WebTransferWorker>();
    _inFlight.push_back(state);
    _worker->Start(state);
}

void WebRequestSystem::Abort(detail::WebRequestState& state, bool deliver, const char* why) {
    if (state.done) return;
    state.done = true;
    state.result = {WebError::Aborted, 0, {}, {}, state.method + " " + state.url + ": " + why};
    if (deliver) {
        auto it =
            std::find_if(_inFlight.begin(), _inFlight.end(), [&](auto& s) { return s.get() == &state; });
        if (it != _inFlight.end()) _abortedToDeliver.push_back(*it);
    } else {
        state.cancelled = true;
        state.onDone = nullptr;
    }
    if (_worker) _worker->Abort(&state);
}

bool WebRequestSystem::WaitForCompletion(float maxSeconds) {
    if (!_worker || _inFlight.empty()) return false;
    return _worker->WaitForFinished(maxSeconds);
}

void WebRequestSystem::OnInput() {
    if (_inFlight.empty() && _abortedToDeliver.empty()) return;
    // Owners that died since the last frame: cancel, never call back into them.
    for (auto& state : _inFlight)
        if (!state->done && state->hasOwner && !state->owner) Abort(*state, false, "its owner was destroyed");

    _delivering.clear();
    _delivering.swap(_abortedToDeliver);
    if (_worker) {
        _finished.clear();
        _worker->TakeFinished(_finished);
        for (auto& state : _finished) {
            auto it = std::find(_inFlight.begin(), _inFlight.end(), state);
            if (it != _inFlight.end()) _inFlight.erase(it);
            if (state->done) continue;  // aborted meanwhile; its result is already set
            state->result = std::move(state->transfer);
            state->done = true;
            _delivering.push_back(state);
        }
        _finished.clear();
    }
    // A callback may release other handles or destroy owners; check each right before calling.
    for (std::size_t i = 0; i < _delivering.size(); ++i) {
        auto state = _delivering[i];
        if (state->cancelled || !state->onDone) continue;
        if (state->hasOwner && !state->owner) continue;
        auto onDone = std::move(state->onDone);
        state->onDone = nullptr;
        onDone(state->result);
    }
    _delivering.clear();
}

}  // namespace engine
