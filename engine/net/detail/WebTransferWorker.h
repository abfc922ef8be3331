#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/detail/WebRequestState.h"

namespace engine::detail {

/// The thread that runs every transfer through one curl multi handle. The main thread hands
/// requests in and takes finished ones out; each started request comes back exactly once, finished
/// or aborted, so the main thread always holds the last reference to it.
class WebTransferWorker {
public:
    WebTransferWorker();
    /// Stops the thread; transfers still running are dropped.
    ~WebTransferWorker();
    WebTransferWorker(const WebTransferWorker&) = delete;
    WebTransferWorker& operator=(const WebTransferWorker&) = delete;

    void Start(std::shared_ptr<WebRequestState> state);
    /// Ends the transfer early; it comes back as aborted (or finished, if it already had).
    void Abort(WebRequestState* state);
    /// Moves the requests that came back since the last call into `out`.
    void TakeFinished(std::vector<std::shared_ptr<WebRequestState>>& out);
    /// Blocks until some request has come back or `maxSeconds` passed; true when one has.
    bool WaitForFinished(float maxSeconds);

private:
    struct Transfer;
    void Run();
    void Begin(std::shared_ptr<WebRequestState> state);
    void Complete(Transfer& transfer, int curlCode);
    void Wake();

    void* _multi = nullptr;
    std::mutex _mutex;
    std::condition_variable _finishedChanged;
    std::vector<std::shared_ptr<WebRequestState>> _toStart;
    std::vector<WebRequestState*> _toAbort;
    std::vector<std::shared_ptr<WebRequestState>> _finished;
    bool _stop = false;
    // Worker thread only.
    std::vector<std::unique_ptr<Transfer>> _running;
    std::thread _thread;
};

}  // namespace engine::detail
