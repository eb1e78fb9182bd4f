// Rook, Bishup and Queen: rays to the board's edge, blocking, pins and check evasion.
#include "tests/rules/FenFixture.h"

#include "rules/Bishup.h"
#include "rules/Queen.h"
#include "rules/Rook.h"

using rules::Chessman;
using rules::MoveGrid;
using rules::PieceKind;
using rules::Position;
using rules::SquareName;

namespace {

using namespace testing_rules;

class SlidingTargets : public ::testing::TestWithParam<TargetCase> { };

TEST_P(SlidingTargets, MarkExactlyTheLegalSquares) {
    const TargetCase& c = GetParam();
    const std::unique_ptr<Position> position = LoadFen(c.fen);
    EXPECT_EQ(TargetsOf(*position, c.square), c.targets);
}

INSTANTIATE_TEST_SUITE_P(Rules, SlidingTargets,
    ::testing::Values(
        // Rook on (0, 4), kings on (7, 7) and (7, 0): the edge squares (0, 0), (0, 7), (7, 4)
        // are all reached.
        TargetCase { "RookReachesEveryEdge", "k7/8/8/8/7R/8/8/K7 w - - 0 1", "h4",
            "a4 b4 c4 d4 e4 f4 g4 h1 h2 h3 h5 h6 h7 h8" },
        TargetCase { "RookStopsBeforeOwnAndOnEnemy", "4k3/8/8/4P3/4R1p1/8/8/K7 w - - 0 1", "e4",
            "a4 b4 c4 d4 e1 e2 e3 f4 g4" },
        TargetCase { "BishupStopsBeforeOwnAndOnEnemy", "4k3/8/1P6/8/3B4/8/1n6/K7 w - - 0 1", "d4",
            "b2 c3 c5 e3 e5 f2 f6 g1 g7 h8" },
        // White Bishup (4, 6) pinned by the black bishop on (6, 4): only along the pin.
        TargetCase {
            "PinnedBishupKeepsThePinLine", "k7/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2", "b4 c3" },
        TargetCase { "PinnedRookMovesOnlyAlongThePin", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2",
            "e3 e4 e5 e6 e7" },
        // In check from the rook on e8: only blocking on the e-file or taking the rook ends it.
        TargetCase { "InCheckRookOnlyBlocks", "4r1k1/6N1/8/8/R7/8/8/4K3 w - - 0 1", "a4", "e4" },
        TargetCase {
            "InCheckKnightBlocksOrCaptures", "4r1k1/6N1/8/8/R7/8/8/4K3 w - - 0 1", "g7", "e6 e8" },
        TargetCase { "QueenCombinesBothRayKinds", "4k3/8/8/8/8/8/1P6/Q3K3 w - - 0 1", "a1",
            "a2 a3 a4 a5 a6 a7 a8 b1 c1 d1" }),
    [](const auto& info) { return info.param.name; });

TEST(SlidingMoves, RefusedSquaresOfAPinnedRayAreStillWalkedAndTested) {
    const std::unique_ptr<Position> position = LoadFen("k7/8/8/8/1b6/8/3B4/4K3 w - - 0 1");
    const RulesLog log;
    PieceOn(*position, "d2")->PossibleMoves();
    // c1, e3, f4, g5 and h6 are each refused after finding the pinning bishop.
    const std::vector<std::string> expected(5, "Threat from Bishup/Queen LR Down");
    EXPECT_EQ(log.Texts(), expected);
}

TEST(SlidingMoves, QueenGetsTheUnionOfRookAndBishupOnTheSameSquare) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "k7/8/8/8/1b6/8/3Q4/4K3 w - - 0 1",
        "4r1k1/8/8/8/8/8/8/Q3K3 w - - 0 1",
    };
    int queens = 0;
    for (const char* fen : fens) {
        const std::unique_ptr<Position> position = LoadFen(fen);
        for (Chessman* piece : position->Pieces()) {
            if (piece->kind != PieceKind::Queen) continue;
            ++queens;
            const int x = piece->currentX;
            const int y = piece->currentY;
            const bool white = piece->isWhite;
            const MoveGrid queen = piece->PossibleMoves();
            const MoveGrid rook = position->Place(PieceKind::Rook, white, x, y)->PossibleMoves();
            const MoveGrid bishup
                = position->Place(PieceKind::Bishup, white, x, y)->PossibleMoves();
            position->Place(PieceKind::Queen, white, x, y);
            EXPECT_EQ(queen.bits, rook.bits | bishup.bits)
                << fen << " queen on " << SquareName(x, y);
        }
    }
    EXPECT_EQ(queens, 8);
}

} // namespace
