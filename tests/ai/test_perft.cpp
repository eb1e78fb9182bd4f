// Perft: leaf counts of known positions, with pawns always promoting to a queen.
//
// Rows without a promotion inside their depth carry the published counts (the chessprogramming
// wiki's "Perft Results" positions and well-known en passant, castling and stalemate traps).
// Rows marked "queen only" were derived with stockfish 15.1: its `go perft N` divide output was
// walked move by move, every child whose UCI move ends in n, b or r (an under-promotion) was
// dropped, and subtrees in which no pawn could reach its last rank were taken at stockfish's
// count; the full stockfish count is given alongside.
#include "tests/rules/FenFixture.h"

#include "ai/FastBoard.h"
#include "ai/Perft.h"

using ai::Perft;
using ai::PerftDivide;
using ai::PerftDivision;
using ai::PerftResult;
using rules::BoardGrid;
using rules::Position;

namespace {

using namespace testing_rules;

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t nodes;
};

void PrintTo(const PerftCase& c, std::ostream* os) {
    *os << c.name << " depth " << c.depth;
}

class Perft : public ::testing::TestWithParam<PerftCase> { };

TEST_P(Perft, CountsEveryLegalLine) {
    const PerftCase& c = GetParam();
    const std::unique_ptr<Position> position = LoadFen(c.fen);
    const std::string before = position->Fen();
    const std::shared_ptr<BoardGrid> grid = position->Chessmans;

    const PerftResult result = PerftDivide(*position, position->whiteToMove, c.depth);
    EXPECT_EQ(result.total, c.nodes);

    uint64_t sum = 0;
    for (const PerftDivision& division : result.divisions) sum += division.nodes;
    EXPECT_EQ(sum, result.total);
    EXPECT_EQ(position->Fen(), before);
    EXPECT_EQ(position->Chessmans, grid);
}

// The stronger levels' board counts the same lines with its own generator and make/unmake, and
// every position it passes through reads back from its FEN to the same key and sums.
uint64_t FastPerft(ai::fast::FastBoard& board, int depth, bool check) {
    if (depth == 0) return 1;
    ai::fast::MoveList list;
    board.Generate(list);
    uint64_t nodes = 0;
    ai::fast::Undo undo;
    for (const ai::fast::Move m : list) {
        if (!board.Make(m, undo)) continue;
        if (check && !board.Consistent()) {
            ADD_FAILURE() << "inconsistent after " << ai::fast::FastBoard::UciText(m) << " in "
                          << board.Fen();
            check = false;
        }
        nodes += FastPerft(board, depth - 1, check && depth > 2);
        board.Unmake(m, undo);
    }
    return nodes;
}

TEST_P(Perft, FastBoardCountsTheSame) {
    const PerftCase& c = GetParam();
    ai::fast::FastBoard board;
    ASSERT_TRUE(board.SetFen(c.fen));
    const std::string before = board.Fen();
    const uint64_t key = board.Key();
    EXPECT_EQ(FastPerft(board, c.depth, true), c.nodes);
    EXPECT_EQ(board.Fen(), before);
    EXPECT_EQ(board.Key(), key);
}

INSTANTIATE_TEST_SUITE_P(Ai, Perft,
    ::testing::Values(PerftCase { "Start",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281 },
        PerftCase { "Kiwipete",
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862 },
        PerftCase { "Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624 },
        // Queen only; stockfish 9467.
        PerftCase { "Position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
            3, 8087 },
        // The same position with colours swapped; queen only, stockfish 9467.
        PerftCase { "Position4Mirrored",
            "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 8087 },
        // Queen only; stockfish 62379.
        PerftCase {
            "Position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 54007 },
        PerftCase { "Position6",
            "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890 },
        PerftCase { "IllegalEnPassantAlongARow", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138 },
        PerftCase {
            "IllegalEnPassantAlongADiagonal", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 4, 10276 },
        PerftCase { "EnPassantPinnedOnTheRow", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 4, 20471 },
        PerftCase { "EnPassantGivesCheck", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13931 },
        PerftCase { "ShortCastlingGivesCheck", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6399 },
        PerftCase { "LongCastlingGivesCheck", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 4, 7418 },
        PerftCase { "CastlingRights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826 },
        PerftCase { "CastlingPrevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509 },
        // Queen only; stockfish 19174.
        PerftCase { "PromoteOutOfCheck", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 9674 },
        // Queen only; stockfish 31961.
        PerftCase { "DiscoveredCheck", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 30674 },
        // Queen only; stockfish 38983.
        PerftCase { "PromoteToGiveCheck", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 5, 18382 },
        // Queen only; stockfish 2217.
        PerftCase { "SelfStalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 1924 },
        // Queen only; stockfish 43261.
        PerftCase { "StalemateAndCheckmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6, 18519 },
        PerftCase { "DoubleCheck", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527 }),
    [](const auto& info) { return info.param.name; });

TEST(PerftDivide, DepthOneListsEachLegalMoveOnce) {
    const std::unique_ptr<Position> position
        = LoadFen("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8");
    const PerftResult result = PerftDivide(*position, true, 1);
    ASSERT_EQ(result.divisions.size(), 41u);
    int promotions = 0;
    int castlings = 0;
    for (const PerftDivision& division : result.divisions) {
        EXPECT_EQ(division.nodes, 1u) << division.move;
        promotions += division.move.size() == 5;
        castlings += division.move == "e1g1";
    }
    EXPECT_EQ(promotions, 1); // d7xc8=Q only: under-promotions do not exist here
    EXPECT_EQ(castlings, 1);
}

} // namespace
