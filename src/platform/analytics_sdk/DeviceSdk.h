#pragma once
// The analytics SDK of this device. It stamps each event (UTC time, the run's session id, a
// sequence number), keeps this run's events in memory for inspection, and queues every event
// in a durable file (EventQueue) that a background flusher writes at most once a second; Flush()
// writes at once (at quit, on going to the background).
//
// When an endpoint is set, a sender delivers what the file holds (Sender.h), batch by batch,
// oldest first; a batch counts as sent only once the collector answered 2xx.
//
// Threads: the game calls from the main thread, which only ever takes a short lock to hand an
// event over and never waits for the disk or the network. On the desktop a flusher thread writes
// the file and a sender thread posts with libcurl (DeviceSdkThreads.cpp); in the browser a
// one-second timer of the page writes and starts the page's fetch, whose answer arrives as a
// callback (DeviceSdkWeb.cpp). Diagnostics of the
// background work wait until the main thread calls Pump() (the programs do at the end of every
// frame), so log lines are written on the main thread only.
//
// Settings, read when the SDK is initialised:
//   analytics_file            the queue file; default <data dir>/analytics/events.ndjson (a
//                             relative path is taken under the data dir)
//   analytics_file_max_bytes  the queue file's bound, 1048576 by default, 4096 to 64 MiB
//   analytics_endpoint        the collector's http(s) URL; unset: nothing is sent
//   analytics_secret          the key of the requests' HMAC-SHA256 signature
//   analytics_game_key        the game's key, sent with every request
//
// Implemented:
//  [x] The desktop: a flusher thread writes the file and a sender thread posts with libcurl
//      (DeviceSdkThreads.cpp, CurlClient.cpp).
//  [x] The browser: a one-second timer of the page writes and starts the page's fetch
//      (DeviceSdkWeb.cpp).
// Known limits:
//  [ ] One batch in flight at a time, oldest first.
//  [ ] The background work's diagnostics reach the log only when the main thread calls Pump().
#include "platform/analytics_sdk/AnalyticsSdk.h"
#include "platform/analytics_sdk/Event.h"
#include "platform/analytics_sdk/EventQueue.h"
#include "platform/analytics_sdk/Sender.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace analytics_sdk {

struct DeviceOptions {
    std::filesystem::path file;
    size_t maxBytes = EventQueue::DEFAULT_MAX_BYTES;
    // A flusher writes the queue once a second; without it only Flush() writes (tests).
    bool background = true;
    SenderOptions sender;
    // Posts the batches instead of libcurl (tests); not owned, must outlive the SDK.
    HttpClient* client = nullptr;
};

// The options the settings give; bad values are reported and replaced by the defaults.
DeviceOptions OptionsFromSettings(const Reporter& report);

class DeviceSdk : public AnalyticsSdk {
public:
    // How many of this run's events recent() keeps.
    static constexpr size_t RECENT_LIMIT = 1000;
    // Longest JSON line of one event: longer ones are refused.
    static constexpr size_t MAX_EVENT_BYTES = 16 * 1024;

    // The SDK of the program (what Sdk() returns unless a test replaced it).
    static DeviceSdk& Instance();

    DeviceSdk() = default;
    ~DeviceSdk() override;
    DeviceSdk(const DeviceSdk&) = delete;
    DeviceSdk& operator=(const DeviceSdk&) = delete;

    // Options to use instead of the settings; only before Initialize().
    void Configure(DeviceOptions options);

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, std::string_view name) override;
    void AddDesignEvent(std::string_view id) override;
    void AddDesignEvent(std::string_view id, float value) override;

    // Writes what waits to the queue file now (main thread).
    void Flush();
    // The next send is tried at once, not after the wait a failure set (the network is back).
    void RetryNow();
    // Writes the background work's diagnostics to the log (main thread).
    void Pump();
    // Stops the background work and flushes (at quit); later events wait for Flush(), which the
    // destructor calls too.
    void Shutdown();
    // Calls Pump() at the end of every frame of `engine`.
    void PumpEveryFrame(engine::Engine& engine);
    // Writes the queue and waits up to `limit` of wall time for the sender to deliver every
    // pending event (it still waits out a back-off). Returns at once when nothing is sent.
    void FlushAndWaitForDelivery(std::chrono::milliseconds limit);

    bool initialized() const { return initialized_; }
    const std::string& session() const { return session_; }
    // The last events accepted in this run, oldest first, and how many were accepted in all.
    const std::deque<Event>& recent() const { return recent_; }
    uint64_t accepted() const { return sequence_; }
    // Events not yet delivered: waiting for the file, and written but not sent.
    size_t pending();
    // Events the collector took (answered 2xx) in this run.
    uint64_t sent() const { return sent_; }
    bool sending() const { return options_.sender.sending(); }
    std::filesystem::path file() const { return options_.file; }

private:
    void Accept(Event event);
    void Report(engine::log::Level level, std::string text);
    void FlushQueue();
    void StartBackground();
    void StopBackground();
    // Marks a posted batch sent or schedules the next try; true when it was delivered.
    bool Finish(const EventQueue::Batch& batch, const HttpResponse& response);
    std::optional<EventQueue::Batch> NextBatch();
    void RetryAfter(std::chrono::milliseconds wait);
    bool Due();
    // A batch the collector refused for good: cut in half, or set aside when it is one event.
    void Isolate(const EventQueue::Batch& batch, long status);
    // `count` events of a refused batch are settled (delivered or set aside).
    void Settled(size_t count);

    // Main thread only.
    bool initialized_ = false;
    bool refusedBeforeInit_ = false;
    std::optional<DeviceOptions> configured_;
    DeviceOptions options_;
    std::string session_;
    uint64_t sequence_ = 0;
    std::deque<Event> recent_;

    // Lock order: queueMutex_, then handoverMutex_; the main thread takes handoverMutex_ alone.
    std::mutex handoverMutex_;
    std::vector<Event> handover_;
    std::mutex queueMutex_;
    std::unique_ptr<EventQueue> queue_;

    // The sender's state: its thread (or the page's fetch callbacks) only.
    using Clock = std::chrono::steady_clock;
    Backoff backoff_;
    std::atomic<uint64_t> sent_ { 0 };
    std::mutex retryMutex_;
    Clock::time_point retryAt_ {};
    // A refused batch being searched for the events the collector refuses: the sizes of the
    // runs of its events still to send, oldest first (each run one batch), and how many of its
    // events were set aside so far.
    struct Isolation {
        std::deque<size_t> runs;
        size_t setAside = 0;
        long status = 0;
    };
    Isolation isolation_;

    std::mutex diagnosticsMutex_;
    std::vector<std::pair<engine::log::Level, std::string>> diagnostics_;

    // The platform's background work, built from one of two files that CMake picks:
    // DeviceSdkThreads.cpp (a flusher thread, a sender thread on libcurl) or DeviceSdkWeb.cpp (a
    // timer of the page, the page's fetch).
    struct Background;
    struct BackgroundDeleter {
        void operator()(Background* background) const;
    };
    std::unique_ptr<Background, BackgroundDeleter> background_;
    // Starts sending what is pending now; on the desktop also waits until `deadline` for it to
    // be delivered (the page cannot wait: its answers come as callbacks).
    void SendNow(Clock::time_point deadline);
};

// A new random session id: 16 hexadecimal digits.
std::string NewSessionId();

} // namespace analytics_sdk
