#pragma once
// Sets of squares as 64-bit words, bit x * 8 + y for square (x, y) as in MoveGrid, and the
// tables the exact fast legality test (Legality.h) answers attack questions with: the knight,
// king and pawn neighbourhoods of each square and the eight rays from it.
#include <array>
#include <bit>
#include <cstdint>

#include "rules/Chessman.h"

namespace rules::bits {

using Bitboard = uint64_t;

constexpr int Square(int x, int y) {
    return x * 8 + y;
}
constexpr Bitboard Bit(int square) {
    return Bitboard { 1 } << square;
}

// The eight directions in the attack scan's order (AttackScan.h): four along rows and columns,
// then four diagonals.
struct Direction {
    int dx;
    int dy;
};
inline constexpr Direction DIRECTIONS[8] = {
    { 0, -1 },
    { 1, 0 },
    { -1, 0 },
    { 0, 1 },
    { 1, -1 },
    { 1, 1 },
    { -1, -1 },
    { -1, 1 },
};
inline constexpr int FIRST_DIAGONAL = 4;

namespace detail {

constexpr bool OnBoard(int x, int y) {
    return x >= 0 && x <= 7 && y >= 0 && y <= 7;
}

template <size_t N> constexpr std::array<Bitboard, 64> Steps(const int (&steps)[N][2]) {
    std::array<Bitboard, 64> table {};
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            for (const auto& step : steps) {
                if (OnBoard(x + step[0], y + step[1]))
                    table[Square(x, y)] |= Bit(Square(x + step[0], y + step[1]));
            }
        }
    }
    return table;
}

constexpr int KNIGHT_STEPS[8][2]
    = { { -1, -2 }, { 1, -2 }, { 2, -1 }, { 2, 1 }, { -2, -1 }, { -2, 1 }, { -1, 2 }, { 1, 2 } };
constexpr int KING_STEPS[8][2]
    = { { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 }, { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
// Where an enemy pawn stands when it attacks a white piece (black pawns attack toward row 7)
// and a black piece (white pawns attack toward row 0).
constexpr int BLACK_PAWN_ATTACKERS_OF_WHITE[2][2] = { { -1, -1 }, { 1, -1 } };
constexpr int WHITE_PAWN_ATTACKERS_OF_BLACK[2][2] = { { -1, 1 }, { 1, 1 } };

constexpr std::array<std::array<Bitboard, 64>, 8> Rays() {
    std::array<std::array<Bitboard, 64>, 8> table {};
    for (int d = 0; d < 8; ++d) {
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                for (int sx = x + DIRECTIONS[d].dx, sy = y + DIRECTIONS[d].dy; OnBoard(sx, sy);
                     sx += DIRECTIONS[d].dx, sy += DIRECTIONS[d].dy) {
                    table[d][Square(x, y)] |= Bit(Square(sx, sy));
                }
            }
        }
    }
    return table;
}

} // namespace detail

inline constexpr std::array<Bitboard, 64> KNIGHT = detail::Steps(detail::KNIGHT_STEPS);
inline constexpr std::array<Bitboard, 64> KING = detail::Steps(detail::KING_STEPS);
// PAWN_ATTACKERS[1][s]: the squares from which a black pawn attacks a white piece on s;
// PAWN_ATTACKERS[0][s]: those from which a white pawn attacks a black piece on s.
inline constexpr std::array<std::array<Bitboard, 64>, 2> PAWN_ATTACKERS = {
    detail::Steps(detail::WHITE_PAWN_ATTACKERS_OF_BLACK),
    detail::Steps(detail::BLACK_PAWN_ATTACKERS_OF_WHITE),
};
// RAYS[d][s]: the squares from s outward in DIRECTIONS[d] up to the board's edge, s excluded.
inline constexpr std::array<std::array<Bitboard, 64>, 8> RAYS = detail::Rays();

// The first square of `blockers` met walking from s in direction d, or -1 when there is none;
// `blockers` must lie on RAYS[d][s]. Squares of a direction with dx > 0, or dx == 0 and dy > 0,
// have ever higher indices, so the nearest is the lowest bit; otherwise the highest.
inline int Nearest(int d, Bitboard blockers) {
    if (!blockers) return -1;
    const Direction dir = DIRECTIONS[d];
    return dir.dx > 0 || (dir.dx == 0 && dir.dy > 0) ? std::countr_zero(blockers)
                                                     : 63 - std::countl_zero(blockers);
}

// The squares a slider on s reaches in direction d over `occupied`: the empty ones and the first
// occupied one.
inline Bitboard Slide(int d, int s, Bitboard occupied) {
    const int stop = Nearest(d, RAYS[d][s] & occupied);
    return stop < 0 ? RAYS[d][s] : RAYS[d][s] & ~RAYS[d][stop];
}

// Which squares hold pieces, by colour and by kind. BoardGrid keeps one up to date with its
// squares.
struct Occupancy {
    Bitboard colour[2] {}; // [0] black, [1] white
    Bitboard kind[6] {}; // by PieceKind

    Bitboard All() const { return colour[0] | colour[1]; }
    void Add(int s, bool white, PieceKind pieceKind) {
        colour[white ? 1 : 0] |= Bit(s);
        kind[static_cast<int>(pieceKind)] |= Bit(s);
    }
    void Clear(int s) {
        const Bitboard keep = ~Bit(s);
        colour[0] &= keep;
        colour[1] &= keep;
        for (Bitboard& k : kind) k &= keep;
    }
    Bitboard Of(PieceKind pieceKind) const { return kind[static_cast<int>(pieceKind)]; }
    bool operator==(const Occupancy&) const = default;
};

// Whether a piece of colour targetIsWhite on square s is attacked by an enemy over `o`: an enemy
// knight a knight's step away, an enemy king or an attacking enemy pawn next to it, or an enemy
// rook or queen along a row or column, bishop or queen along a diagonal, with nothing between.
// The square s itself is never looked at.
inline bool Attacked(const Occupancy& o, int s, bool targetIsWhite) {
    const Bitboard enemy = o.colour[targetIsWhite ? 0 : 1];
    if (KNIGHT[s] & enemy & o.Of(PieceKind::Knight)) return true;
    if (KING[s] & enemy & o.Of(PieceKind::King)) return true;
    if (PAWN_ATTACKERS[targetIsWhite ? 1 : 0][s] & enemy & o.Of(PieceKind::Pawn)) return true;
    const Bitboard occupied = o.All();
    const Bitboard queens = o.Of(PieceKind::Queen);
    const Bitboard lines = enemy & (o.Of(PieceKind::Rook) | queens);
    const Bitboard diagonals = enemy & (o.Of(PieceKind::Bishup) | queens);
    for (int d = 0; d < 8; ++d) {
        const Bitboard sliders = d < FIRST_DIAGONAL ? lines : diagonals;
        const Bitboard ray = RAYS[d][s];
        if (!(ray & sliders)) continue;
        if (sliders & Bit(Nearest(d, ray & occupied))) return true;
    }
    return false;
}

} // namespace rules::bits
