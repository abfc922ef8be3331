#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebResult.h"

namespace engine {

class Component;
class World;
namespace detail {
struct WebRequestState;
}

/// One HTTP request, GET or POST. The transfer runs on a worker thread; the result arrives on the
/// main thread at the start of a frame (WebRequestSystem::OnInput), where the callback runs. A
/// routine may instead `co_await request` (or `co_await request.Send(*this)`) and read the result.
///
/// The handle owns the request: releasing it before the answer arrives cancels the transfer and no
/// callback runs. A request sent for an owner component is cancelled the same way when the owner is
/// destroyed. Certificates of https addresses are always verified.
class WebRequest {
public:
    using Completion = std::function<void(const WebResult&)>;

    WebRequest() = default;
    [[nodiscard]] static WebRequest Get(std::string url);
    /// A POST of the form's fields, URL-encoded.
    [[nodiscard]] static WebRequest Post(std::string url, const WebForm& form);
    /// A POST of a ready body (for example JSON) with its content type.
    [[nodiscard]] static WebRequest Post(std::string url, std::string body, std::string_view contentType);

    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    /// Cancels the transfer when it has not finished.
    ~WebRequest();

    /// Adds a request header. Names and values with line breaks are refused with an error line.
    WebRequest& SetRequestHeader(std::string_view name, std::string_view value);
    /// Seconds for the whole request; 0 (the default) waits as long as the transfer lasts.
    WebRequest& SetTimeout(float seconds);

    /// Starts the transfer for `owner`: `onDone` runs only while the owner lives. Sending twice is an
    /// error line. Only a named handle can be sent (a temporary would cancel itself at once).
    WebRequest& Send(Component& owner, Completion onDone = {}) &;
    /// Starts the transfer for nobody in particular: `onDone` runs while the handle lives.
    WebRequest& Send(World& world, Completion onDone = {}) &;
    WebRequest& Send(Component& owner, Completion onDone = {}) && = delete;
    WebRequest& Send(World& world, Completion onDone = {}) && = delete;

    /// Stops the transfer; the result is Aborted and the callback gets it at the next frame.
    void Abort();

    bool isSent() const;
    bool isDone() const;
    /// Valid once isDone.
    const WebResult& result() const;
    const std::string& url() const;

    /// What `co_await request` waits on: resumes the routine in the frame the result arrives and
    /// yields a copy of the result. Awaiting a request that was never sent ends at once with an
    /// Aborted result and an error line.
    struct Awaiter {
        std::shared_ptr<detail::WebRequestState> state;
        bool await_ready();
        void await_suspend(Routine::Handle h) const;
        WebResult await_resume() const;
    };
    Awaiter operator co_await() &;

private:
    explicit WebRequest(std::shared_ptr<detail::WebRequestState> state);
    bool StartOn(World& world, const char* how);
    void Release();

    std::shared_ptr<detail::WebRequestState> _state;
};

}  // namespace engine
