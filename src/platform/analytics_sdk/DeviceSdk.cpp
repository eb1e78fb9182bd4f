#include "platform/analytics_sdk/DeviceSdk.h"

#include "platform/engine/Log.h"

#include <chrono>
#include <random>

namespace analytics_sdk {

using engine::log::Channel;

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

void DeviceSdk::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    session_ = NewSessionId();
    engine::log::Info(Channel::Analytics, "analytics: session " + session_ + " started");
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
    using namespace std::chrono;
    event.timeMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    event.session = session_;
    event.sequence = ++sequence_;
    recent_.push_back(std::move(event));
    if (recent_.size() > RECENT_LIMIT) recent_.pop_front();
}

} // namespace analytics_sdk
