/*
 * Takes the game's events on the main thread and carries them through to the collector. Accept()
 * stamps an event and puts it in handover_; FlushQueue() moves what waits there into the queue
 * file; NextBatch() cuts batches from that queue for the platform's sender, which passes the
 * answer to Finish(). Finish() marks the batch sent, schedules a retry, or has a refused batch
 * split through Isolate() and Settled(). Messages from that work gather in diagnostics_ until
 * Pump() logs them. Initialize() has to come first, since events before it are dropped.
 */
#include "platform/analytics_sdk/DeviceSdk.h"

#include "platform/analytics_sdk/EventJson.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <random>

namespace analytics_sdk {

using engine::log::Channel;
using engine::log::Level;

namespace {

constexpr size_t MIN_FILE_BYTES = 4096;

} // namespace

DeviceOptions OptionsFromSettings(const Reporter& report) {
    const auto& settings = engine::Settings::Global();
    DeviceOptions options;
    const std::filesystem::path dataDir = engine::paths::DataDir();
    options.file = dataDir / "analytics" / "events.ndjson";
    if (auto file = settings.Get("analytics_file"); file && !file->empty()) {
        const std::filesystem::path given(*file);
        options.file = given.is_absolute() ? given : dataDir / given;
    }
    if (auto limit = settings.Get("analytics_file_max_bytes")) {
        size_t bytes = 0;
        auto [end, ec] = std::from_chars(limit->data(), limit->data() + limit->size(), bytes);
        // The whole text has to be one number: "8192" passes, while "8192k" stops before the k,
        // "-1" does not parse as unsigned and a value too large for size_t sets ec.
        if (ec != std::errc() || end != limit->data() + limit->size() || bytes < MIN_FILE_BYTES
            || bytes > EventQueue::MAX_FILE_BYTES)
            report(Level::Error,
                "analytics: the setting analytics_file_max_bytes takes a whole number from "
                    + std::to_string(MIN_FILE_BYTES) + " to "
                    + std::to_string(EventQueue::MAX_FILE_BYTES) + ", got '"
                    + engine::Printable(*limit) + "'; using " + std::to_string(options.maxBytes));
        else
            options.maxBytes = bytes;
    }
    options.sender = SenderOptionsFromSettings(report);
    return options;
}

DeviceSdk& DeviceSdk::Instance() {
    static DeviceSdk sdk;
    return sdk;
}

std::string NewSessionId() {
    std::random_device device;
    std::uniform_int_distribution<uint64_t> any;
    std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
    const uint64_t id = any(bits);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, four bits per digit, so leading zeros stay: an id of 0x1f becomes
    // 000000000000001f.
    for (int i = 0; i < 16; ++i) text[15 - i] = HEX[(id >> (4 * i)) & 0xF];
    return text;
}

// The background work stops first, so that what it left in handover_ can be written here before
// the members are torn down.
DeviceSdk::~DeviceSdk() {
    StopBackground();
    FlushQueue();
    // The log outlives every object, so the last diagnostics still reach it.
    Pump();
}

void DeviceSdk::Configure(DeviceOptions options) {
    configured_ = std::move(options);
}

void DeviceSdk::Report(Level level, std::string text) {
    std::lock_guard lock(diagnosticsMutex_);
    diagnostics_.emplace_back(level, std::move(text));
}

// The lines are swapped out under the lock and written after its release, so a background thread
// in Report() does not wait for the log.
void DeviceSdk::Pump() {
    std::vector<std::pair<Level, std::string>> lines;
    {
        std::lock_guard lock(diagnosticsMutex_);
        lines.swap(diagnostics_);
    }
    for (auto& [level, text] : lines) engine::log::Write(Channel::Analytics, level, text);
}

void DeviceSdk::PumpEveryFrame(engine::Engine& engine) {
    engine.AddEndOfFrameHook([this] { Pump(); });
}

// StartBackground() comes after the setup because the background work reads options_, queue_ and
// backoff_ as soon as it runs.
void DeviceSdk::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    session_ = NewSessionId();
    const Reporter report
        = [this](Level level, std::string text) { Report(level, std::move(text)); };
    options_ = configured_ ? *configured_ : OptionsFromSettings(report);
    {
        std::lock_guard lock(queueMutex_);
        queue_ = std::make_unique<EventQueue>(options_.file, options_.maxBytes, report);
    }
    Report(Level::Info,
        "analytics: session " + session_ + " started, queue " + options_.file.string());
    if (options_.sender.sending()) {
        backoff_ = Backoff(options_.sender.firstRetry, options_.sender.lastRetry);
        Report(Level::Info, "analytics: sending to " + EndpointForLog(options_.sender.endpoint));
    }
    StartBackground();
    Pump();
}

