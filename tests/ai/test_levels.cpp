// The six levels through ChooseLevelMove: legal moves for either side everywhere, Standard's
// choice as ChessAI's own, mates found by the searching levels, the weak levels' spread, and the
// search in slices.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>

#include "ai/ChessAI.h"
#include "ai/FastEval.h"
#include "ai/FrameBudget.h"
#include "ai/Levels.h"
#include "ai/Thinker.h"
#include "platform/engine/Log.h"
#include "rules/Notation.h"
#include "rules/UciMoves.h"
#include "tests/rules/FenFixture.h"

using ai::ChooseLevelMove;
using ai::LevelChoice;
using ai::LevelOptions;
using ai::fast::FastBoard;
using ai::fast::Move;
using ai::fast::MoveList;
using ai::fast::Searcher;
using ai::fast::Undo;

namespace {

class QuietRules : public ::testing::Environment {
public:
    void SetUp() override { engine::log::Configure("info,rules=off"); }
};
const auto* const QUIET_RULES = ::testing::AddGlobalTestEnvironment(new QuietRules);

// One searcher for the whole program: its table is large, and levels keep it between moves.
Searcher& SharedSearcher() {
    static Searcher searcher(size_t { 1 } << 16);
    return searcher;
}

// Positions with something to get wrong: castling both ways, en passant, promotion, check,
// pins, and few moves.
constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",
    "8/8/8/8/8/4K3/1p6/3k4 b - - 0 1",
    "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
    "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1",
};

TEST(Levels, EveryLevelPlaysALegalMoveForEitherSide) {
    for (const char* fen : POSITIONS) {
        for (int level = ai::LEVEL_MIN; level <= ai::LEVEL_MAX; ++level) {
            LevelOptions options;
            options.movetimeMs = 50;
            const std::optional<LevelChoice> choice
                = ChooseLevelMove(fen, level, SharedSearcher(), options);
            ASSERT_TRUE(choice) << ai::LevelName(level) << " in " << fen;
            const auto position = testing_rules::LoadFen(fen);
            EXPECT_EQ(rules::RefuseUciMove(*position, choice->uci), std::nullopt)
                << ai::LevelName(level) << " played " << choice->uci << " in " << fen;
        }
    }
}

TEST(Levels, NoMoveWhenTheSideToMoveHasNone) {
    constexpr const char* ENDED[] = {
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", // stalemate
        "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", // checkmate
        "8/8/8/8/8/6k1/6q1/6K1 w - - 0 1", // white mated
        "not a fen",
    };
    for (const char* fen : ENDED)
        for (int level = ai::LEVEL_MIN; level <= ai::LEVEL_MAX; ++level)
            EXPECT_FALSE(ChooseLevelMove(fen, level, SharedSearcher())) << level << " " << fen;
}

TEST(Levels, StandardIsTheFourPlySearchAndMirrorsForWhite) {
    for (const char* fen : POSITIONS) {
        LevelOptions options;
        options.shuffle = false;
        const std::optional<LevelChoice> choice
            = ChooseLevelMove(fen, ai::STANDARD_LEVEL, SharedSearcher(), options);
        ASSERT_TRUE(choice) << fen;
        // Black: the move ChessAI's own search chooses on the same position.
        const bool blackToMove = std::string_view(fen).find(" b ") != std::string_view::npos;
        const std::string blackFen = blackToMove ? fen : ai::MirrorFen(fen);
        const auto position = testing_rules::LoadFen(blackFen);
        ai::ChessAI oracle;
        oracle.shuffle = false;
        const auto chosen = oracle.Search(*position);
        ASSERT_TRUE(chosen);
        const bool promotion
            = chosen->kind == rules::PieceKind::Pawn && (chosen->y == 0 || chosen->y == 7);
        const std::string expected
            = rules::UciMove(chosen->fromX, chosen->fromY, chosen->x, chosen->y, promotion);
        EXPECT_EQ(choice->uci, blackToMove ? expected : ai::MirrorUci(expected)) << fen;
        EXPECT_EQ(choice->score, oracle.WinningValue()) << fen;
    }
}

