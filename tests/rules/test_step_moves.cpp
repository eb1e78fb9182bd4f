// Knight, King and Pawn: fixed steps, the pawn's special moves, and the en passant capture
// judged with the captured pawn lifted off the board.
#include "tests/rules/FenFixture.h"

using rules::Chessman;
using rules::Position;

namespace {

using namespace testing_rules;

// Each row gives a FEN, a square and the squares its piece may go to, in alphabetical order with
// single spaces, or an empty string for none. The row's first field becomes the test's name, so it
// must be unique within its suite.
class StepTargets : public ::testing::TestWithParam<TargetCase> { };

TEST_P(StepTargets, MarkExactlyTheLegalSquares) {
    const TargetCase& c = GetParam();
    const std::unique_ptr<Position> position = LoadFen(c.fen);
    EXPECT_EQ(TargetsOf(*position, c.square), c.targets);
}

// White is to move here, yet the rows for b8 and d7 expect Black's moves, so a piece's targets
// must not depend on whose turn it is.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

INSTANTIATE_TEST_SUITE_P(Start, StepTargets,
    ::testing::Values(TargetCase { "KnightOnG1", START, "g1", "f3 h3" },
        TargetCase { "KnightOnB8", START, "b8", "a6 c6" },
        TargetCase { "WhitePawnD2", START, "d2", "d3 d4" },
        TargetCase { "BlackPawnD7", START, "d7", "d5 d6" },
        TargetCase { "WhiteKing", START, "e1", "" }, TargetCase { "BlackKing", START, "e8", "" }),
    [](const auto& info) { return info.param.name; });

// In the capture row the e4 pawn faces black pawns on d5 and e5: e5 blocks the step and f5 is
// empty, so only d5 is left. The en passant rows rely on the FEN's fourth field; with "-" there,
// the same pieces lose d6 and keep e6.
INSTANTIATE_TEST_SUITE_P(Pawn, StepTargets,
    ::testing::Values(TargetCase { "OwnPieceAheadBlocksBothSteps",
                          "4k3/8/8/8/8/3N4/3P4/4K3 w - - 0 1", "d2", "" },
        TargetCase { "EnemyAheadBlocksBothSteps", "4k3/8/8/8/8/3n4/3P4/4K3 w - - 0 1", "d2", "" },
        TargetCase {
            "SecondSquareTakenLeavesOneStep", "4k3/8/8/8/3n4/8/3P4/4K3 w - - 0 1", "d2", "d3" },
        TargetCase { "CapturesOnlyDiagonallyOntoEnemies", "4k3/8/8/2Ppp3/4P3/8/8/4K3 w - - 0 1",
            "e4", "d5" },
        TargetCase { "DoubleStepOnlyFromStartRow", "4k3/8/8/8/8/3P4/8/4K3 w - - 0 1", "d3", "d4" },
        TargetCase {
            "AFilePawnHasOneDiagonal", "4k3/8/8/8/8/1p6/P7/4K3 w - - 0 1", "a2", "a3 a4 b3" },
        TargetCase {
            "HFilePawnHasOneDiagonal", "4k3/8/8/8/8/6p1/7P/4K3 w - - 0 1", "h2", "g3 h3 h4" },
        TargetCase { "WhiteTakesEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6 e6" },
        TargetCase { "BlackTakesEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3 e3" },
        TargetCase {
            "NoEnPassantWithoutTheSquare", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5", "e6" },
        // Taking en passant would empty the fifth rank between the king and the rook.
        TargetCase { "WhiteEnPassantThatExposesTheKingIsRefused",
            "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5", "b6" },
        TargetCase { "BlackEnPassantThatExposesTheKingIsRefused",
            "8/8/8/8/kPp4R/8/8/4K3 b - b3 0 1", "c4", "c3" },
        // The pawn that has just stepped two squares gives check; taking it ends the check.
        TargetCase {
            "WhiteEnPassantOfTheCheckingPawn", "4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1", "e5", "d6" },
        TargetCase {
            "BlackEnPassantOfTheCheckingPawn", "8/8/8/3k4/4Pp2/8/8/4K3 b - e3 0 1", "f4", "e3" }),
    [](const auto& info) { return info.param.name; });

// A knight on d3 reaches eight squares; its own king on e1 and pawn on e5 take away two, while the
// black pawn on c5 stays as a capture, which leaves six.
INSTANTIATE_TEST_SUITE_P(KnightAndKing, StepTargets,
    ::testing::Values(
        TargetCase { "KnightInTheCorner", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1", "b3 c2" },
        TargetCase { "KnightSkipsOwnTakesEnemy", "4k3/8/8/2p1P3/8/3N4/8/4K3 w - - 0 1", "d3",
            "b2 b4 c1 c5 f2 f4" },
        TargetCase { "KingNeverNextToTheEnemyKing", "8/8/4k3/8/4K3/8/8/8 w - - 0 1", "e4",
            "d3 d4 e3 f3 f4" },
        // The king's own square is empty during the test, so the rook's ray reaches d1 and f1.
        TargetCase { "KingCannotRetreatAlongTheCheckingRay", "7k/8/8/8/8/8/8/r3K3 w - - 0 1", "e1",
            "d2 e2 f2" },
        TargetCase {
            "KingMayTakeAnUnprotectedChecker", "7k/8/8/8/8/8/4q3/4K3 w - - 0 1", "e1", "e2" }),
    [](const auto& info) { return info.param.name; });

// No row lies ahead of these pawns, so both the step and the diagonals would leave the board, at
// the top for White and at the bottom for Black.
TEST(PawnMoves, APawnOnItsLastRowHasNoMoves) {
    const std::unique_ptr<Position> position = FromPieces("Ke1 ke8 Pa8 ph1");
    EXPECT_FALSE(PieceOn(*position, "a8")->PossibleMoves().Any());
    EXPECT_FALSE(PieceOn(*position, "h1")->PossibleMoves().Any());
}

TEST(PawnMoves, EnPassantTestPutsTheCapturedPawnBack) {
    const std::unique_ptr<Position> position = LoadFen("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1");
    const std::string before = position->Fen();
    // A new pawn put on c5 would give the same FEN, so the pointer is kept to show that the same
    // object is back.
    Chessman* taken = PieceOn(*position, "c5");
    // The result is dropped because only the side effects matter. Taking is refused in this
    // position, so the pawn must come back on that path too.
    PieceOn(*position, "b5")->PossibleMoves();
    EXPECT_EQ(position->Fen(), before);
    EXPECT_EQ(PieceOn(*position, "c5"), taken);
}

} // namespace
