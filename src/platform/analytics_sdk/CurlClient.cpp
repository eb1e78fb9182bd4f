// The desktop's HTTP client: one libcurl transfer per batch, on the sender's thread.
#include "platform/analytics_sdk/Sender.h"

#include <curl/curl.h>
#include <mutex>

namespace analytics_sdk {

namespace {

// Each Post() runs a fresh easy handle to its end on the calling thread and frees it, so no option
// carries over from one batch to the next.
class CurlClient : public HttpClient {
public:
    explicit CurlClient(const std::atomic<bool>& cancel)
        : cancel_(cancel) {
        // Not safe to call while other threads run libcurl; the SDK makes its client before
        // starting its threads.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    HttpResponse Post(const HttpRequest& request) override {
        HttpResponse response;
        CURL* curl = curl_easy_init();
        if (!curl) {
            response.error = "libcurl could not start a transfer";
            return response;
        }
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // libcurl's timeouts may otherwise rely on signals, which do not suit a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the body, so the request must stay unchanged
        // until curl_easy_perform returns. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(
            curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        // The progress callback is off by default; without this line Progress() would not run and
        // cancelling could not cut a transfer short.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        const CURLcode code = curl_easy_perform(curl);
        // CURLE_OK means an HTTP answer arrived, whatever its status: a 500 lands here too, with
        // error left empty.
        if (code == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        } else {
            response.error = error[0] ? error : curl_easy_strerror(code);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return response;
    }

private:
    // The collector's answer body says nothing the sender needs.
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    // libcurl calls this repeatedly during a transfer; a nonzero result aborts it, and Post() then
    // returns an error.
    static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlClient*>(self)->cancel_.load() ? 1 : 0;
    }

    // Belongs to the caller and must outlive this client.
    const std::atomic<bool>& cancel_;
};

} // namespace

std::unique_ptr<HttpClient> NewCurlClient(const std::atomic<bool>& cancel) {
    return std::make_unique<CurlClient>(cancel);
}

} // namespace analytics_sdk
