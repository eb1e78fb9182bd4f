/*
 * Runs the shared start-up and shut-down steps in a fixed order. Start reports each problem as it
 * meets it, and in strict mode gives up at the first step that fails; otherwise it carries on to
 * the next one. The analytics pump needs a live engine, so it is a separate call made after Start.
 */
#include "app/Startup.h"

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"

#include <cstdio>
#include <optional>
#include <string>

namespace app {

bool Start(const StartOptions& options) {
    const auto tell = [&](const std::string& text) {
        if (options.tell) {
            options.tell(text);
            return;
        }
        std::string line = options.program;
        line.append(": ").append(text).append("\n");
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
    if (options.openLogFile) options.openLogFile();
    {
        // The capture lasts only for this block, so records logged by the later steps go to the
        // sinks again.
        std::optional<engine::log::Capture> startup;
        if (options.captureLog) startup.emplace();
        engine::Settings::Global().LoadUserFile();
        const bool levelsOk = engine::log::ConfigureFromEnvironment();
        // Only errors are passed on; captured records of other levels are not told. This happens
        // before the strict return below, so the reason is out before the program stops.
        if (startup)
            for (const auto& r : startup->records())
                if (r.level == engine::log::Level::Error) tell(r.text);
        if (!levelsOk && options.strict) return false;
    }
    if (auto problem = engine::random::SeedFromSettings()) {
        tell(*problem);
        if (options.strict) return false;
    }
    if (auto problem = ads_sdk::ConfigureFromSettings()) {
        tell(*problem);
        if (options.strict) return false;
    }
    return true;
}

void RunAnalyticsWith(engine::Engine& engine) {
    analytics_sdk::DeviceSdk::Instance().PumpEveryFrame(engine);
}

void Stop() {
    // Shut down before the flush, so that anything logged while stopping is still written out.
    analytics_sdk::DeviceSdk::Instance().Shutdown();
    engine::log::FlushSinks();
}

} // namespace app
