/*
 * Builds requests and controls them through a handle whose state is shared with WebRequestSystem
 * and with awaiting routines. Headers and timeout can change only until Send, which passes the
 * state to the system; the system later fills in the result and runs the callback. Releasing the
 * handle cancels silently, whereas Abort on a sent request still delivers an Aborted result. An
 * empty handle, default-constructed or moved from, is accepted by every method.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/net/detail/WebRequestState.h"

namespace engine {
namespace {

const WebResult& EmptyResult() {
    // Static because result() returns a reference, which must stay valid when there is no state to
    // refer to.
    static const WebResult empty{WebError::Aborted, 0, {}, {}, "the request is empty"};
    return empty;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

WebRequest::WebRequest(std::shared_ptr<detail::WebRequestState> state) : _state(std::move(state)) {}

WebRequest WebRequest::Get(std::string url) {
    auto state = std::make_shared<detail::WebRequestState>();
    state->method = "GET";
    state->url = std::move(url);
    return WebRequest(std::move(state));
}

WebRequest WebRequest::Post(std::string url, const WebForm& form) {
    return Post(std::move(url), form.Encode(), WebForm::contentType);
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string_view contentType) {
    auto state = std::make_shared<detail::WebRequestState>();
    state->method = "POST";
    state->url = std::move(url);
    state->body = std::move(body);
    WebRequest request(std::move(state));
    // Goes through the same checks as other headers: a content type with a line break is logged
    // and left out, and the request itself remains usable.
    request.SetRequestHeader("Content-Type", contentType);
    return request;
}

WebRequest::WebRequest(WebRequest&& other) noexcept : _state(std::move(other._state)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    // Without this test a self-move would release the request it is meant to keep.
    if (this != &other) {
        Release();
        _state = std::move(other._state);
    }
    return *this;
}

WebRequest::~WebRequest() {
    Release();
}

void WebRequest::Release() {
    if (!_state) return;
    // The system pointer is null once the system has been destroyed, and by then the request is
    // already marked done.
    if (_state->sent && !_state->done && _state->system)
        _state->system->Abort(*_state, false, "the request handle was released");
    // The system or an awaiter may still hold the state, so dropping our reference is not enough:
    // these two lines make OnInput skip a callback that is already due. Releasing the handle from
    // inside its own callback works because OnInput moves the function out before calling it.
    _state->cancelled = true;
    _state->onDone = nullptr;
    _state.reset();
}

WebRequest& WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (!_state) return *this;
    if (_state->sent) {
        Debug::LogError("WebRequest " + _state->url + ": headers cannot change after Send");
    } else if (name.empty() || HasLineBreak(name) || HasLineBreak(value) ||
               name.find(':') != std::string_view::npos) {
        // The name is cut at its first line break so that the log entry stays on one line.
        Debug::LogError("WebRequest " + _state->url + ": header '" +
                        std::string(name.substr(0, name.find_first_of("\r\n"))) +
                        "' refused (empty name, ':' in the name or a line break)");
    } else {
        _state->headers.push_back(std::string(name) + ": " + std::string(value));
    }
    return *this;
}

WebRequest& WebRequest::SetTimeout(float seconds) {
    // Zero, negative and NaN values all become 0, which means no limit.
    if (_state && !_state->sent) _state->timeoutSeconds = seconds > 0 ? seconds : 0;
    return *this;
}

bool WebRequest::StartOn(World& world, const char* how) {
    if (!_state) {
        Debug::LogError(std::string("WebRequest: ") + how + " on an empty request");
        return false;
    }
    if (_state->sent) {
        Debug::LogError("WebRequest " + _state->url + ": sent twice; the second Send is ignored");
        return false;
    }
    world.GetSystem<WebRequestSystem>().Start(_state);
    return true;
}

WebRequest& WebRequest::Send(Component& owner, Completion onDone) & {
    // A second Send must not replace the owner or callback of a running transfer; StartOn then
    // logs the error.
    if (_state && !_state->sent) {
        _state->owner = Ref<Component>(owner);
        _state->hasOwner = true;
        _state->onDone = std::move(onDone);
    }
    StartOn(owner.world(), "Send");
    return *this;
}

WebRequest& WebRequest::Send(World& world, Completion onDone) & {
    if (_state && !_state->sent) _state->onDone = std::move(onDone);
    StartOn(world, "Send");
    return *this;
}

void WebRequest::Abort() {
    if (!_state || _state->done) return;
    // An unsent request is unknown to the system, so it is finished here. No callback follows,
    // since only Send stores one.
    if (!_state->sent) {
        _state->done = true;
        _state->result = {WebError::Aborted,
                          0,
                          {},
                          {},
                          _state->method + " " + _state->url + ": aborted before it was sent"};
        return;
    }
    // isDone becomes true at once, but the callback waits for the next OnInput.
    if (_state->system) _state->system->Abort(*_state, true, "aborted");
}

bool WebRequest::isSent() const {
    return _state && _state->sent;
}
bool WebRequest::isDone() const {
    return _state && _state->done;
}
const WebResult& WebRequest::result() const {
    return _state ? _state->result : EmptyResult();
}
const std::string& WebRequest::url() const {
    static const std::string none;
    return _state ? _state->url : none;
}

WebRequest::Awaiter WebRequest::operator co_await() & {
    if (!_state) {
        Debug::LogError("WebRequest: an empty request was awaited");
    } else if (!_state->sent && !_state->done) {
        Debug::LogError("WebRequest " + _state->url + ": awaited without Send");
        // Marks the request done so that the routine continues with an Aborted result; otherwise
        // it could wait for an answer that never comes.
        Abort();
    }
    return Awaiter{_state};
}

bool WebRequest::Awaiter::await_ready() {
    return !state || state->done;
}

void WebRequest::Awaiter::await_suspend(Routine::Handle h) const {
    // The condition holds its own reference, so it stays valid if the handle is released during
    // the wait. That release marks an unfinished request done, which ends the wait with an Aborted
    // result.
    h.promise().WaitUntil([s = state] { return s->done; });
}

WebResult WebRequest::Awaiter::await_resume() const {
    // Returned by value because the awaiter may hold the last reference to the state.
    return state ? state->result : EmptyResult();
}

}  // namespace engine
