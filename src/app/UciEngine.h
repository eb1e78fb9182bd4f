#pragma once
// `chess3d-cli uci`: the computer's levels as a UCI engine, so that a chess GUI or a match runner
// can play them. Understood: uci, isready, ucinewgame, position startpos|fen ... [moves ...],
// go [movetime N | depth N | wtime N btime N [winc N binc N movestogo N] | infinite], stop,
// quit, and setoption name Level value 1..6 (also a level's name). The search runs beside the
// reader, so stop and isready are answered while it thinks; other commands wait for its
// bestmove. Standard (level 3) and the two lowest levels finish their fixed search and are not
// stopped early.
#include <iosfwd>

namespace app {

// Reads commands from in until quit or the end of input; returns 0.
int RunUciEngine(std::istream& in, std::ostream& out);

} // namespace app