void DeviceSdk::AddProgressionEvent(ProgressionStatus status, std::string_view name) {
    Event e;
    e.kind = EventKind::Progression;
    e.status = status;
    e.id = name;
    Accept(std::move(e));
}

void DeviceSdk::AddDesignEvent(std::string_view id) {
    Event e;
    e.id = id;
    Accept(std::move(e));
}

void DeviceSdk::AddDesignEvent(std::string_view id, float value) {
    Event e;
    e.id = id;
    e.value = value;
    Accept(std::move(e));
}

// The checks come before the stamping, so a refused event uses up no sequence number. The first
// accepted event gets 1, which lets accepted() return sequence_ as the count.
void DeviceSdk::Accept(Event event) {
    if (!initialized_) {
        // An SDK that was never started has no session to file the event under.
        if (!refusedBeforeInit_)
            engine::log::Error(Channel::Analytics,
                "analytics: events before the SDK was initialised are dropped (first: "
                    + Describe(event) + ")");
        refusedBeforeInit_ = true;
        return;
    }
    if (event.id.size() > MAX_EVENT_BYTES) {
        engine::log::Error(Channel::Analytics,
            "analytics: an event of " + std::to_string(event.id.size())
                + " bytes is refused (at most " + std::to_string(MAX_EVENT_BYTES) + ")");
        return;
    }
    using namespace std::chrono;
    event.timeMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    event.session = session_;
    event.sequence = ++sequence_;
    {
        std::lock_guard lock(handoverMutex_);
        handover_.push_back(event);
    }
    recent_.push_back(std::move(event));
    if (recent_.size() > RECENT_LIMIT) recent_.pop_front();
}

// queueMutex_ is held from the swap to the write, so two flushes at once cannot store events out
// of order. handoverMutex_ is released before the file work, so Accept() does not wait for the
// disk.
void DeviceSdk::FlushQueue() {
    std::lock_guard queueLock(queueMutex_);
    if (!queue_) return;
    std::vector<Event> events;
    {
        std::lock_guard lock(handoverMutex_);
        events.swap(handover_);
    }
    queue_->Append(events);
    queue_->Flush();
}

void DeviceSdk::Flush() {
    FlushQueue();
    Pump();
}

void DeviceSdk::Shutdown() {
    StopBackground();
    Flush();
}

// While a refused batch is being searched, the front run sets the size, so that a batch does not
// reach into the next run. maxBytes can still make it shorter than the run.
std::optional<EventQueue::Batch> DeviceSdk::NextBatch() {
    std::lock_guard lock(queueMutex_);
    if (!queue_) return std::nullopt;
    const size_t events
        = isolation_.runs.empty() ? options_.sender.maxEvents : isolation_.runs.front();
    return queue_->NextBatch(events, options_.sender.maxBytes);
}

void DeviceSdk::RetryAfter(std::chrono::milliseconds wait) {
    std::lock_guard lock(retryMutex_);
    retryAt_ = Clock::now() + wait;
}

// A deadline of now keeps the desktop's SendNow() from waiting for delivery. backoff_ is left as
// it was.
void DeviceSdk::RetryNow() {
    RetryAfter(std::chrono::milliseconds(0));
    SendNow(Clock::now());
}

bool DeviceSdk::Due() {
    std::lock_guard lock(retryMutex_);
    return Clock::now() >= retryAt_;
}

