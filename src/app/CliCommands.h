#pragma once
// The chess commands of chess3d-cli and the game's scenario commands, gathered in one place so
// the window program can register the same scenario commands.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Runs `moves`, `perft` or `ai`; nothing when the command is not one of them.
std::optional<int> RunChessCommand(const std::string& command, const std::vector<std::string>& args,
    std::ostream& out, std::ostream& err);

// Adds the game's commands (fen, show fen, show tiles, ...) to the scenario language.
void RegisterGameScenarioCommands();

} // namespace app
