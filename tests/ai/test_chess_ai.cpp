// The search driver on free-standing positions: what it chooses and scores, its tie-breaks, the
// moves it falls back on, and that the searched board is handed back untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <set>

#include "ai/ChessAI.h"
#include "ai/Evaluation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "rules/Notation.h"
#include "tests/rules/FenFixture.h"

using ai::ChessAI;
using ai::IsDecided;
using ai::SearchBoard;
using rules::Chessman;
using rules::MakeChessman;
using rules::PieceKind;
using rules::UciMove;

namespace {

using testing_rules::LoadFen;

// The attack tests log every find; thousands of them per search would drown the output.
class QuietRules : public ::testing::Environment {
public:
    void SetUp() override { engine::log::Configure("info,rules=off"); }
};
const auto* const QUIET_RULES = ::testing::AddGlobalTestEnvironment(new QuietRules);

struct Outcome {
    std::string move; // UCI, "none" when nothing is chosen
    int32_t value;
};

std::string Uci(const ChessAI::ChosenMove& m) {
    const bool promotion = m.kind == PieceKind::Pawn && (m.y == 0 || m.y == 7);
    return UciMove(m.fromX, m.fromY, m.x, m.y, promotion);
}

Outcome SearchFen(ChessAI& ai, std::string_view fen) {
    auto position = LoadFen(fen);
    const std::optional<ChessAI::ChosenMove> chosen = ai.Search(*position);
    return { chosen ? Uci(*chosen) : "none", ai.WinningValue() };
}

Outcome SearchFen(std::string_view fen) {
    ChessAI ai;
    ai.shuffle = false;
    return SearchFen(ai, fen);
}

// --- What the search chooses ---

struct ChoiceCase {
    const char* name;
    const char* fen;
    const char* move;
    int32_t value;
};
// Failure output names the case instead of dumping its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class Choice : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(Choice, MoveAndValueInCopyOrder) {
    const ChoiceCase& c = GetParam();
    const Outcome outcome = SearchFen(c.fen);
    EXPECT_EQ(outcome.move, c.move);
    EXPECT_EQ(outcome.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Ai, Choice,
    ::testing::Values(
        // Ra1 leaves white no reply: the largest int, inside the window.
        ChoiceCase { "MateInOne", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", INT_MAX },
        // White has just played e2-e4; only the en passant capture wins material.
        ChoiceCase { "EnPassantWinsAPawn", "k7/8/8/8/3pP3/8/8/7K b - e3 0 1", "d4e3", 10 },
        // Every move keeps the pawn (10): the h-pawn (column 0) comes first in copy order, h6
        // before h5.
        ChoiceCase {
            "TieGoesToTheFirstPieceAndSquare", "k7/7p/8/8/8/8/8/K7 b - - 0 1", "h7h6", 10 },
        ChoiceCase { "TieAmongKingMoves", "7k/8/8/8/8/8/8/K7 b - - 0 1", "h8h7", 0 },
        // A free queen: after the capture black is a knight (30) up.
        ChoiceCase { "TakesTheHangingQueen", "4k3/8/5n2/3Q4/8/8/8/4K3 b - - 0 1", "f6d5", 30 },
        // Every black move allows Qe8#: nothing beats the smallest int, so the first move the
        // root tried is played. The king (first in copy order) has no move; the h-pawn does.
        ChoiceCase { "EveryMoveLosesPlaysTheFirstTried", "7k/p5pp/8/8/2B5/3B4/1B6/K3Q3 b - - 0 1",
            "h7h6", INT_MIN },
        // Black is so far ahead that the root is not searched: the first legal move is played
        // with the root's score.
        ChoiceCase { "DecidedRootPlaysTheFirstLegalMove", "rnbqkbnr/8/8/8/8/8/8/4K3 b kq - 0 1",
            "h8h7", 310 },
        // Stalemated: no move at all.
        ChoiceCase { "NoLegalMove", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "none", INT_MIN }),
    [](const auto& info) { return info.param.name; });

// Shuffled, a unique best move is still found, whatever the seed.
TEST(ChessAIShuffled, FindsTheOnlyMateWithAnySeed) {
    for (uint64_t seed : { 1, 2, 3, 99 }) {
        engine::random::SetSeed(seed);
        ChessAI ai;
        const Outcome outcome = SearchFen(ai, "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
        EXPECT_EQ(outcome.move, "a8a1") << "seed " << seed;
        EXPECT_EQ(outcome.value, INT_MAX) << "seed " << seed;
    }
    engine::random::ClearSeed();
}

// --- Against plain minimax ---

// Minimax without pruning over the same make/unmake and the same rules: the root value and the
// first move reaching it must match what alpha-beta returns and records.
class Minimax {
public:
    explicit Minimax(SearchBoard& board)
        : board_(board) { }

    int32_t Value(int depth, bool isMax) {
        const int32_t score = board_.StaticEvaluationFunction();
        if (depth == 0 || IsDecided(score)) return score;
        const std::vector<Chessman*> pieces = board_.ActiveChessmans;
        int32_t best = isMax ? INT_MIN : INT_MAX;
        for (Chessman* piece : pieces) {
            if (piece->isWhite == isMax) continue;
            for (const auto [x, y] : piece->PossibleMoves()) {
                board_.Move(piece, x, y, depth);
                const int32_t v = Value(depth - 1, !isMax);
                board_.Undo(depth);
                best = isMax ? std::max(best, v) : std::min(best, v);
            }
        }
        return best;
    }

    // The first root move (list order, then column, then row) whose value is the best.
    std::pair<std::string, int32_t> Root() {
        const std::vector<Chessman*> pieces = board_.ActiveChessmans;
        std::string bestMove = "none";
        int32_t best = INT_MIN;
        for (Chessman* piece : pieces) {
            if (piece->isWhite) continue;
            const int fromX = piece->currentX;
            const int fromY = piece->currentY;
            for (const auto [x, y] : piece->PossibleMoves()) {
                board_.Move(piece, x, y, 4);
                const int32_t v = Value(3, false);
                board_.Undo(4);
                if (v > best) {
                    best = v;
                    const bool promotion = piece->kind == PieceKind::Pawn && (y == 0 || y == 7);
                    bestMove = UciMove(fromX, fromY, x, y, promotion);
                }
            }
        }
        return { bestMove, best };
    }

private:
    SearchBoard& board_;
};

class AgreesWithMinimax : public ::testing::TestWithParam<const char*> { };

TEST_P(AgreesWithMinimax, SameMoveAndValue) {
    auto position = LoadFen(GetParam());
    SearchBoard reference;
    reference.CopyFrom(*position);
    std::pair<std::string, int32_t> expected;
    {
        const SearchBoard::Installation installed(reference, *position);
        expected = Minimax(reference).Root();
    }

    const Outcome outcome = SearchFen(GetParam());
    EXPECT_EQ(outcome.move, expected.first);
    EXPECT_EQ(outcome.value, expected.second);
}

INSTANTIATE_TEST_SUITE_P(Ai, AgreesWithMinimax,
    ::testing::Values("4k3/8/5n2/3Q4/8/8/8/4K3 b - - 0 1", // a queen to take
        "4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1", // pawns meeting
        "r3k3/1p6/8/8/8/8/6P1/R3K2R b Qq - 0 1", // castling on both sides
        "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", // en passant
        "4k3/8/8/8/8/8/1p6/4K2N b - - 0 1", // a black promotion
        "r3k3/8/8/8/8/8/8/R3K3 b - - 0 1")); // rooks facing on an open file

// --- The board handed back ---

TEST(ChessAISearch, HandsBackTheSameObjectsAndAnEmptyHistory) {
    auto position = LoadFen("r3k2r/pppq1ppp/2n5/3pP3/8/8/PPP2PPP/R3K2R b KQkq - 0 1");
    const auto grid = position->Chessmans;
    const auto enPassant = position->EnPassant;
    const std::array<Chessman*, 6> refs { position->WhiteKing.get(), position->BlackKing.get(),
        position->WhiteRook1.get(), position->WhiteRook2.get(), position->BlackRook1.get(),
        position->BlackRook2.get() };
    const std::string fen = position->Fen();
    const std::vector<Chessman*> pieces = position->Pieces();

    ChessAI ai;
    ASSERT_TRUE(ai.Search(*position));

    EXPECT_EQ(position->Chessmans, grid);
    EXPECT_EQ(position->EnPassant, enPassant);
    const std::array<Chessman*, 6> after { position->WhiteKing.get(), position->BlackKing.get(),
        position->WhiteRook1.get(), position->WhiteRook2.get(), position->BlackRook1.get(),
        position->BlackRook2.get() };
    EXPECT_EQ(after, refs);
    EXPECT_EQ(position->Pieces(), pieces);
    EXPECT_EQ(position->Fen(), fen);
    EXPECT_TRUE(ai.SearchCopy().History().Empty());
    EXPECT_TRUE(ai.SearchCopy().IsConsistent());
    EXPECT_GT(ai.Nodes(), 1);
}

// One opponent searching position after position reuses its copies; each search must still
// choose as a new opponent does. The sequence changes the number of pieces of each kind, has a
// castling king, a pending en passant capture and a promotion in the search, and a search grid
// still held from an earlier search.
TEST(ChessAISearch, LaterSearchesChooseAsANewOpponent) {
    constexpr const char* SEQUENCE[] = {
        "r3k2r/pppq1ppp/2n5/3pP3/8/8/PPP2PPP/R3K2R b KQkq - 0 1",
        "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1",
        "4k3/8/8/8/8/8/1p6/4K2N b - - 0 1",
        "r3k3/1p6/8/8/8/8/6P1/R3K2R b Qq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
        "4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1",
    };
    ChessAI reused;
    reused.shuffle = false;
    std::shared_ptr<rules::BoardGrid> held;
    for (const char* fen : SEQUENCE) {
        const Outcome fresh = SearchFen(fen);
        const Outcome again = SearchFen(reused, fen);
        EXPECT_EQ(again.move, fresh.move) << fen;
        EXPECT_EQ(again.value, fresh.value) << fen;
        EXPECT_TRUE(reused.SearchCopy().IsConsistent()) << fen;
        if (!held) held = reused.SearchCopy().Chessmans;
    }
    EXPECT_NE(reused.SearchCopy().Chessmans, held); // a held grid is never emptied for reuse
}

// --- Shuffle ---

TEST(ChessAIShuffle, PermutesRepeatablyUnderASeedAndNotWhenOff) {
    std::vector<Chessman*> original;
    std::vector<std::unique_ptr<Chessman>> pieces;
    for (int i = 0; i < 16; ++i) {
        pieces.push_back(MakeChessman(PieceKind::Pawn));
        original.push_back(pieces.back().get());
    }
    ChessAI ai;
    auto shuffled = [&](uint64_t seed) {
        engine::random::SetSeed(seed);
        std::vector<Chessman*> list = original;
        ai.Shuffle(list);
        return list;
    };
    std::set<std::vector<Chessman*>> orders;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const std::vector<Chessman*> list = shuffled(seed);
        EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), original.begin()));
        EXPECT_EQ(shuffled(seed), list) << "seed " << seed;
        orders.insert(list);
    }
    EXPECT_GT(orders.size(), 4U);

    ai.shuffle = false;
    EXPECT_EQ(shuffled(1), original);
    engine::random::ClearSeed();

    std::vector<Chessman*> one { original[0] };
    ai.shuffle = true;
    ai.Shuffle(one);
    EXPECT_EQ(one, std::vector<Chessman*> { original[0] });
}

// --- Log line and response time ---

TEST(ChessAIReport, LogLineAndAverage) {
    EXPECT_EQ(ChessAI::MoveLogLine("Knight", 5, 2, 10), "Knight to (5, 2) 10\n");
    EXPECT_EQ(ChessAI::MoveLogLine("Bishup", 0, 7, INT_MIN), "Bishup to (0, 7) -2147483648\n");

    ChessAI ai;
    ai.RecordResponseTime(1200);
    EXPECT_EQ(ai.averageResponseTime, 1200);
    ai.RecordResponseTime(801);
    EXPECT_EQ(ai.averageResponseTime, 1000);
    ai.RecordResponseTime(0);
    EXPECT_EQ(ai.averageResponseTime, 667);
}

} // namespace
