// The device SDK's background work in the browser: an interval timer of the page writes the
// queue once a second and starts the next post with the page's fetch; the answer comes back as
// a callback on the main thread, which then starts the next batch at once after a delivery.
// Known limits: one batch is on its way at a time, and a page that closes mid-post leaves the
// batch to the next visit.
#include "platform/analytics_sdk/DeviceSdk.h"

#include <cstring>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

namespace analytics_sdk {

namespace {

constexpr auto FLUSH_INTERVAL = std::chrono::seconds(1);

// One batch on its way: the request and the header list must live until the fetch is done.
struct WebPost {
    EventQueue::Batch batch;
    HttpRequest request;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headers;
};

} // namespace

struct DeviceSdk::Background {
    explicit Background(DeviceSdk& sdk)
        : sdk(sdk) { }
    // Posts the oldest batch when none is on its way and no back-off is being waited out.
    void PollSend();
    static void FetchDone(emscripten_fetch_t* fetch);

    DeviceSdk& sdk;
    long timer = 0; // the page's interval timer
    std::unique_ptr<WebPost> inFlight;
};

void DeviceSdk::BackgroundDeleter::operator()(Background* background) const {
    delete background;
}

void DeviceSdk::StartBackground() {
    if (!background_) background_.reset(new Background(*this));
    if (!options_.background) return;
    background_->timer = emscripten_set_interval(
        [](void* self) {
            auto* background = static_cast<Background*>(self);
            background->sdk.Flush();
            background->PollSend();
        },
        std::chrono::duration<double, std::milli>(FLUSH_INTERVAL).count(), background_.get());
}

void DeviceSdk::StopBackground() {
    if (!background_) return;
    if (background_->timer) emscripten_clear_interval(background_->timer);
    background_->timer = 0;
}

void DeviceSdk::SendNow(Clock::time_point) {
    if (background_) background_->PollSend();
}

void DeviceSdk::Background::PollSend() {
    if (!sdk.sending() || inFlight || !sdk.Due()) return;
    auto batch = sdk.NextBatch();
    if (!batch) return;
    auto post = std::make_unique<WebPost>();
    post->request = SignedRequest(sdk.options_.sender, batch->body);
    post->batch = std::move(*batch);
    for (const auto& [name, value] : post->request.headers) {
        post->headerTexts.push_back(name);
        post->headerTexts.push_back(value);
    }
    for (const auto& text : post->headerTexts) post->headers.push_back(text.c_str());
    post->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = post->headers.data();
    attr.requestData = post->request.body.data();
    attr.requestDataSize = post->request.body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(post->request.timeout.count());
    attr.userData = this;
    attr.onsuccess = FetchDone;
    attr.onerror = FetchDone;
    const std::string url = post->request.url;
    inFlight = std::move(post);
    emscripten_fetch(&attr, url.c_str());
}

void DeviceSdk::Background::FetchDone(emscripten_fetch_t* fetch) {
    auto* background = static_cast<Background*>(fetch->userData);
    HttpResponse response;
    response.status = fetch->status;
    if (response.status == 0) response.error = "no answer from the collector";
    emscripten_fetch_close(fetch);
    auto post = std::move(background->inFlight);
    if (post && background->sdk.Finish(post->batch, response)) background->PollSend();
    background->sdk.Pump();
}

} // namespace analytics_sdk
