// The standard algebraic notation of single moves: each row names a move in UCI notation from a
// position and the notation a chess reader expects for it, check mark included.
#include <gtest/gtest.h>

#include "rules/San.h"
#include "tests/rules/FenFixture.h"

namespace {

using rules::BoardSquare;
using testing_rules::LoadFen;
using testing_rules::Sq;

struct SanCase {
    const char* name;
    const char* fen;
    const char* move; // UCI
    const char* san;
};

void PrintTo(const SanCase& c, std::ostream* os) {
    *os << c.name;
}

class SanOfMove : public ::testing::TestWithParam<SanCase> { };

TEST_P(SanOfMove, NamesTheMoveAndItsMark) {
    const SanCase& c = GetParam();
    auto position = LoadFen(c.fen);
    const std::string uci = c.move;
    const BoardSquare from = Sq(uci.substr(0, 2));
    const BoardSquare to = Sq(uci.substr(2, 2));
    ASSERT_TRUE(position->Chessmans->At(from.x, from.y)->PossibleMoves().At(to.x, to.y))
        << uci << " is not legal in the row's position";
    std::string san = rules::SanWithoutMark(from.x, from.y, to.x, to.y);
    position->Play(from.x, from.y, to.x, to.y);
    san += rules::CheckMark(position->whiteToMove);
    EXPECT_EQ(san, c.san);
}

INSTANTIATE_TEST_SUITE_P(Table, SanOfMove,
    ::testing::Values(
        SanCase {
            "PawnPush", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4" },
        SanCase { "KnightDevelops", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "g1f3", "Nf3" },
        SanCase { "PawnCapture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5" },
        SanCase { "PieceCapture", "4k3/8/8/4p3/8/5N2/8/4K3 w - - 0 1", "f3e5", "Nxe5" },
        SanCase { "KingCapture", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", "Kxd2" },
        // Both knights reach d2 from rank 1: the file tells them apart.
        SanCase { "ByFile", "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2" },
        // Both rooks stand on the a file: the rank tells them apart.
        SanCase { "ByRank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3" },
        SanCase { "ByRankBlack", "r3k3/8/8/r7/8/8/8/4K3 b - - 0 1", "a5a6", "R5a6" },
        // One rival on the same file and one on the same rank: both are needed.
        SanCase { "ByFileAndRank", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2" },
        // A rival on another file and rank: the file is enough.
        SanCase { "DiagonalRivalByFile", "4k3/8/8/8/8/Q7/8/2Q1K3 w - - 0 1", "c1b2", "Qcb2" },
        // The knight on c3 is pinned to its king and cannot go to e4, so it is no rival.
        SanCase { "PinnedRivalIgnored", "4k3/8/8/8/1b6/2N3N1/8/4K3 w - - 0 1", "g3e4", "Ne4" },
        // The rook on a5 cannot pass the knight on a3, so it is no rival.
        SanCase { "BlockedRivalIgnored", "4k3/8/8/R7/8/N7/8/R3K3 w - - 0 1", "a1a2", "Ra2" },
        SanCase { "CaptureByFile", "4k3/8/8/R2p4/8/8/8/3RK3 w - - 0 1", "d1d5", "Rdxd5" },
        SanCase { "EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6" },
        SanCase { "EnPassantBlack", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", "exd3" },
        SanCase { "PromotionWithCheck", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8", "b8=Q+" },
        SanCase { "CapturePromotion", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8", "bxa8=Q+" },
        SanCase { "BlackPromotion", "4k3/8/8/8/8/K7/6p1/8 b - - 0 1", "g2g1", "g1=Q" },
        SanCase { "CastleKingside", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O" },
        SanCase { "CastleQueenside", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O" },
        SanCase { "BlackCastles", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O" },
        SanCase { "CastleWithCheck", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O+" },
        SanCase { "Check", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1h5", "Qh5+" },
        SanCase { "Mate", "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "d8h4",
            "Qh4#" },
        SanCase { "BackRankMate", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#" },
        // No legal move without check ends this game too, but it is no mate.
        SanCase { "StalemateUnmarked", "7k/5K2/8/8/8/8/6Q1/8 w - - 0 1", "g2g6", "Qg6" }),
    [](const auto& info) { return info.param.name; });

// The writer only reads: the position and the log are as they were.
TEST(SanWriter, LeavesPositionAndLogUntouched) {
    testing_rules::RulesLog log;
    auto position = LoadFen("4k3/8/8/8/1b6/2N3N1/8/4K3 w - - 0 1");
    const std::string before = position->Fen();
    const BoardSquare from = Sq("g3");
    const BoardSquare to = Sq("e4");
    EXPECT_EQ(rules::SanWithoutMark(from.x, from.y, to.x, to.y), "Ne4");
    EXPECT_STREQ(rules::CheckMark(true), "");
    EXPECT_EQ(position->Fen(), before);
    EXPECT_TRUE(log.Texts().empty());
}

} // namespace
