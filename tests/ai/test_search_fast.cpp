// The fast path (search_fast) against the plain one: attack tests, move grids and the search's
// choice must be the same with the switch on and off, on positions reached by random legal play
// from a few rich starting points and on the benchmark suite.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ai/ChessAI.h"
#include "bench/BenchSuite.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "rules/Legality.h"
#include "tests/rules/FenFixture.h"

using ai::ChessAI;
using rules::Chessman;
using rules::MoveGrid;
using testing_rules::LoadFen;

namespace {

// The plain search is slow without optimisation (a hundred times under the sanitizers), so an
// unoptimised build compares a sample of the same positions.
#ifdef NDEBUG
constexpr bool FULL = true;
#else
constexpr bool FULL = false;
#endif

// Starting points with castling, en passant, promotions and pins close at hand.
constexpr const char* STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

// Restores the switch to its setting after a test changed it.
class FastSwitch {
public:
    ~FastSwitch() { rules::SetSearchFast(true); }
    void Set(bool on) { rules::SetSearchFast(on); }
};

// Every legal move of the side to move, as (from x, from y, to x, to y).
std::vector<std::array<int, 4>> LegalMoves(rules::Position& position) {
    std::vector<std::array<int, 4>> moves;
    for (Chessman* piece : position.Pieces()) {
        if (piece->isWhite != position.whiteToMove) continue;
        const int fromX = piece->currentX;
        const int fromY = piece->currentY;
        for (const auto [x, y] : piece->PossibleMoves()) moves.push_back({ fromX, fromY, x, y });
    }
    return moves;
}

// Plays random legal games from each start and hands every position reached to visit, which
// may search or test it but must leave it as it found it. Games end at a position without a
// legal move or after maxPlies.
template <typename Visit> void RandomPlay(uint32_t seed, int games, int maxPlies, Visit visit) {
    std::mt19937 random(seed);
    for (int game = 0; game < games; ++game) {
        const char* start = STARTS[static_cast<size_t>(game) % std::size(STARTS)];
        auto position = LoadFen(start);
        for (int ply = 0; ply < maxPlies; ++ply) {
            visit(*position);
            const std::vector<std::array<int, 4>> moves = LegalMoves(*position);
            if (moves.empty()) break;
            const auto& m = moves[random() % moves.size()];
            position->Play(m[0], m[1], m[2], m[3]);
        }
    }
}

// What the rules say about a position: every piece's move grid and whether its own square is
// attacked, in board order.
struct RulesAnswers {
    std::vector<uint64_t> grids;
    std::vector<bool> attacked;
    bool operator==(const RulesAnswers&) const = default;
};

RulesAnswers AskRules(rules::Position& position) {
    RulesAnswers answers;
    for (Chessman* piece : position.Pieces()) {
        answers.grids.push_back(piece->PossibleMoves().bits);
        answers.attacked.push_back(piece->InDanger());
    }
    return answers;
}

// The attack tests log every find; thousands of them per search would drown the output.
class FastAgainstPlain : public ::testing::Test {
protected:
    void SetUp() override { engine::log::Configure("info,rules=off"); }
    FastSwitch fast;
};

TEST_F(FastAgainstPlain, MoveGridsAndAttacksAgreeOnRandomGames) {
    int positions = 0;
    RandomPlay(7, 120, 80, [&](rules::Position& position) {
        fast.Set(false);
        const RulesAnswers plain = AskRules(position);
        fast.Set(true);
        const RulesAnswers quick = AskRules(position);
        ASSERT_EQ(quick, plain) << position.Fen();
        ++positions;
    });
    EXPECT_GT(positions, 5000);
}

// KingInDanger for every piece and every square, not only those the move generators ask about:
// captures of own pieces, squares behind blockers, the king stepping along a checking ray.
TEST_F(FastAgainstPlain, KingInDangerAgreesOnEverySquare) {
    RandomPlay(11, 12, 60, [&](rules::Position& position) {
        for (Chessman* piece : position.Pieces()) {
            for (int x = 0; x < 8; ++x) {
                for (int y = 0; y < 8; ++y) {
                    fast.Set(false);
                    const bool plain = piece->KingInDanger(x, y);
                    fast.Set(true);
                    ASSERT_EQ(piece->KingInDanger(x, y), plain)
                        << position.Fen() << " piece on " << piece->currentX << ","
                        << piece->currentY << " to " << x << "," << y;
                }
            }
        }
    });
}

// With the rules channel on, a move grid asked outside the search writes the same lines in the
// same order whichever path answers it.
TEST(SearchFastLog, SameRulesLinesOutsideTheSearch) {
    FastSwitch fast;
    engine::log::Configure("info");
    auto lines = [&](rules::Position& position, bool on) {
        fast.Set(on);
        engine::log::Capture capture;
        AskRules(position);
        return capture.texts();
    };
    int withFinds = 0;
    RandomPlay(5, 6, 40, [&](rules::Position& position) {
        const std::vector<std::string> plain = lines(position, false);
        ASSERT_EQ(lines(position, true), plain) << position.Fen();
        if (!plain.empty()) ++withFinds;
    });
    EXPECT_GT(withFinds, 20); // the positions must have attacks to log
    engine::log::Configure("info,rules=off");
}

struct Choice {
    std::optional<ChessAI::ChosenMove> move;
    int32_t value;
    bool operator==(const Choice& o) const {
        if (value != o.value || move.has_value() != o.move.has_value()) return false;
        return !move
            || (move->fromX == o.move->fromX && move->fromY == o.move->fromY && move->x == o.move->x
                && move->y == o.move->y);
    }
};

std::ostream& operator<<(std::ostream& os, const Choice& c) {
    if (!c.move) return os << "none " << c.value;
    return os << c.move->fromX << "," << c.move->fromY << "->" << c.move->x << "," << c.move->y
              << " " << c.value;
}

// The search with the switch as given; with shuffle on, the piece list is shuffled from seed.
Choice SearchWith(rules::Position& position, bool fastOn, bool shuffle, uint64_t seed) {
    rules::SetSearchFast(fastOn);
    if (shuffle) engine::random::SetSeed(seed);
    ChessAI ai;
    ai.shuffle = shuffle;
    const std::optional<ChessAI::ChosenMove> move = ai.Search(position);
    engine::random::ClearSeed();
    return { move, ai.WinningValue() };
}

TEST_F(FastAgainstPlain, SearchChoosesAlikeOnTheBenchSuite) {
    uint64_t seed = 1;
    size_t index = 0;
    for (const bench::NamedFen& entry : bench::NPC_SUITE) {
        if (!FULL && index++ % 10 != 0) continue;
        auto position = LoadFen(entry.fen);
        for (const bool shuffle : { false, true }) {
            const Choice plain = SearchWith(*position, false, shuffle, seed);
            const Choice quick = SearchWith(*position, true, shuffle, seed);
            EXPECT_EQ(quick, plain) << entry.name << (shuffle ? " shuffled" : "");
            ++seed;
        }
    }
}

TEST_F(FastAgainstPlain, SearchChoosesAlikeOnRandomGames) {
    int searched = 0;
    int moved = 0;
    uint64_t seed = 1000;
    RandomPlay(3, FULL ? 60 : 3, FULL ? 70 : 24, [&](rules::Position& position) {
        if (position.whiteToMove) return;
        const bool shuffle = seed % 2 == 0;
        const Choice plain = SearchWith(position, false, shuffle, seed);
        const Choice quick = SearchWith(position, true, shuffle, seed);
        ASSERT_EQ(quick, plain) << position.Fen() << (shuffle ? " shuffled" : "");
        ++searched;
        if (plain.move) ++moved;
        ++seed;
    });
    EXPECT_GT(searched, FULL ? 1500 : 30);
    EXPECT_GT(moved, searched * 9 / 10); // most positions leave black a move to choose
}

} // namespace
