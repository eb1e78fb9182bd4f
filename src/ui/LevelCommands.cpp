/*
 * Registers the script commands and show topics that set the computer's level, check it and watch
 * its search. A handler returns nullopt on success and the error text otherwise, and a bad
 * argument is refused before anything changes. Setting goes through PlayerSettings, while the
 * checks read ai::LevelOpponent. LevelText and Thinking serve both the show topics and the expect
 * commands, so what one prints is what the other compares.
 */
#include "ui/LevelCommands.h"

#include "ai/LevelOpponent.h"
#include "ai/Levels.h"
#include "platform/host/Scenario.h"
#include "ui/PlayerSettings.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace ui {

namespace {

std::string LevelText() {
    const int level = ai::LevelOpponent::CurrentLevel();
    return std::to_string(level) + ' ' + ai::LevelName(level);
}

// With no opponent in the scene this is false, so wait-computer returns after a single frame.
bool Thinking() {
    return ai::LevelOpponent::Instance && ai::LevelOpponent::Instance->Thinking();
}

} // namespace

void RegisterLevelScenarioCommands() {
    host::RegisterScenarioCommand("level", 1, 1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            const std::optional<int> level = ai::ParseLevel(line.args[0]);
            if (!level) return "level takes 1 to 6 or a level's name, not " + line.args[0];
            PlayerSettings::SetLevel(*level);
            return std::nullopt;
        });
    host::RegisterShowTopic(
        "level", [](host::ScenarioContext&) -> std::string { return LevelText(); });
    host::RegisterScenarioCommand("expect-level", 1, -1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            // Number and name must both match: with "3 Standard" in effect, `expect-level 3`
            // fails.
            if (LevelText() != line.rest)
                return "expected the level \"" + line.rest + "\", got \"" + LevelText() + "\"";
            return std::nullopt;
        });
    host::RegisterShowTopic("thinking",
        [](host::ScenarioContext&) -> std::string { return Thinking() ? "yes" : "no"; });
    host::RegisterScenarioCommand("expect-thinking", 1, 1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            if (line.args[0] != "yes" && line.args[0] != "no")
                return std::string("expect-thinking takes yes or no");
            const std::string now = Thinking() ? "yes" : "no";
            if (now != line.args[0]) return "expected thinking " + line.args[0] + ", got " + now;
            return std::nullopt;
        });
    // Frames until the computer has answered (white to move, or no search running on black's
    // turn), for at most the given seconds of real time.
    host::RegisterScenarioCommand("wait-computer", 0, 1,
        [](host::ScenarioContext& context,
            const host::ScenarioLine& line) -> std::optional<std::string> {
            double seconds = 30.0;
            if (!line.args.empty()) {
                try {
                    seconds = std::stod(line.args[0]);
                } catch (const std::exception&) {
                    return std::string("wait-computer takes a number of seconds");
                }
            }
            // The cast is needed because a duration in double seconds doesn't convert implicitly
            // to the clock's own ticks.
            const auto deadline = std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(seconds));
            do {
                // The frame runs before the test, so even a limit of 0 seconds steps once. The
                // short sleep leaves processor time to the search.
                context.target.Step();
                if (!Thinking()) return std::nullopt;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } while (std::chrono::steady_clock::now() < deadline);
            return "the computer was still thinking after " + std::to_string(seconds) + " s";
        });
}

} // namespace ui
