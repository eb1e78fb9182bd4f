#pragma once
// What the sender needs to deliver the queue to a collector: where to (the setting
// analytics_endpoint, an http or https URL), how to sign (an HMAC-SHA256 of the body under the
// setting analytics_secret, with the setting analytics_game_key), and when to try again
// (1 s after a failure, doubling up to 5 minutes, back to 1 s after a delivery).
//
// A batch is the JSON array of at most 100 events or 64 KiB; it counts as delivered only on a
// 2xx answer. A batch the collector refuses for good (RefusedForGood) is cut in halves, each
// sent on its own, until the events it refuses are found one by one; those are set aside (their
// lines kept in "<queue>.refused") and the rest is delivered. Neither the secret nor the game key
// ever reaches the log.
#include "platform/analytics_sdk/EventQueue.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace analytics_sdk {

struct SenderOptions {
    std::string endpoint; // empty: nothing is sent
    std::string secret;
    std::string gameKey;
    size_t maxEvents = 100;
    size_t maxBytes = 64 * 1024;
    std::chrono::milliseconds firstRetry { 1000 };
    std::chrono::milliseconds lastRetry { 5 * 60 * 1000 };
    std::chrono::milliseconds timeout { 10 * 1000 };

    bool sending() const { return !endpoint.empty(); }
};

// The options the settings give. A bad endpoint, or an endpoint without a secret or a game key,
// is reported once and leaves the endpoint empty: the queue is still written, nothing is sent.
SenderOptions SenderOptionsFromSettings(const Reporter& report);

// Why `url` is no endpoint (none when it is an http or https URL with a host).
[[nodiscard]] std::optional<std::string> CheckEndpoint(std::string_view url);
// The endpoint as it may appear in the log: without a user name or password in it.
std::string EndpointForLog(std::string_view url);

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout { 10 * 1000 };
};

struct HttpResponse {
    long status = 0; // 0: no answer (refused, timed out, not HTTP)
    std::string error; // what went wrong when there was no answer
};

inline bool Delivered(const HttpResponse& response) {
    return response.status >= 200 && response.status < 300;
}

// The collector refuses what the batch holds, and would again: a 4xx answer other than 408
// (timeout) and 429 (too many requests), which pass, and 401 and 403, which refuse the request's
// signature or game key (the settings), not its events.
inline bool RefusedForGood(const HttpResponse& response) {
    return response.status >= 400 && response.status < 500 && response.status != 401
        && response.status != 403 && response.status != 408 && response.status != 429;
}

// The POST of one batch: JSON body, "Authorization: HMAC-SHA256 <hex digest of the body>" and
// "X-Game-Key: <game key>".
HttpRequest SignedRequest(const SenderOptions& options, std::string body);
constexpr const char* SIGNATURE_SCHEME = "HMAC-SHA256 ";

// Posts and waits for the answer; the desktop sender calls it from its own thread.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse Post(const HttpRequest& request) = 0;
};

#ifndef __EMSCRIPTEN__
// libcurl; a transfer in progress gives up as soon as `cancel` turns true.
std::unique_ptr<HttpClient> NewCurlClient(const std::atomic<bool>& cancel);
#endif

// The wait before the next try: firstRetry after the first failure, doubled after each further
// one up to lastRetry, and none again after a delivery.
class Backoff {
public:
    explicit Backoff(std::chrono::milliseconds first = std::chrono::seconds(1),
        std::chrono::milliseconds last = std::chrono::minutes(5))
        : first_(first)
        , last_(last) { }
    std::chrono::milliseconds Failed();
    void Delivered() { next_ = std::chrono::milliseconds::zero(); }
    bool failing() const { return next_ != std::chrono::milliseconds::zero(); }

private:
    std::chrono::milliseconds first_, last_;
    std::chrono::milliseconds next_ { 0 };
};

} // namespace analytics_sdk
