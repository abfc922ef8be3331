/*
 * Posts JSON over one reused libcurl handle and turns the outcome into an HttpResult. PostJson
 * sets up the handle for each request and blocks in the transfer, while libcurl calls OnHeader,
 * OnBody and OnProgress with a shared Exchange. Cancel only sets an atomic flag, which PostJson
 * checks before starting and OnProgress during the transfer.
 */
#include "engine/platform/eventstore/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace engine::eventstore {

namespace {

// What the callbacks of one request share; it points into PostJson's stack frame and is valid only
// during that call.
struct Exchange {
    HttpResult* result;
    std::size_t maxAnswerBytes;
    const std::atomic<bool>* cancelled;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    std::size_t bytes = size * count;
    std::string& body = exchange->result->body;
    if (body.size() < exchange->maxAnswerBytes) {
        body.append(data, std::min(bytes, exchange->maxAnswerBytes - body.size()));
    }
    // Reports the full size even when the body was cut, because libcurl takes a smaller number as
    // a write error and aborts.
    return bytes;
}

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    std::string_view line(data, size * count);
    if (StartsWithNoCase(line, "http/")) {
        exchange->result->retryAfter.reset();  // a new answer (after an interim one) starts
    } else if (StartsWithNoCase(line, "retry-after:")) {
        // 12 is the length of "retry-after:".
        std::string_view value = line.substr(12);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        std::int64_t seconds = 0;
        std::size_t digits = 0;
        // Nine digits at most keep the number small. A tenth stays in rest, which is then not
        // blank, so the header is ignored; "120\r\n" gives 120 seconds.
        while (digits < value.size() && digits < 9 &&
               std::isdigit(static_cast<unsigned char>(value[digits]))) {
            seconds = seconds * 10 + (value[digits] - '0');
            ++digits;
        }
        std::string_view rest = value.substr(digits);
        bool onlySpace = rest.find_first_not_of(" \t\r\n") == std::string_view::npos;
        // The HTTP-date form is not used by our collectors; it is ignored.
        if (digits > 0 && onlySpace) exchange->result->retryAfter = std::chrono::seconds(seconds);
    }
    return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    // A non-zero return makes libcurl abort the transfer.
    return exchange->cancelled->load() ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlTransport::CurlTransport(CurlTransportSettings settings) : _settings(std::move(settings)) {
    InitCurlOnce();
    _curl = curl_easy_init();
}

CurlTransport::~CurlTransport() {
    if (_curl) curl_easy_cleanup(static_cast<CURL*>(_curl));
}

// Nothing clears the flag, so requests made after a cancel also fail, with "cancelled".
void CurlTransport::Cancel() {
    _cancelled.store(true);
}

HttpResult CurlTransport::PostJson(const std::string& url, const std::string& body) {
    HttpResult result;
    if (!_curl) {
        result.error = "libcurl could not start";
        return result;
    }
    if (_cancelled.load()) {
        result.error = "cancelled";
        return result;
    }
    CURL* curl = static_cast<CURL*>(_curl);
    Exchange exchange{&result, _settings.maxAnswerBytes, &_cancelled};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // An empty value removes the header, so larger bodies do not wait for a "100 Continue" answer.
    headers = curl_slist_append(headers, "Expect:");

    // Clears the options of the previous request but keeps its open connection for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its 3xx status goes back to the caller.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_settings.caBundlePath.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, _settings.caBundlePath.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_settings.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.requestTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "primal-shot-eventstore/1");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this data, so body must stay unchanged until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    // The progress callback runs only when progress is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
    } else {
        // A transfer that broke off counts as no answer, even if a status or Retry-After had
        // already arrived.
        result.status = 0;
        result.retryAfter.reset();
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    // The handle outlives the header list and errorText, so its pointers to them are cleared
    // first.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

}  // namespace engine::eventstore
