/*
 * Maps a command word to the function that answers it and hands back that function's exit code,
 * and gathers the scenario registrations of the board, analytics, ads and ui parts behind one
 * call.
 */
#include "app/CliCommands.h"

#include "ads/AdsCommands.h"
#include "analytics/AnalyticsCommands.h"
#include "app/AiCommand.h"
#include "app/ChessCommands.h"
#include "board/BoardCommands.h"
#include "ui/LevelCommands.h"
#include "ui/UiCommands.h"

namespace app {

std::optional<int> RunChessCommand(const std::string& command, const std::vector<std::string>& args,
    std::ostream& out, std::ostream& err) {
    if (command == "moves") return RunMovesCommand(args, out, err);
    if (command == "perft") return RunPerftCommand(args, out, err);
    if (command == "san") return RunSanCommand(args, out, err);
    if (command == "pgn") return RunPgnCommand(args, out, err);
    if (command == "ai") return RunAiCommand(args, out, err);
    // An empty result means the word is unknown here, which differs from an exit code of 0, so the
    // caller can go on to try its other commands.
    return std::nullopt;
}

void RegisterGameScenarioCommands() {
    board::RegisterScenarioCommands();
    analytics::RegisterScenarioCommands();
    ads::RegisterScenarioCommands();
    ui::RegisterLevelScenarioCommands();
    ui::RegisterScenarioCommands();
}

} // namespace app
