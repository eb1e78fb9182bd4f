// The device SDK's background work in the browser: an interval timer of the page writes the
// queue once a second and starts the next post with the page's fetch(); the answer's status
// comes back as a call on the main thread (chess3d_analytics_posted), which then starts the next
// batch at once after a delivery. A post that gets no answer in the request's time is aborted
// and counts as no answer, as a refused connection or a page offline does.
// Known limits: one batch is on its way at a time, and a page that closes mid-post leaves the
// batch to the next visit.
#include "platform/analytics_sdk/DeviceSdk.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

namespace analytics_sdk {

namespace {

constexpr auto FLUSH_INTERVAL = std::chrono::seconds(1);

// Posts `body` to `url` with `headerCount` headers (name and value after each other in
// `headers`); calls chess3d_analytics_posted(post, status) once, with status 0 when no answer
// came in `timeoutMs`, the network failed or the request could not be made.
EM_JS(void, WebPost,
    (int post, const char* url, const char* const* headers, int headerCount, const char* body,
        int bodySize, int timeoutMs),
    {
        var answered = false;
        var abort = new AbortController();
        var timer = setTimeout(
            function() { abort.abort(); }, timeoutMs);
        var answer = function(status) {
            if (answered) return;
            answered = true;
            clearTimeout(timer);
            Module["_chess3d_analytics_posted"](post, status);
        };
        try {
            var init = { method : "POST", headers : {}, signal : abort.signal };
            for (var i = 0; i < headerCount; ++i)
                init.headers[UTF8ToString(HEAPU32[(headers >> 2) + 2 * i])]
                    = UTF8ToString(HEAPU32[(headers >> 2) + 2 * i + 1]);
            init.body = HEAPU8.slice(body, body + bodySize);
            fetch(UTF8ToString(url), init)
                .then(
                    function(response) { answer(response.status); }, function() { answer(0); });
        } catch (error) {
            setTimeout(
                function() { answer(0); }, 0);
        }
    });

// The sender that waits for the page's answers, and how to hand it one. (The background is the
// SDK's own type; the page's call reaches it through this.)
struct Listener {
    void* background = nullptr;
    void (*answered)(void* background, int post, int status) = nullptr;
};

Listener& CurrentListener() {
    static Listener listener;
    return listener;
}

} // namespace

struct DeviceSdk::Background {
    explicit Background(DeviceSdk& sdk)
        : sdk(sdk) {
        CurrentListener() = { this, [](void* self, int post, int status) {
                                 static_cast<Background*>(self)->Answered(post, status);
                             } };
    }
    ~Background() {
        if (CurrentListener().background == this) CurrentListener() = {};
    }
    // Posts the oldest batch when none is on its way and no back-off is being waited out.
    void PollSend();
    // The page's answer to post number `post`: its HTTP status, 0 for none.
    void Answered(int post, int status);

    DeviceSdk& sdk;
    long timer = 0; // the page's interval timer
    int posts = 0; // posts started, which numbers them
    std::optional<EventQueue::Batch> inFlight;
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
    const HttpRequest request = SignedRequest(sdk.options_.sender, batch->body);
    std::vector<const char*> headers;
    for (const auto& [name, value] : request.headers) {
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    inFlight = std::move(*batch);
    // The page copies everything it needs before this returns.
    WebPost(++posts, request.url.c_str(), headers.data(), static_cast<int>(request.headers.size()),
        request.body.data(), static_cast<int>(request.body.size()),
        static_cast<int>(request.timeout.count()));
}

void DeviceSdk::Background::Answered(int post, int status) {
    if (post != posts || !inFlight) return; // not the post on its way
    HttpResponse response;
    response.status = status;
    if (response.status == 0) response.error = "no answer from the collector";
    const EventQueue::Batch batch = std::move(*inFlight);
    inFlight.reset();
    if (sdk.Finish(batch, response)) PollSend();
    sdk.Pump();
}

} // namespace analytics_sdk

// The page's answer to a post of the analytics sender (WebPost above).
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_analytics_posted(int post, int status) {
    const analytics_sdk::Listener listener = analytics_sdk::CurrentListener();
    if (listener.answered) listener.answered(listener.background, post, status);
}
