#pragma once
// The facts of each kind of piece, written once: the class name the logs use, the material value
// (each piece's `value` and the computer's evaluation read it here) and the kind's place among
// the board scene's twelve piece templates. Every other list of kinds derives from this table.
#include <array>
#include <cstddef>
#include <cstdint>

namespace rules {

// The exact class of a piece; every rule that asks "is it a Rook" reads this, never `value`.
enum class PieceKind : uint8_t { King, Queen, Rook, Bishup, Knight, Pawn };

struct PieceFacts {
    PieceKind kind;
    const char* className;
    int32_t value;
    // The board scene's templates run rook, knight, bishop, king, queen, pawn: white's at this
    // index, black's six further on.
    int32_t templateSlot;
};

// One row per kind, in the order of PieceKind.
inline constexpr std::array<PieceFacts, 6> PIECE_TABLE = { {
    { PieceKind::King, "King", 900, 3 },
    { PieceKind::Queen, "Queen", 90, 4 },
    { PieceKind::Rook, "Rook", 50, 0 },
    { PieceKind::Bishup, "Bishup", 30, 2 },
    { PieceKind::Knight, "Knight", 30, 1 },
    { PieceKind::Pawn, "Pawn", 10, 5 },
} };

// The starting position's back rank of either colour, column 0 to 7: kings on column 3, queens
// on column 4.
inline constexpr std::array<PieceKind, 8> BACK_RANK
    = { PieceKind::Rook, PieceKind::Knight, PieceKind::Bishup, PieceKind::King, PieceKind::Queen,
          PieceKind::Bishup, PieceKind::Knight, PieceKind::Rook };

inline constexpr int32_t TEMPLATES_PER_COLOUR = static_cast<int32_t>(PIECE_TABLE.size());

constexpr const PieceFacts& FactsOf(PieceKind kind) {
    return PIECE_TABLE[static_cast<size_t>(kind)];
}

// The material value a piece of this kind carries (King 900 … Pawn 10).
constexpr int32_t PieceValue(PieceKind kind) {
    return FactsOf(kind).value;
}

// "King", "Queen", "Rook", "Bishup", "Knight" or "Pawn".
constexpr const char* ClassName(PieceKind kind) {
    return FactsOf(kind).className;
}

// The index in the board scene's template list of a piece of this kind and colour: white 0..5,
// black 6..11.
constexpr int32_t TemplateIndex(PieceKind kind, bool white) {
    return FactsOf(kind).templateSlot + (white ? 0 : TEMPLATES_PER_COLOUR);
}

// The kind of the templates in slot 0..5 (of either colour).
constexpr PieceKind KindInTemplateSlot(int32_t slot) {
    for (const PieceFacts& facts : PIECE_TABLE)
        if (facts.templateSlot == slot) return facts.kind;
    return PieceKind::Pawn;
}

namespace piece_table_checks {
constexpr bool RowsFollowTheKinds() {
    for (size_t i = 0; i < PIECE_TABLE.size(); ++i)
        if (static_cast<size_t>(PIECE_TABLE[i].kind) != i) return false;
    return true;
}
constexpr bool SlotsAreAPermutation() {
    for (int32_t slot = 0; slot < TEMPLATES_PER_COLOUR; ++slot)
        if (FactsOf(KindInTemplateSlot(slot)).templateSlot != slot) return false;
    return true;
}
static_assert(RowsFollowTheKinds(), "PIECE_TABLE rows must be in PieceKind order");
static_assert(SlotsAreAPermutation(), "each template slot 0..5 belongs to exactly one kind");
} // namespace piece_table_checks

} // namespace rules
