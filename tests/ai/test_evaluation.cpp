// Material evaluation from black's side and the ±290 window beyond which a search stops.
#include "tests/ai/SearchFixture.h"

#include "ai/Evaluation.h"

using ai::IsDecided;
using ai::StaticEvaluation;
using rules::Chessman;
using rules::ClassName;
using rules::MakeChessman;
using rules::PieceKind;

namespace {

using namespace testing_ai;

// One row of the material table: a position, its score as black's material minus white's, and
// whether the search treats it as finished.
struct ScoreCase {
    const char* name;
    const char* fen;
    int32_t score;
    bool gameOver;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScoreCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class Evaluation : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(Evaluation, ScoresMaterialFromBlacksSide) {
    const ScoreCase& c = GetParam();
    SearchFixture fixture(c.fen);
    EXPECT_EQ(fixture.search.StaticEvaluationFunction(), c.score);
    EXPECT_EQ(fixture.search.isGameOver(), c.gameOver);
}

// The lambda turns each row's name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores. The pieces lost set the score: bare white has eight pawns, 80,
// against 390, which gives 310 and lies past the window.
INSTANTIATE_TEST_SUITE_P(Ai, Evaluation,
    ::testing::Values(
        ScoreCase { "Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, false },
        ScoreCase { "WhiteQueenGone", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1",
            90, false },
        ScoreCase { "BlackQueenGone", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            -90, false },
        // White keeps a knight and seven pawns (100) against black's 390.
        ScoreCase { "ExactlyTheWindowEdge", "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/1N2K3 w kq - 0 1",
            290, false },
        ScoreCase { "MirroredWindowEdge", "1n2k3/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
            -290, false },
        // White without queen, rooks, knights and bishops: decided although nobody is mated.
        ScoreCase { "WhiteStrippedOfPieces", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/4K3 w kq - 0 1",
            310, true },
        ScoreCase { "BlackStrippedOfPieces", "4k3/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
            -310, true }),
    [](const auto& info) { return info.param.name; });

// The limits themselves still count as undecided; one point further on either side decides.
TEST(Evaluation, WindowIncludesBothEnds) {
    EXPECT_FALSE(IsDecided(290));
    EXPECT_FALSE(IsDecided(-290));
    EXPECT_TRUE(IsDecided(291));
    EXPECT_TRUE(IsDecided(-291));
}

// With a single piece on the list, the sum must equal that piece's own value, and turning the same
// object white must only flip the sign.
TEST(Evaluation, ValuesMatchThePieceClasses) {
    for (const PieceKind kind : { PieceKind::King, PieceKind::Queen, PieceKind::Rook,
             PieceKind::Bishup, PieceKind::Knight, PieceKind::Pawn }) {
        std::unique_ptr<Chessman> black = MakeChessman(kind);
        // The array only borrows the pointer; the unique_ptr keeps the piece alive through both
        // calls.
        Chessman* pieces[] = { black.get() };
        EXPECT_EQ(StaticEvaluation(pieces), black->value) << ClassName(kind);
        black->isWhite = true;
        EXPECT_EQ(StaticEvaluation(pieces), -black->value) << ClassName(kind);
    }
}

// The pawn's 10 leaves and a queen's 90 arrives, so black gains 80; undoing must bring the pawn's
// value back exactly.
TEST(Evaluation, ABlackPromotionAddsEighty) {
    SearchFixture fixture("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    const int32_t before = fixture.search.StaticEvaluationFunction();
    fixture.Play("a2", "a1", 1);
    EXPECT_EQ(fixture.search.StaticEvaluationFunction(), before + 80);
    fixture.search.Undo(1);
    EXPECT_EQ(fixture.search.StaticEvaluationFunction(), before);
}

} // namespace
