#pragma once
// `chess3d-cli ai`: the computer's answer to a position, played on the real board scene.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `ai --fen FEN [--seed N | --no-shuffle] [--stats]`: sets up FEN (black to move) in the board
// scene of the headless host and runs the computer's move once. Prints the log records of that
// move as a scenario does ("info: <text>"), with --stats "nodes: N" (AlphaBeta calls) and
// "ms: T" (the time of the move), and last "<uci> <value>", or "none <value>" when black cannot
// move. Returns 0, or 2 with a message on err for malformed arguments, a bad FEN or white to
// move.
int RunAiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