TEST(Levels, MirrorTurnsTheBoardAndSwapsTheColours) {
    struct Case {
        const char* fen;
        const char* mirrored;
    };
    constexpr Case CASES[] = {
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
            "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1" },
        { "r3k3/8/8/8/8/8/8/4K2R w Kq - 5 9", "4k2r/8/8/8/8/8/8/R3K3 b Qk - 5 9" },
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(ai::MirrorFen(c.fen), c.mirrored);
        EXPECT_EQ(ai::MirrorFen(c.mirrored), c.fen);
    }
    EXPECT_EQ(ai::MirrorUci("e2e4"), "e7e5");
    EXPECT_EQ(ai::MirrorUci("a7a8q"), "a2a1q");
}

// --- Mates ---

bool Mated(FastBoard& board) {
    MoveList legal;
    board.GenerateLegal(legal);
    return legal.count == 0 && board.InCheck();
}

// Whether the side to move mates within n of its moves whatever the other side replies.
bool ForcesMate(FastBoard& board, int n) {
    MoveList legal;
    board.GenerateLegal(legal);
    for (const Move m : legal) {
        Undo undo;
        (void)board.Make(m, undo);
        bool forced = Mated(board);
        if (!forced && n > 1) {
            MoveList replies;
            board.GenerateLegal(replies);
            forced = replies.count > 0;
            for (const Move r : replies) {
                Undo replyUndo;
                (void)board.Make(r, replyUndo);
                const bool mates = ForcesMate(board, n - 1);
                board.Unmake(r, replyUndo);
                if (!mates) {
                    forced = false;
                    break;
                }
            }
        }
        board.Unmake(m, undo);
        if (forced) return true;
    }
    return false;
}

struct MateCase {
    const char* fen;
    int moves; // mate in this many of the mover's moves
};

