#pragma once
// The order in which an attack test looks outward from a square: eight directions, each first
// its neighbour square (an enemy king, or an enemy pawn where pawns attack from there), then the
// ray for the direction's sliders; then the eight knight squares. FirstAttacker walks it once
// for both users: Chessman::InDanger answers whether a piece is attacked, the end-of-game display
// marks the attacker it finds.
#include <cstdint>
#include <optional>

#include "rules/BoardGrid.h"
#include "rules/Chessman.h"

namespace rules {

// Which colour of attacked piece a direction's neighbour may hold an attacking enemy pawn for:
// black pawns attack toward row 7, so a white piece on (x, y) from (x ± 1, y − 1); white pawns
// attack toward row 0, so a black piece from (x ± 1, y + 1).
enum class PawnTarget : uint8_t { None, White, Black };

struct AttackDirection {
    int dx;
    int dy;
    PawnTarget pawnTarget;
    bool diagonal; // bishops and queens attack along it; otherwise rooks and queens
    const char* threatText;

    bool PawnAttacksFromNeighbour(bool targetIsWhite) const {
        return pawnTarget == (targetIsWhite ? PawnTarget::White : PawnTarget::Black);
    }
};

inline constexpr AttackDirection ATTACK_DIRECTIONS[8] = {
    { 0, -1, PawnTarget::None, false, "Threat from Rook/Queen Down" },
    { 1, 0, PawnTarget::None, false, "Threat from Rook/Queen Right" },
    { -1, 0, PawnTarget::None, false, "Threat from Rook/Queen Left" },
    { 0, 1, PawnTarget::None, false, "Threat from Rook/Queen Up" },
    { 1, -1, PawnTarget::White, true, "Threat from Bishup/Queen LR Down" },
    { 1, 1, PawnTarget::Black, true, "Threat from Bishup/Queen LR Up" },
    { -1, -1, PawnTarget::White, true, "Threat from Bishup/Queen RL Down" },
    { -1, 1, PawnTarget::Black, true, "Threat from Bishup/Queen RL Up" },
};

inline constexpr int KNIGHT_STEPS[8][2] = {
    { -1, -2 },
    { 1, -2 },
    { 2, -1 },
    { 2, 1 },
    { -2, -1 },
    { -2, 1 },
    { -1, 2 },
    { 1, 2 },
};

// An attacker the scan found: its square, and the text a slider's find is logged with (none for
// a king or pawn next to the square, and for a knight, whose test logs its own find).
struct Attacker {
    int32_t x;
    int32_t y;
    const char* threatText;
};

// The first enemy of defender's colour, in the order above, that attacks (x, y) on grid; none
// when nothing does. (x, y) itself is never looked at. The knight squares are asked through
// defender.KnightThreat, which reads the installed board and logs "Threat from Knight"; nothing
// else is logged here, so each caller logs threatText on its own channel.
inline std::optional<Attacker> FirstAttacker(
    const BoardGrid& grid, int32_t x, int32_t y, Chessman& defender) {
    const bool white = defender.isWhite;
    for (const AttackDirection& dir : ATTACK_DIRECTIONS) {
        const int32_t nx = x + dir.dx;
        const int32_t ny = y + dir.dy;
        if (!BoardGrid::OnBoard(nx, ny)) continue;

        if (const Chessman* near = grid.At(nx, ny); near && near->isWhite != white) {
            if ((dir.PawnAttacksFromNeighbour(white) && near->kind == PieceKind::Pawn)
                || near->kind == PieceKind::King)
                return Attacker { nx, ny, nullptr };
        }

        const PieceKind slider = dir.diagonal ? PieceKind::Bishup : PieceKind::Rook;
        for (int32_t sx = nx, sy = ny; BoardGrid::OnBoard(sx, sy); sx += dir.dx, sy += dir.dy) {
            const Chessman* piece = grid.At(sx, sy);
            if (!piece) continue;
            if (piece->isWhite != white
                && (piece->kind == slider || piece->kind == PieceKind::Queen))
                return Attacker { sx, sy, dir.threatText };
            break;
        }
    }
    for (const auto& step : KNIGHT_STEPS) {
        if (defender.KnightThreat(x + step[0], y + step[1]))
            return Attacker { x + step[0], y + step[1], nullptr };
    }
    return std::nullopt;
}

} // namespace rules
