#pragma once
// The analytics SDK of this device: stamps each event (UTC time, the run's session id, a
// sequence number) and keeps the events of this run in memory for inspection.
//
// Main thread only.
#include "platform/analytics_sdk/AnalyticsSdk.h"
#include "platform/analytics_sdk/Event.h"

#include <deque>
#include <string>
#include <vector>

namespace analytics_sdk {

class DeviceSdk : public AnalyticsSdk {
public:
    // How many of this run's events Recent() keeps.
    static constexpr size_t RECENT_LIMIT = 1000;

    // The SDK of the program (what Sdk() returns unless a test replaced it).
    static DeviceSdk& Instance();

    DeviceSdk() = default;
    DeviceSdk(const DeviceSdk&) = delete;
    DeviceSdk& operator=(const DeviceSdk&) = delete;

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, std::string_view name) override;
    void AddDesignEvent(std::string_view id) override;
    void AddDesignEvent(std::string_view id, float value) override;

    bool initialized() const { return initialized_; }
    const std::string& session() const { return session_; }
    // The last events accepted in this run, oldest first, and how many were accepted in all.
    const std::deque<Event>& recent() const { return recent_; }
    uint64_t accepted() const { return sequence_; }

private:
    void Accept(Event event);

    bool initialized_ = false;
    bool refusedBeforeInit_ = false;
    std::string session_;
    uint64_t sequence_ = 0;
    std::deque<Event> recent_;
};

// A new random session id: 16 hexadecimal digits.
std::string NewSessionId();

} // namespace analytics_sdk
