#include "app/CliCommands.h"

#if __has_include("app/ChessCommands.h")
#include "app/ChessCommands.h"
#define CHESS3D_HAVE_CHESS_COMMANDS 1
#endif
#ifdef CHESS3D_HAVE_AI_COMMAND
#include "app/AiCommand.h"
#endif
#include "ads/AdsCommands.h"
#include "analytics/AnalyticsCommands.h"
#include "board/BoardCommands.h"

namespace app {

std::optional<int> RunChessCommand(const std::string& command, const std::vector<std::string>& args,
    std::ostream& out, std::ostream& err) {
#ifdef CHESS3D_HAVE_CHESS_COMMANDS
    if (command == "moves") return RunMovesCommand(args, out, err);
    if (command == "perft") return RunPerftCommand(args, out, err);
    if (command == "san") return RunSanCommand(args, out, err);
#endif
#ifdef CHESS3D_HAVE_AI_COMMAND
    if (command == "ai") return RunAiCommand(args, out, err);
#endif
#if !defined(CHESS3D_HAVE_CHESS_COMMANDS) && !defined(CHESS3D_HAVE_AI_COMMAND)
    (void)args, (void)out, (void)err, (void)command;
#endif
    return std::nullopt;
}

void RegisterGameScenarioCommands() {
    board::RegisterScenarioCommands();
    analytics::RegisterScenarioCommands();
    ads::RegisterScenarioCommands();
}

} // namespace app
