#pragma once
// The chess questions chess3d-cli answers about a position given as FEN.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `moves --fen FEN`: the legal moves of the side to move, one per line in UCI notation
// ("e2e4", "e1g1" for castling, "e7e8q" for a promotion), sorted by their text. Returns 0, or 2
// with a message on err when the FEN or the arguments are malformed.
int RunMovesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `perft --fen FEN --depth N`: one "move: count" line per root move, sorted by move, then the
// total alone on the last line. Returns 0, or 2 with a message on err.
int RunPerftCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `san --fen FEN UCI...`: plays the moves in turn from the position and prints the standard
// algebraic notation of each, one per line. A promotion may be written with or without its "q".
// Returns 0, or 2 with the move's number and the reason on err when a move is malformed or
// illegal (the moves before it are printed), or when the FEN or the arguments are malformed.
int RunSanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `pgn --file F`: reads one game in PGN from the file, replays its moves and prints the FEN of the
// final position. Returns 0, or 2 with "F:LINE: reason" on err when the text is malformed or a
// move is illegal, and with a message when the file cannot be read or the arguments are wrong.
int RunPgnCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
