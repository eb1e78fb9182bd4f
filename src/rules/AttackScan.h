#pragma once
// The order in which an attack test looks outward from a square: eight directions, each first
// its neighbour square (an enemy king, or an enemy pawn where pawns attack from there), then the
// ray for the direction's sliders; then the eight knight squares. Chessman::InDanger answers
// with it whether a piece is attacked; the end-of-game display marks the attackers it finds.
#include <cstdint>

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
    { -1, -2 }, { 1, -2 }, { 2, -1 }, { 2, 1 }, { -2, -1 }, { -2, 1 }, { -1, 2 }, { 1, 2 },
};

} // namespace rules
