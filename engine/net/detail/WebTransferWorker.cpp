/*
 * Moves requests through libcurl on one background thread. Start and Abort only queue work under
 * the mutex and wake the thread. Run swaps the queues out, begins the new transfers, ends the
 * aborted ones, lets curl make progress and puts what ended on the finished list, where
 * TakeFinished collects it. The mutex guards the queues, the finished list and the stop flag,
 * while the list of running transfers belongs to the worker thread alone. The multi handle must
 * exist before the thread starts and outlive it.
 */
#include "engine/net/detail/WebTransferWorker.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include <curl/curl.h>

#include "engine/storage/Application.h"

namespace engine::detail {
namespace {

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

// Built once on first use, as product name, slash, version.
const std::string& UserAgent() {
    static const std::string agent = [] {
        std::string text(Application::productName);
        text.append("/").append(Application::version);
        return text;
    }();
    return agent;
}

// Curl reports a refused connection and an unreachable host with the same code, so the socket's
// errno tells them apart. Codes not listed, such as too many redirects or an unsupported scheme,
// end up as Protocol.
WebError Classify(CURLcode code, long osErrno) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return WebError::Dns;
        case CURLE_COULDNT_CONNECT:
            return osErrno == ECONNREFUSED ? WebError::ConnectionRefused : WebError::NoConnection;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return WebError::NoConnection;
        case CURLE_OPERATION_TIMEDOUT:
            return WebError::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return WebError::Tls;
        default:
            return WebError::Protocol;
    }
}

}  // namespace

// Everything curl needs while one request runs. Curl keeps raw pointers to this object and its
// error buffer, so it lives behind a unique_ptr and keeps its address when the running list grows
// or shrinks.
struct WebTransferWorker::Transfer {
    std::shared_ptr<WebRequestState> state;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::vector<std::pair<std::string, std::string>> answerHeaders;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list, which curl does not
    // copy.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // Tested before appending, so the stored body never exceeds the limit; an answer of
        // exactly maxResponseBytes still passes.
        if (t.body.size() + n > t.state->maxResponseBytes) {
            t.tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        t.body.append(data, n);
        return n;
    }

    // Called by curl once per header line. "Content-Type: text/html\r\n" is stored as
    // "Content-Type" and "text/html"; a line without a colon, such as the blank one ending the
    // block, is skipped.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            t.answerHeaders.clear();  // a new answer (after a redirect or a 100 Continue)
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            t.answerHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        // The untrimmed length, since curl treats any other count as a failed write.
        return n;
    }
};

WebTransferWorker::WebTransferWorker() : _multi(curl_multi_init()) {
    _thread = std::thread([this] { Run(); });
}

// Waking the thread cuts short a poll that could otherwise last up to a second. The join has to
// precede the cleanup because Run uses the multi handle until it returns.
WebTransferWorker::~WebTransferWorker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    Wake();
    _thread.join();
    curl_multi_cleanup(Multi(_multi));
}

void WebTransferWorker::Wake() {
    if (_multi) curl_multi_wakeup(Multi(_multi));
}

void WebTransferWorker::Start(std::shared_ptr<WebRequestState> state) {
    {
        std::lock_guard lock(_mutex);
        _toStart.push_back(std::move(state));
    }
    Wake();
}

// The pointer is only compared with those of running transfers, never dereferenced by the worker,
// so one that matches nothing is ignored.
void WebTransferWorker::Abort(WebRequestState* state) {
    {
        std::lock_guard lock(_mutex);
        _toAbort.push_back(state);
    }
    Wake();
}

// Appends to `out` and leaves what it already holds; it does not wait for a transfer to end.
void WebTransferWorker::TakeFinished(std::vector<std::shared_ptr<WebRequestState>>& out) {
    std::lock_guard lock(_mutex);
    for (auto& s : _finished) out.push_back(std::move(s));
    _finished.clear();
}

// Returns at once if results are already waiting, and leaves them for TakeFinished. A negative
// time counts as zero, which makes this a plain check.
bool WebTransferWorker::WaitForFinished(float maxSeconds) {
    std::unique_lock lock(_mutex);
    return _finishedChanged.wait_for(lock, std::chrono::duration<float>(std::max(maxSeconds, 0.f)),
                                     [this] { return !_finished.empty(); });
}

