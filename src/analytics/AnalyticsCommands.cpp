/*
 * Lets scenario scripts look at, check and deliver analytics events, by registering a show topic
 * and two commands with the host. All of them work on the same DeviceSdk instance. Showing and
 * expecting both go through Describe, so an expectation has to equal the shown text of an event
 * exactly. The only state kept here is g_expectedThrough, which moves forward with each match, so
 * a script must list its expectations in the order of the events' sequence numbers.
 */
#include "analytics/AnalyticsCommands.h"

#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/host/Scenario.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace analytics {

namespace {

constexpr size_t SHOWN_EVENTS = 20;
constexpr int MAX_FLUSH_SECONDS = 600;

// The sequence number of the event the previous expect-analytics matched.
uint64_t g_expectedThrough = 0;

// The seconds of "analytics flush SECONDS"; strtod, as the browser build's library has no
// from_chars for floating point.
std::optional<double> FlushSeconds(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The number must use up the whole text, so "5s" is refused. Writing !(seconds >= 0) instead
    // of seconds < 0 also refuses "nan", which strtod accepts; "inf" fails the upper limit.
    if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0)
        || seconds > MAX_FLUSH_SECONDS)
        return std::nullopt;
    return seconds;
}

[[nodiscard]] std::optional<std::string> CheckAnalytics(const host::ScenarioLine& line) {
    if (line.args[0] != "flush") return "analytics takes only flush SECONDS";
    if (!FlushSeconds(line.args[1]))
        return "analytics flush takes the seconds to wait, 0 to "
            + std::to_string(MAX_FLUSH_SECONDS) + ", got '" + line.args[1] + "'";
    return std::nullopt;
}

} // namespace

void RegisterScenarioCommands() {
    host::RegisterShowTopic("analytics", [](host::ScenarioContext&) {
        const auto& recent = analytics_sdk::DeviceSdk::Instance().recent();
        if (recent.empty()) return std::string("none");
        std::string text;
        // Taking the smaller of the two sizes keeps the unsigned subtraction from wrapping: 5
        // events start at 0, 50 events start at 30.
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
                // An event at or before the last match cannot match again. If events 4, 5 and 6
                // are present and 6 matches, 4 and 5 are passed over for good.
                if (event.sequence <= g_expectedThrough) continue;
                if (analytics_sdk::Describe(event) == line.rest) {
                    g_expectedThrough = event.sequence;
                    return std::nullopt;
                }
            }
            return "expected the analytics event \"" + line.rest + "\"";
        });
    host::RegisterScenarioCommand(
        "analytics", 2, 2,
        [](host::ScenarioContext& ctx,
            const host::ScenarioLine& line) -> std::optional<std::string> {
            // The dereference relies on CheckAnalytics having accepted the same argument.
            const double seconds = *FlushSeconds(line.args[1]);
            auto& sdk = analytics_sdk::DeviceSdk::Instance();
            sdk.FlushAndWaitForDelivery(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::duration<double>(seconds)));
            ctx.out << "analytics: sent " << sdk.sent() << ", pending " << sdk.pending() << '\n';
            return std::nullopt;
        },
        CheckAnalytics);
}

} // namespace analytics
