#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace engine {

namespace detail {
struct WebRequestState;
class WebTransferWorker;
}  // namespace detail

/// Runs the web requests of one world: starts the worker thread on first use, cancels requests
/// whose owner died and, in OnInput, hands finished results to their callbacks and awaiting
/// routines (so everything the caller sees happens on the main thread, during the frame).
class WebRequestSystem : public WorldSystem {
public:
    explicit WebRequestSystem(World& world);
    /// Stops the worker; unfinished requests end as Aborted without callbacks.
    ~WebRequestSystem() override;

    void OnInput() override;

    /// Requests sent whose transfer has not come back from the worker yet.
    std::size_t inFlightCount() const { return _inFlight.size(); }
    /// Blocks the calling (main) thread until a transfer has come back or `maxSeconds` passed; for
    /// tests and tools that pump frames while waiting on the network. True when one has.
    bool WaitForCompletion(float maxSeconds);

private:
    friend class WebRequest;
    void Start(const std::shared_ptr<detail::WebRequestState>& state);
    /// Ends a request early. `deliver`: its callback still gets the Aborted result next frame.
    void Abort(detail::WebRequestState& state, bool deliver, const char* why);

    World& _world;
    std::unique_ptr<detail::WebTransferWorker> _worker;
    std::vector<std::shared_ptr<detail::WebRequestState>> _inFlight;
    std::vector<std::shared_ptr<detail::WebRequestState>> _abortedToDeliver;
    std::vector<std::shared_ptr<detail::WebRequestState>> _finished;
    std::vector<std::shared_ptr<detail::WebRequestState>> _delivering;
};

}  // namespace engine