// Narrows a refused batch down over several calls. A batch of 5 turns runs into {3, 2}; if the 3
// are refused too, it becomes {2, 1, 2}. When maxBytes cut a batch of 2 from a run of 3, the
// remaining 1 stays behind the halves: {1, 1, 1}. The status kept is that of the first refusal.
void DeviceSdk::Isolate(const EventQueue::Batch& batch, long status) {
    const size_t count = batch.keys.size();
    if (isolation_.runs.empty()) isolation_ = Isolation { { count }, 0, status };
    if (count > 1) {
        // Both halves go, one after the other and at once: a refusal is no outage.
        isolation_.runs.front() -= count;
        if (isolation_.runs.front() == 0) isolation_.runs.pop_front();
        isolation_.runs.push_front(count / 2);
        isolation_.runs.push_front(count - count / 2);
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        if (queue_) queue_->SetAside(batch);
    }
    ++isolation_.setAside;
    Settled(count);
}

// Takes settled events off the front runs: with {3, 2}, a delivery of 3 leaves {2}. Once no run is
// left the search is over and gets one summary, or none when no event was set aside. Outside a
// search it does nothing.
void DeviceSdk::Settled(size_t count) {
    if (isolation_.runs.empty()) return;
    while (count > 0 && !isolation_.runs.empty()) {
        const size_t taken = std::min(count, isolation_.runs.front());
        isolation_.runs.front() -= taken;
        count -= taken;
        if (isolation_.runs.front() == 0) isolation_.runs.pop_front();
    }
    if (!isolation_.runs.empty()) return;
    if (isolation_.setAside > 0) {
        std::filesystem::path refused;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_) refused = queue_->refusedFile();
        }
        Report(Level::Error,
            "analytics: the collector refuses " + std::to_string(isolation_.setAside)
                + (isolation_.setAside == 1 ? " event" : " events") + " (it answered "
                + std::to_string(isolation_.status) + "); set aside in " + refused.string()
                + ", the others are sent");
    }
    isolation_ = Isolation {};
}

// True means the next batch may go at once, which covers a batch refused for good as well as a
// delivered one; false means a back-off was set.
bool DeviceSdk::Finish(const EventQueue::Batch& batch, const HttpResponse& response) {
    const size_t count = batch.keys.size();
    if (Delivered(response)) {
        // Told before the events count as sent, so that whoever sees them sent sees this too.
        if (backoff_.failing()) Report(Level::Info, "analytics: the collector takes events again");
        {
            // Under the queue's lock, so that whoever sees the events leave pending() also
            // sees them counted as sent.
            std::lock_guard lock(queueMutex_);
            if (queue_) queue_->MarkSent(batch);
            sent_ += count;
        }
        backoff_.Delivered();
        Settled(count);
        return true;
    }
    if (RefusedForGood(response)) {
        if (backoff_.failing()) Report(Level::Info, "analytics: the collector answers again");
        backoff_.Delivered();
        Isolate(batch, response.status);
        return true;
    }
    // Read before Failed() records this try; afterwards the first failure would look like a retry.
    const bool first = !backoff_.failing();
    const std::chrono::milliseconds wait = backoff_.Failed();
    RetryAfter(wait);
    const std::string why = response.status != 0
        ? "the collector answered " + std::to_string(response.status)
        : (response.error.empty() ? std::string("no answer") : response.error);
    const auto seconds = std::chrono::duration<double>(wait).count();
    char next[32];
    // %g drops trailing zeros: 1500 ms is written as 1.5 and 30000 ms as 30.
    std::snprintf(next, sizeof next, "%g", seconds);
    // The first failure of an outage is an error; the retries of the same outage are news only.
    Report(first ? Level::Error : Level::Info,
        "analytics: sending " + std::to_string(count) + " events failed (" + why
            + "); they stay queued, next try in " + next + " s");
    return false;
}

// The deadline is taken before Flush(), so time spent writing the file counts against the limit.
void DeviceSdk::FlushAndWaitForDelivery(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    Flush();
    if (!sending()) return;
    SendNow(deadline);
    Pump();
}

// Both locks are held for the sum, in the same order as in FlushQueue(), so events on their way
// into the queue are counted once.
size_t DeviceSdk::pending() {
    std::lock_guard queueLock(queueMutex_);
    std::lock_guard lock(handoverMutex_);
    return handover_.size() + (queue_ ? queue_->pending() : 0);
}

} // namespace analytics_sdk
