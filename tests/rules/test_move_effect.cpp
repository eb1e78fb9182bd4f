// What a move does besides carrying its piece, as both the live board and the search apply it:
// one row per kind of effect, in standard notation, for both colours.
#include "rules/MoveEffect.h"

#include "tests/rules/FenFixture.h"

using rules::BoardSquare;
using rules::MoveEffect;
using rules::Position;

namespace {

using namespace testing_rules;

struct EffectCase {
    const char* name;
    const char* fen;
    const char* from;
    const char* to;
    const char* victim; // the pawn taken en passant, "" for none
    bool promotion;
    const char* newEnPassant; // "" for none
    const char* rookFrom; // "" when the move does not castle
    const char* rookTo;
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

std::string NameOrNone(bool present, MoveEffect::Square square) {
    return present ? rules::SquareName(square.x, square.y) : "";
}

class MoveEffects : public ::testing::TestWithParam<EffectCase> { };

TEST_P(MoveEffects, NameVictimPromotionEnPassantPairAndRook) {
    const EffectCase& c = GetParam();
    const std::unique_ptr<Position> position = LoadFen(c.fen);
    const BoardSquare to = Sq(c.to);
    const MoveEffect effect
        = MoveEffect::Of(*PieceOn(*position, c.from), to.x, to.y, *position->EnPassant);
    using Kind = MoveEffect::Kind;
    EXPECT_EQ(NameOrNone(effect.kind == Kind::EnPassantCapture, effect.victim), c.victim);
    EXPECT_EQ(effect.kind == Kind::Promotion, c.promotion);
    const rules::EnPassantPair pair = effect.NewEnPassant();
    EXPECT_EQ(pair[0] == -1, pair[1] == -1);
    EXPECT_EQ(NameOrNone(pair[0] != -1, { pair[0], pair[1] }), c.newEnPassant);
    EXPECT_EQ(NameOrNone(effect.kind == Kind::Castling, effect.rookFrom), c.rookFrom);
    EXPECT_EQ(NameOrNone(effect.kind == Kind::Castling, effect.rookTo), c.rookTo);
    // The search's record calls the step toward column 0 (toward the h-file) the king side.
    if (effect.kind == Kind::Castling) {
        EXPECT_EQ(effect.towardColumn0, std::string(c.to)[0] == 'g');
    }
}

constexpr const char* CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

INSTANTIATE_TEST_SUITE_P(Rules, MoveEffects,
    ::testing::Values(EffectCase { "QuietMove", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", "e3", "",
                          false, "", "", "" },
        EffectCase { "WhiteDoubleStep", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", "e4", "", false,
            "e3", "", "" },
        EffectCase { "BlackDoubleStep", "4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7", "d5", "", false,
            "d6", "", "" },
        EffectCase { "WhiteTakesEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", "d5",
            false, "", "", "" },
        EffectCase { "BlackTakesEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3", "d4",
            false, "", "", "" },
        // Only a pawn takes en passant; a knight on the square captures nothing extra.
        EffectCase { "KnightOntoTheEnPassantSquare", "4k3/8/8/3pP3/8/4N3/8/4K3 w - d6 0 1", "e3",
            "d5", "", false, "", "", "" },
        EffectCase { "KnightOntoTheEnPassantSquareItself", "4k3/8/8/3pP3/2N5/8/8/4K3 w - d6 0 1",
            "c4", "d6", "", false, "", "", "" },
        EffectCase {
            "WhitePromotes", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", "e8", "", true, "", "", "" },
        EffectCase { "BlackPromotesWithACapture", "4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1", "a2", "b1",
            "", true, "", "", "" },
        EffectCase { "WhiteCastlesShort", CASTLING, "e1", "g1", "", false, "", "h1", "f1" },
        EffectCase { "WhiteCastlesLong", CASTLING, "e1", "c1", "", false, "", "a1", "d1" },
        EffectCase { "KingStepIsNoCastling", CASTLING, "e1", "f1", "", false, "", "", "" },
        EffectCase { "BlackCastlesShort", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "g8", "",
            false, "", "h8", "f8" },
        EffectCase { "BlackCastlesLong", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "c8", "",
            false, "", "a8", "d8" }),
    [](const auto& info) { return info.param.name; });

} // namespace
