#pragma once
// One event as one line of JSON, the form the queue file and the collector share:
//   {"time":"2026-12-24T06:15:46.123Z","session":"9deafa877784a80b","seq":3,
//    "kind":"progression","status":"start","name":"Welcome"}
//   {"time":"...","session":"...","seq":4,"kind":"design","id":"Stars:Board:3","value":3}
// "value" appears only on design events that carry one (a value that is not finite is written
// as null and read back as none).
#include "platform/analytics_sdk/Event.h"

#include <optional>
#include <string>
#include <string_view>

namespace analytics_sdk {

std::string ToJsonLine(const Event& event);

// The event of one line (without its line break); none when the line is not such an object.
std::optional<Event> ParseJsonLine(std::string_view line);

// {"session":"...","seq":N}: which event, without the event (the queue's delivery record).
std::string ToJsonKey(const EventKey& key);
std::optional<EventKey> ParseJsonKey(std::string_view line);

// "2026-12-24T06:15:46.123Z" for the milliseconds since 1970, and back.
std::string IsoTime(int64_t timeMs);
std::optional<int64_t> ParseIsoTime(std::string_view text);

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);

} // namespace analytics_sdk
