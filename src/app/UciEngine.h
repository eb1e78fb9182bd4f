#pragma once
// `chess3d-cli uci`: the computer's levels as a UCI engine, so that a chess GUI or a match runner
// can play them. Understood: uci, isready, ucinewgame, position startpos|fen ... [moves ...],
// go [movetime N | depth N | wtime N btime N [winc N binc N movestogo N] | infinite], stop,
// quit, and setoption name Level value 1..6 (also a level's name). The search runs beside the
// reader, so stop and isready are answered while it thinks; other commands wait for its
// bestmove (an endless search is stopped by them). An endless search (go infinite) says its
// bestmove only once stopped, at every level.
//
// movetime and stop at the fixed-depth levels: the two lowest look one move ahead and answer in
// a few milliseconds; they stop scoring moves at stop or at the end of movetime and choose among
// those scored. Standard (level 3) is the game's own four-ply search, which has no clock or stop
// of its own: it answers once its four plies are done (also a few milliseconds), however long
// movetime is, and depth does not change it.
#include <iosfwd>

namespace app {

// Reads commands from in until quit or the end of input; returns 0.
int RunUciEngine(std::istream& in, std::ostream& out);

} // namespace app