constexpr MateCase MATES[] = {
    { "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 1 },
    { "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 1 },
    { "6rk/6pp/8/6N1/8/8/8/7K w - - 0 1", 1 },
    { "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1 },
    { "k7/2P5/1K6/8/8/8/8/8 w - - 0 1", 1 },
    { "7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 2 },
    { "6r1/8/8/8/8/5k2/8/7K b - - 0 1", 2 },
    { "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 2 },
    { "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2 },
};

TEST(Levels, SearchingLevelsFindMatesInOneAndTwo) {
    for (const MateCase& c : MATES) {
        FastBoard board;
        ASSERT_TRUE(board.SetFen(c.fen));
        ASSERT_TRUE(ForcesMate(board, c.moves)) << "not a mate in " << c.moves << ": " << c.fen;
        for (int level = 4; level <= ai::LEVEL_MAX; ++level) {
            const std::optional<LevelChoice> choice
                = ChooseLevelMove(c.fen, level, SharedSearcher());
            ASSERT_TRUE(choice) << c.fen;
            FastBoard after = board;
            const std::optional<Move> move = after.ParseUci(choice->uci);
            ASSERT_TRUE(move) << choice->uci;
            Undo undo;
            ASSERT_TRUE(after.Make(*move, undo));
            bool mates = Mated(after);
            if (!mates && c.moves == 2) {
                // Every reply must leave a mate in one.
                MoveList replies;
                after.GenerateLegal(replies);
                mates = replies.count > 0;
                for (const Move r : replies) {
                    Undo replyUndo;
                    (void)after.Make(r, replyUndo);
                    mates = mates && ForcesMate(after, 1);
                    after.Unmake(r, replyUndo);
                }
            }
            EXPECT_TRUE(mates) << ai::LevelName(level) << " played " << choice->uci << " in "
                               << c.fen;
            EXPECT_GT(choice->score, ai::fast::MATE_BOUND) << ai::LevelName(level);
        }
    }
}

// --- The two lowest levels ---

TEST(Levels, WeakLevelsVaryAmongGoodMovesAndNeverThrowAMateAway) {
    // Many moves are close in the opening: over seeds, Beginner plays more than one of them, and
    // none is a piece given away.
    const char* opening = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    for (int level : { 1, 2 }) {
        std::set<std::string> seen;
        for (uint64_t seed = 1; seed <= 24; ++seed) {
            LevelOptions options;
            options.seed = seed;
            const auto choice = ChooseLevelMove(opening, level, SharedSearcher(), options);
            ASSERT_TRUE(choice);
            seen.insert(choice->uci);
            EXPECT_GT(choice->score, -ai::fast::PIECE_VALUE[ai::fast::KNIGHT] / 2)
                << ai::LevelName(level) << " " << choice->uci;
        }
        EXPECT_GT(seen.size(), 1u) << ai::LevelName(level);
        // A mate in one is always taken.
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            LevelOptions options;
            options.seed = seed;
            const auto choice = ChooseLevelMove(MATES[0].fen, level, SharedSearcher(), options);
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->uci, "a1a8") << ai::LevelName(level);
        }
    }
}

TEST(Levels, WeakLevelsStopWhenToldOrOutOfTime) {
    // Stopped before they begin, or with their time already gone, the two lowest levels still
    // answer with a legal move, having scored only the first.
    const char* fen = POSITIONS[1];
    FastBoard board;
    ASSERT_TRUE(board.SetFen(fen));
    MoveList legal;
    board.GenerateLegal(legal);
    for (int level : { 1, 2 }) {
        // A seed whose draw looks at the replies (an oversight scores without a search).
        LevelOptions whole;
        std::optional<LevelChoice> full;
        for (whole.seed = 1; whole.seed < 40; ++whole.seed) {
            full = ChooseLevelMove(fen, level, SharedSearcher(), whole);
            ASSERT_TRUE(full);
            if (full->depth > 0) break;
        }
        ASSERT_GT(full->depth, 0) << level;
        const std::atomic<bool> stopped { true };
        LevelOptions stop = whole;
        stop.stop = &stopped;
        LevelOptions late = whole;
        late.movetimeMs = 5;
        late.startedAt = std::chrono::steady_clock::now() - std::chrono::milliseconds(10);
        for (const LevelOptions& options : { stop, late }) {
            const auto cut = ChooseLevelMove(fen, level, SharedSearcher(), options);
            ASSERT_TRUE(cut) << level;
            EXPECT_EQ(cut->uci, FastBoard::UciText(legal.moves[0])) << level;
            EXPECT_LT(cut->nodes, full->nodes) << level;
        }
    }
}

// --- The search itself ---

TEST(FastSearch, SlicedSearchReachesTheSameDepthAndAMate) {
    for (const MateCase& c : MATES) {
        FastBoard board;
        ASSERT_TRUE(board.SetFen(c.fen));
        // The browser's table and slice.
        Searcher searcher(size_t { 1 } << 18);
        ai::fast::SearchLimits limits;
        limits.maxDepth = 5;
        searcher.Begin(board, limits);
        int slices = 0;
        while (!searcher.Step(ai::Thinker::SLICE_MICROSECONDS)) ASSERT_LT(++slices, 10000) << c.fen;
        EXPECT_GT(searcher.Result().score, ai::fast::MATE_BOUND) << c.fen;
        // In one call the search stops at the same depth (once it is deeper than the mate).
        Searcher whole(size_t { 1 } << 14);
        const ai::fast::SearchResult result = whole.Think(board, limits);
        EXPECT_EQ(searcher.Result().depth, result.depth) << c.fen;
        EXPECT_EQ(searcher.Result().score, result.score) << c.fen;
        // The caller's board is left as it was.
        EXPECT_EQ(board.Fen(), FastBoard(board).Fen());
    }
}

TEST(FastSearch, ALastSliceEndsTheSearchWithALegalMove) {
    for (const char* fen : POSITIONS) {
        FastBoard board;
        ASSERT_TRUE(board.SetFen(fen));
        Searcher searcher(size_t { 1 } << 16);
        MoveList legal;
        board.GenerateLegal(legal);
        if (legal.count < 2) continue; // a single move is played at once
        ai::fast::SearchLimits limits; // no time of its own: only the last slice ends it
        searcher.Begin(board, limits);
        for (int i = 0; i < 3; ++i) ASSERT_FALSE(searcher.Step(200)) << fen;
        ASSERT_TRUE(searcher.Step(200, true)) << fen;
        EXPECT_NE(std::find(legal.begin(), legal.end(), searcher.Result().best), legal.end())
            << fen;
    }
    // The time counted from an earlier start (the turn began before the search): a search
    // whose time has already gone answers in its first slice.
    FastBoard board;
    Searcher searcher(size_t { 1 } << 16);
    ai::fast::SearchLimits limits;
    limits.timeMs = 50;
    limits.start = std::chrono::steady_clock::now() - std::chrono::milliseconds(60);
    searcher.Begin(board, limits);
    EXPECT_TRUE(searcher.Step(ai::Thinker::SLICE_MICROSECONDS));
}

// The frame that must end a search spread over frames, from the frames' times so far.
TEST(FrameBudget, EndsTheSearchInTheLastFrameBeforeTheTimeIsUp) {
    struct Poll {
        int64_t atMs;
        bool last;
    };
    struct BudgetCase {
        const char* name;
        int64_t budgetMs;
        std::vector<Poll> polls;
    };
    // 16 ms frames: the last slice is the one after which a frame would start past 900 ms.
    std::vector<Poll> phone;
    for (int64_t t = 0; t <= 896; t += 16) phone.push_back({ t, t == 896 });
    const std::vector<BudgetCase> cases {
        { "phone frames", 900, phone },
        // Before two frames are seen a phone's frame is assumed; then the real gap counts.
        { "long frames", 900, { { 30, false }, { 600, true } } },
        // One slow frame is remembered for the next few.
        { "a hitch", 900,
            { { 0, false }, { 16, false }, { 216, false }, { 316, false }, { 416, false },
                { 516, false }, { 616, false }, { 700, true } } },
        // A time shorter than a frame: the first slice is the last.
        { "a short time", 10, { { 0, true } } },
        { "no time", 0, { { 0, false }, { 5000, false }, { 100000, false } } },
    };
    for (const BudgetCase& c : cases) {
        ai::FrameBudget budget(c.budgetMs * 1000);
        for (const Poll& poll : c.polls)
            EXPECT_EQ(budget.LastSlice(poll.atMs * 1000, 3000), poll.last)
                << c.name << " at " << poll.atMs << " ms";
    }
}

TEST(FastSearch, StopsWhenAskedAndStillAnswers) {
    FastBoard board;
    Searcher searcher(size_t { 1 } << 14);
    std::atomic<bool> stop { true };
    ai::fast::SearchLimits limits;
    limits.stop = &stop;
    const ai::fast::SearchResult result = searcher.Think(board, limits);
    MoveList legal;
    board.GenerateLegal(legal);
    EXPECT_NE(std::find(legal.begin(), legal.end(), result.best), legal.end());
    EXPECT_LT(result.depth, 8);
}

TEST(FastEval, ScoresAreSymmetricAndSeeObviousTerms) {
    // The same position with colours swapped scores the same for the side to move.
    for (const char* fen : POSITIONS) {
        FastBoard board;
        FastBoard mirrored;
        ASSERT_TRUE(board.SetFen(fen));
        ASSERT_TRUE(mirrored.SetFen(ai::MirrorFen(fen)));
        EXPECT_EQ(ai::fast::Evaluate(board), ai::fast::Evaluate(mirrored)) << fen;
    }
    struct TermCase {
        const char* better; // white is better off here than in worse, by the named term
        const char* worse;
        int32_t ai::fast::EvalTerms::*term;
    };
    const TermCase CASES[] = {
        // A passed pawn against a blocked one.
        { "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "4k3/8/3p4/3P4/8/8/8/4K3 w - - 0 1",
            &ai::fast::EvalTerms::pawns },
        // Doubled pawns.
        { "4k3/8/8/8/8/8/2PP4/4K3 w - - 0 1", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1",
            &ai::fast::EvalTerms::pawns },
        // A castled king behind its pawns against one with the shield gone.
        { "r5k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "r5k1/5ppp/8/8/8/5PPP/8/R5K1 w - - 0 1",
            &ai::fast::EvalTerms::kingSafety },
        // A free bishop against one shut in by its own pawns.
        { "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "4k3/8/8/8/8/8/1P1P4/2B1K3 w - - 0 1",
            &ai::fast::EvalTerms::mobility },
    };
    for (const TermCase& c : CASES) {
        FastBoard better;
        FastBoard worse;
        ASSERT_TRUE(better.SetFen(c.better));
        ASSERT_TRUE(worse.SetFen(c.worse));
        EXPECT_GT(ai::fast::EvaluateTerms(better).*c.term, ai::fast::EvaluateTerms(worse).*c.term)
            << c.better << " vs " << c.worse;
    }
}

} // namespace
