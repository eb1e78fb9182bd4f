// Castling: every condition on the king, the rook reference, the squares between and the
// squares the king passes and lands on.
#include "tests/rules/FenFixture.h"

using rules::MoveGrid;
using rules::PieceKind;
using rules::Position;

namespace {

using namespace testing_rules;

// A change made to the position after it is loaded, for conditions a FEN cannot express.
enum class Tweak { None, KingMoved, H1RookMoved, A1RookMoved, H1RookReplaced };

// One position with an optional change, and whether each castling move must appear in the white
// king's grid.
struct CastlingCase {
    const char* name;
    const char* fen;
    Tweak tweak;
    bool kingSide; // e1g1: king to (1, 7), rook (0, 7) → (2, 7)
    bool queenSide; // e1c1: king to (5, 7), rook (7, 7) → (4, 7)
};

void PrintTo(const CastlingCase& c, std::ostream* os) {
    *os << c.name;
}

class Castling : public ::testing::TestWithParam<CastlingCase> { };

// Castling has no call of its own here: it shows up as an extra target square in the king's move
// grid.
TEST_P(Castling, OfferedExactlyWhenEveryConditionHolds) {
    const CastlingCase& c = GetParam();
    const std::unique_ptr<Position> position = LoadFen(c.fen);
    switch (c.tweak) {
    case Tweak::None:
        break;
    case Tweak::KingMoved:
        // Set after loading, so the FEN still grants both rights and the flag alone has to
        // withdraw them.
        position->WhiteKing->isMoved = true;
        break;
    case Tweak::H1RookMoved:
        // WhiteRook1 is the h1 rook and WhiteRook2 the a1 rook; moving one costs only the castling
        // on its own side.
        position->WhiteRook1->isMoved = true;
        break;
    case Tweak::A1RookMoved:
        position->WhiteRook2->isMoved = true;
        break;
    case Tweak::H1RookReplaced:
        // The referenced rook is gone; an unmoved rook of another origin on its corner does not
        // bring the right back.
        position->Place(PieceKind::Rook, true, 0, 7);
        break;
    }
    const MoveGrid moves = position->WhiteKing->PossibleMoves();
    // g1 is (1, 7) and c1 is (5, 7), each two files from the king on (3, 7). An ordinary king step
    // cannot reach them, so a mark there can only come from castling.
    EXPECT_EQ(moves.At(1, 7), c.kingSide) << Names(moves);
    EXPECT_EQ(moves.At(5, 7), c.queenSide) << Names(moves);
}

// Both rights and nothing in the way; the tweaked rows start from here, so a lost move is due to
// the tweak.
constexpr const char* BOTH = "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1";

// The queen side has one square more to clear than to guard. A knight on b1 blocks it, as the a1
// rook must pass there, but a rook on b8 that merely attacks b1 does not, because the king goes
// only over d1 to c1. In EnemyPieceOnF1 the knight blocks the king side yet attacks none of e1, d1
// and c1, so the queen side stays open.
INSTANTIATE_TEST_SUITE_P(Rules, Castling,
    ::testing::Values(CastlingCase { "BothSidesFree", BOTH, Tweak::None, true, true },
        CastlingCase { "PassedSquareF1Attacked", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", Tweak::None,
            false, true },
        CastlingCase { "LandingSquareG1Attacked", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", Tweak::None,
            false, true },
        CastlingCase {
            "EnemyPieceOnF1", "4k3/8/8/8/8/8/8/R3Kn1R w KQ - 0 1", Tweak::None, false, true },
        CastlingCase {
            "OwnPieceOnG1", "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", Tweak::None, false, true },
        CastlingCase {
            "KingInCheck", "4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", Tweak::None, false, false },
        CastlingCase { "KingHasMoved", BOTH, Tweak::KingMoved, false, false },
        CastlingCase { "H1RookHasMoved", BOTH, Tweak::H1RookMoved, false, true },
        CastlingCase { "A1RookHasMoved", BOTH, Tweak::A1RookMoved, true, false },
        CastlingCase { "H1RookCaptured", BOTH, Tweak::H1RookReplaced, false, true },
        CastlingCase {
            "OnlyQueenSideRight", "4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", Tweak::None, false, true },
        CastlingCase { "PieceOnB1", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", Tweak::None, true, false },
        CastlingCase {
            "B1MerelyAttacked", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Tweak::None, true, true },
        CastlingCase { "PassedSquareD1Attacked", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Tweak::None,
            true, false },
        CastlingCase { "LandingSquareC1Attacked", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Tweak::None,
            true, false },
        CastlingCase {
            "PieceOnC1", "4k3/8/8/8/8/8/8/R1B1K2R w KQ - 0 1", Tweak::None, true, false }),
    [](const auto& info) { return info.param.name; });

// Five of these squares are ordinary king steps; c8 and g8 are the castling moves. The whole
// sorted list is compared, so a surplus target fails as well.
TEST(CastlingBlack, KingGetsG8AndC8) {
    const std::unique_ptr<Position> position = LoadFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    EXPECT_EQ(TargetsOf(*position, "e8"), "c8 d7 d8 e7 f7 f8 g8");
}

TEST(CastlingBlack, TestLeavesTheBoardAsItWas) {
    const std::unique_ptr<Position> position = LoadFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    const std::string before = position->Fen();
    // The result is dropped on purpose: only what the call does to the board matters here.
    position->BlackKing->PossibleMoves();
    EXPECT_EQ(position->Fen(), before);
    // e8 is (3, 0). The king's own coordinates are checked apart from the FEN, since they are
    // stored in the piece.
    EXPECT_EQ(position->BlackKing->currentX, 3);
    EXPECT_EQ(position->BlackKing->currentY, 0);
}

} // namespace
