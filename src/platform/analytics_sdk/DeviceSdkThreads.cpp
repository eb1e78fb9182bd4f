// The device SDK's background work on the desktop: a flusher thread writes the queue once a
// second, a sender thread posts its batches with libcurl (or the client a test gives) and waits
// out the back-off between tries. At quit a transfer in progress is cut short.
#include "platform/analytics_sdk/DeviceSdk.h"

#include <condition_variable>
#include <thread>

namespace analytics_sdk {

namespace {

constexpr auto FLUSH_INTERVAL = std::chrono::seconds(1);

} // namespace

struct DeviceSdk::Background {
    enum class SendStep { Idle, Delivered, Failed };

    explicit Background(DeviceSdk& sdk)
        : sdk(sdk) { }
    void SendLoop();
    // Posts the oldest batch, if there is one.
    SendStep SendOneBatch();

    DeviceSdk& sdk;
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::condition_variable sendWake;
    bool stopping = false;
    bool sendNow = false;
    std::atomic<bool> cancel { false };
    std::unique_ptr<HttpClient> ownClient;
    HttpClient* client = nullptr;
    std::thread flusher;
    std::thread sender;
};

void DeviceSdk::BackgroundDeleter::operator()(Background* background) const {
    delete background;
}

void DeviceSdk::StartBackground() {
    if (!background_) background_.reset(new Background(*this));
    Background& b = *background_;
    if (options_.sender.sending()) {
        b.client = options_.client;
        if (!b.client) {
            b.ownClient = NewCurlClient(b.cancel);
            b.client = b.ownClient.get();
        }
        b.sender = std::thread([&b] { b.SendLoop(); });
    }
    if (!options_.background) return;
    b.flusher = std::thread([this, &b] {
        std::unique_lock lock(b.wakeMutex);
        while (!b.stopping) {
            b.wake.wait_for(lock, FLUSH_INTERVAL, [&b] { return b.stopping; });
            lock.unlock();
            FlushQueue();
            lock.lock();
        }
    });
}

void DeviceSdk::StopBackground() {
    if (!background_) return;
    Background& b = *background_;
    {
        std::lock_guard lock(b.wakeMutex);
        b.stopping = true;
    }
    b.cancel = true;
    b.wake.notify_all();
    b.sendWake.notify_all();
    if (b.flusher.joinable()) b.flusher.join();
    if (b.sender.joinable()) b.sender.join();
    std::lock_guard lock(b.wakeMutex);
    b.stopping = false;
    b.cancel = false;
}

void DeviceSdk::SendNow(Clock::time_point deadline) {
    if (!background_) return;
    Background& b = *background_;
    {
        std::lock_guard lock(b.wakeMutex);
        b.sendNow = true;
    }
    b.sendWake.notify_all();
    while (Clock::now() < deadline && b.sender.joinable() && pending() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FlushQueue();
    }
}

void DeviceSdk::Background::SendLoop() {
    std::unique_lock lock(wakeMutex);
    while (!stopping) {
        if (!sdk.Due()) {
            Clock::time_point until;
            {
                std::lock_guard retry(sdk.retryMutex_);
                until = sdk.retryAt_;
            }
            sendWake.wait_until(lock, until, [this] { return stopping || sdk.Due(); });
            continue;
        }
        lock.unlock();
        const SendStep step = SendOneBatch();
        lock.lock();
        if (step == SendStep::Idle && !stopping) {
            // Nothing to send: look again in a second, or when asked to.
            sendWake.wait_for(lock, FLUSH_INTERVAL, [this] { return stopping || sendNow; });
            sendNow = false;
        }
    }
}

DeviceSdk::Background::SendStep DeviceSdk::Background::SendOneBatch() {
    auto batch = sdk.NextBatch();
    if (!batch) return SendStep::Idle;
    const HttpResponse response = client->Post(SignedRequest(sdk.options_.sender, batch->body));
    // A transfer cut short by the quit proves nothing; the batch goes again in the next run.
    if (cancel && !Delivered(response)) return SendStep::Idle;
    return sdk.Finish(*batch, response) ? SendStep::Delivered : SendStep::Failed;
}

} // namespace analytics_sdk