// Sets up the curl handle and adds it to the multi handle; no data moves until Run next calls
// curl_multi_perform. It may lock the mutex itself, so the caller must not hold it.
void WebTransferWorker::Begin(std::shared_ptr<WebRequestState> state) {
    auto t = std::make_unique<Transfer>();
    t->state = std::move(state);
    const WebRequestState& s = *t->state;
    t->easy = curl_easy_init();
    if (t->easy == nullptr) {
        t->state->transfer.error = WebError::Protocol;
        t->state->transfer.errorText = s.method + " " + s.url + ": the transfer could not be created";
        // The request never enters the running list, so it is handed back here to keep the promise
        // that each started one returns.
        std::lock_guard lock(_mutex);
        _finished.push_back(std::move(t->state));
        _finishedChanged.notify_all();
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Keeps curl from using signals for its timeouts, which does not work well with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // Web addresses only; redirects may not lead to file:// or other schemes.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
    // Certificates are always verified.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, UserAgent().c_str());
    if (s.timeoutSeconds > 0) {
        // Curl takes 0 as "no timeout", so a tiny value is raised to 1 ms: 0.0004 s would
        // otherwise truncate to 0, while 2.5 s gives 2500.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(s.timeoutSeconds * 1000)));
    }
    if (s.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Curl does not copy the body; it stays valid because the Transfer holds the state. The
        // explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
        // No "Expect: 100-continue" round trip for larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    for (auto& h : s.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(Multi(_multi), e);
    _running.push_back(std::move(t));
}

// Fills the request's transfer result and detaches the handle. Status, headers and the body
// received so far are kept on failure too. The caller then moves the state out and erases the
// Transfer.
void WebTransferWorker::Complete(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    WebRequestState& s = *t.state;
    WebResult& r = s.transfer;
    long status = 0, osErrno = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
    r.status = status;
    r.body = std::move(t.body);
    r.headers = std::move(t.answerHeaders);
    const std::string what = s.method + " " + s.url + ": ";
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.error = WebError::Aborted;
        r.errorText = what + "aborted";
    } else if (t.tooLarge) {
        // OnBody's refusal arrives as a curl write error, so the flag is tested before the code to
        // name the size limit as the reason.
        r.error = WebError::Protocol;
        r.errorText = what + "the answer is larger than " + std::to_string(s.maxResponseBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = Classify(code, osErrno);
        r.errorText = what + ToString(r.error) + " (" +
                      (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code)) + ")";
    } else if (status >= 400) {
        r.error = WebError::HttpStatus;
        r.errorText = what + "HTTP status " + std::to_string(status);
    }
    // An easy handle has to leave the multi handle before the Transfer's destructor cleans it up.
    curl_multi_remove_handle(Multi(_multi), t.easy);
}

void WebTransferWorker::Run() {
    std::vector<std::shared_ptr<WebRequestState>> starts;
    std::vector<WebRequestState*> aborts;
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stop) break;
            // Both queues are taken under one lock and starts are handled first, so an abort
            // queued right after its start finds the transfer running.
            starts.swap(_toStart);
            aborts.swap(_toAbort);
        }
        for (auto& s : starts) Begin(std::move(s));
        starts.clear();

        std::vector<std::shared_ptr<WebRequestState>> done;
        for (WebRequestState* s : aborts) {
            auto it =
                std::find_if(_running.begin(), _running.end(), [s](auto& t) { return t->state.get() == s; });
            if (it == _running.end()) continue;  // already finished
            // The code serves as a marker here: Complete turns it into Aborted.
            Complete(**it, CURLE_ABORTED_BY_CALLBACK);
            done.push_back(std::move((*it)->state));
            _running.erase(it);
        }
        aborts.clear();

        int running = 0;
        curl_multi_perform(Multi(_multi), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(_multi), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(_running.begin(), _running.end(),
                                   [&](auto& t) { return t->easy == msg->easy_handle; });
            if (it == _running.end()) continue;
            // The result code is read from the message before Complete removes the handle, after
            // which curl no longer keeps the message valid.
            Complete(**it, msg->data.result);
            done.push_back(std::move((*it)->state));
            _running.erase(it);
        }
        if (!done.empty()) {
            std::lock_guard lock(_mutex);
            for (auto& s : done) _finished.push_back(std::move(s));
            _finishedChanged.notify_all();
        }
        // Sleeps until a socket is ready, a curl timer is due, Wake is called or a second passes.
        // A wake-up sent before the poll begins makes it return at once, so work queued since the
        // swap is not delayed.
        curl_multi_poll(Multi(_multi), nullptr, 0, 1000, nullptr);
    }
    // Transfers dropped at shutdown are detached but not put on the finished list.
    for (auto& t : _running) curl_multi_remove_handle(Multi(_multi), t->easy);
    _running.clear();
}

}  // namespace engine::detail
