#pragma once
// One event as the SDK queues it: when, in which run, in what order, and what.
#include "platform/analytics_sdk/AnalyticsSdk.h"

#include <cstdint>
#include <optional>
#include <string>

namespace analytics_sdk {

enum class EventKind : uint8_t { Progression, Design };

struct Event {
    int64_t timeMs = 0; // UTC, milliseconds since 1970
    std::string session; // new for each run of the program
    uint64_t sequence = 0; // 1, 2, ... within the session
    EventKind kind = EventKind::Design;
    ProgressionStatus status = ProgressionStatus::Start; // progression events only
    std::string id; // the progression name or the design event id
    std::optional<float> value;

    bool operator==(const Event&) const = default;
};

// Which event: unique across runs (sessions are random).
struct EventKey {
    std::string session;
    uint64_t sequence = 0;
    bool operator==(const EventKey&) const = default;
};

// One line for people: "progression start Board", "design Welcome - StartButton -  Clicked",
// "design Stars:Board = 3" (a valued design event).
std::string Describe(const Event& event);

} // namespace analytics_sdk
