#include "platform/analytics_sdk/DeviceSdk.h"

#include "platform/analytics_sdk/EventJson.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"

#include <charconv>
#include <chrono>
#include <random>

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

namespace analytics_sdk {

using engine::log::Channel;
using engine::log::Level;

namespace {

constexpr size_t MIN_FILE_BYTES = 4096;
constexpr auto FLUSH_INTERVAL = std::chrono::seconds(1);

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
        if (ec != std::errc() || end != limit->data() + limit->size() || bytes < MIN_FILE_BYTES)
            report(Level::Error,
                "analytics: the setting analytics_file_max_bytes takes a whole number of at least "
                    + std::to_string(MIN_FILE_BYTES) + ", got '" + *limit + "'; using "
                    + std::to_string(options.maxBytes));
        else
            options.maxBytes = bytes;
    }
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
    for (int i = 0; i < 16; ++i) text[15 - i] = HEX[(id >> (4 * i)) & 0xF];
    return text;
}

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
    if (options_.background) StartBackground();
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

size_t DeviceSdk::pending() {
    std::lock_guard queueLock(queueMutex_);
    std::lock_guard lock(handoverMutex_);
    return handover_.size() + (queue_ ? queue_->pending() : 0);
}

#ifdef __EMSCRIPTEN__

void DeviceSdk::StartBackground() {
    timer_ = emscripten_set_interval([](void* self) { static_cast<DeviceSdk*>(self)->Flush(); },
        std::chrono::duration<double, std::milli>(FLUSH_INTERVAL).count(), this);
}

void DeviceSdk::StopBackground() {
    if (timer_) emscripten_clear_interval(timer_);
    timer_ = 0;
}

#else

void DeviceSdk::StartBackground() {
    flusher_ = std::thread([this] {
        std::unique_lock lock(wakeMutex_);
        while (!stopping_) {
            wake_.wait_for(lock, FLUSH_INTERVAL, [this] { return stopping_; });
            lock.unlock();
            FlushQueue();
            lock.lock();
        }
    });
}

void DeviceSdk::StopBackground() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (flusher_.joinable()) flusher_.join();
    std::lock_guard lock(wakeMutex_);
    stopping_ = false;
}

#endif

} // namespace analytics_sdk
