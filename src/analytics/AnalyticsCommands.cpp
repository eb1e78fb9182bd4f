#include "analytics/AnalyticsCommands.h"

#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/host/Scenario.h"

#include <algorithm>

namespace analytics {

namespace {

constexpr size_t SHOWN_EVENTS = 20;

// The sequence number of the event the previous expect-analytics matched.
uint64_t g_expectedThrough = 0;

} // namespace

void RegisterScenarioCommands() {
    host::RegisterShowTopic("analytics", [](host::ScenarioContext&) {
        const auto& recent = analytics_sdk::DeviceSdk::Instance().recent();
        if (recent.empty()) return std::string("none");
        std::string text;
        const size_t first = recent.size() - std::min(recent.size(), SHOWN_EVENTS);
        for (size_t i = first; i < recent.size(); ++i) {
            if (!text.empty()) text += "\nanalytics: ";
            text += analytics_sdk::Describe(recent[i]);
        }
        return text;
    });
    host::RegisterScenarioCommand("expect-analytics", 1, -1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            for (const auto& event : analytics_sdk::DeviceSdk::Instance().recent()) {
                if (event.sequence <= g_expectedThrough) continue;
                if (analytics_sdk::Describe(event) == line.rest) {
                    g_expectedThrough = event.sequence;
                    return std::nullopt;
                }
            }
            return "expected the analytics event \"" + line.rest + "\"";
        });
}

} // namespace analytics
