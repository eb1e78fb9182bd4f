#pragma once
// The exact fast path of the rules: the answers of the attack scans (InDanger, KingInDanger) and
// whole move grids computed from the installed grid's occupancy sets instead of walking the
// squares one by one. Every answer is the one the written walk gives. The written scan still
// runs wherever it would find an attack while the rules log is on, so each of its log lines
// comes out as before: a scan logs only when it finds an attacker, and the fast path skips a
// scan only when it has proved that nothing attacks.
//
// The setting search_fast (on by default; 0, false, off or no turns it off) switches this path,
// and the capture ordering of the computer's search, so the plain path stays for comparison.
#include <optional>

#include "rules/BoardState.h"
#include "rules/Chessman.h"
#include "rules/MoveGrid.h"

namespace rules {

namespace detail {
inline int g_searchFast = -1; // -1 until the setting has been read
bool ReadSearchFastSetting();
} // namespace detail

inline bool SearchFast() {
    if (detail::g_searchFast < 0) detail::g_searchFast = detail::ReadSearchFastSetting() ? 1 : 0;
    return detail::g_searchFast != 0;
}
// Overrides the setting (tests and benchmarks compare both paths).
void SetSearchFast(bool on);

// Whether the rules channel writes the attack scans' finds, so that the scans must run.
bool RulesLogOn();

// The answer of piece.InDanger() on the installed board.
bool SquareAttacked(const BoardState& board, const Chessman& piece);

// The answer of mover.KingInDanger(x, y) on the installed board: moving mover to (x, y), with
// whatever stood there hidden under it and a pawn taken en passant lifted off, leaves the king
// of mover's colour attacked. False when that side has no king.
bool MoveExposesKing(const BoardState& board, const Chessman& mover, int x, int y);

// Sets moves to the grid piece.PossibleMoves() returns, for a king without its castling moves,
// and returns true. Returns false, moves untouched, when the switch is off or when the written
// walk must run because the rules log is on and one of the targets would leave the king
// attacked (the walk then logs its finds in its own order).
bool FastPossibleMoves(const Chessman& piece, MoveGrid& moves);

} // namespace rules
