// Attack detection: InDanger's scan order, its neighbour tests and log texts; KnightThreat;
// KingInDanger's simulated move and its exact restore.
#include "tests/rules/FenFixture.h"

using rules::BoardSquare;
using rules::Chessman;
using rules::Position;
using rules::SquareName;

namespace {

using namespace testing_rules;

// One board and one question: is the piece on `asked` attacked, and what is logged while finding
// out?
struct DangerCase {
    const char* name;
    const char* pieces; // FromPieces() list
    const char* asked; // square of the piece whose InDanger is asked
    bool attacked;
    // Compared as a whole, so an empty list demands silence. Pawn and king attackers are found
    // without a text, while lines and knights log one.
    std::vector<std::string> texts; // logged on the rules channel, in order
};

void PrintTo(const DangerCase& c, std::ostream* os) {
    *os << c.name;
}

class InDanger : public ::testing::TestWithParam<DangerCase> { };

// The log object has to exist before InDanger is called, because it switches the channel on and
// its capture collects the texts.
TEST_P(InDanger, FindsTheFirstAttackerAndLogsItsDirection) {
    const DangerCase& c = GetParam();
    const std::unique_ptr<Position> position = FromPieces(c.pieces);
    const RulesLog log;
    EXPECT_EQ(PieceOn(*position, c.asked)->InDanger(), c.attacked);
    EXPECT_EQ(log.Texts(), c.texts);
}

// The direction is the one in which the attacker strikes, not where it stands as seen from its
// target: a rook on e8 hits e1 "Down", a queen on a4 hits d4 "Right".
const std::string DOWN = "Threat from Rook/Queen Down";
const std::string KNIGHT = "Threat from Knight";

// In EnemyKnightEndsTheRay the knight on d6 shields d4 from the queen on d8 and does not itself
// reach d4, so the answer is false. In ScanStopsAtTheFirstFind the rook on e8 and the knight on f3
// both attack e1, yet only the rook is logged, which fixes lines before knights. The row name
// becomes the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, InDanger,
    ::testing::Values(DangerCase { "RookDownTheFile", "Ke1 re8", "e1", true, { DOWN } },
        DangerCase { "OwnPieceEndsTheRay", "Ke1 Pe2 re8", "e1", false, {} },
        DangerCase { "BishupInFrontIsNoAttacker", "Ke1 be2", "e1", false, {} },
        DangerCase { "EnemyKnightEndsTheRay", "Kd4 nd6 qd8", "d4", false, {} },
        DangerCase { "BlackPawnOnD2", "Ke1 pd2", "e1", true, {} },
        DangerCase { "BlackPawnOnF2", "Ke1 pf2", "e1", true, {} },
        DangerCase { "BlackPawnStraightAhead", "Ke1 pe2", "e1", false, {} },
        DangerCase { "BlackPawnBeside", "Kd4 pe4", "d4", false, {} },
        DangerCase { "BlackPawnBehind", "Kd4 pc3", "d4", false, {} },
        DangerCase { "WhitePawnOnD7", "ke8 Pd7", "e8", true, {} },
        DangerCase { "WhitePawnOnF7", "ke8 Pf7", "e8", true, {} },
        DangerCase { "WhitePawnBehind", "kd5 Pe6", "d5", false, {} },
        DangerCase { "EnemyKnight", "Ke1 nf3", "e1", true, { KNIGHT } },
        DangerCase { "OwnKnight", "Ke1 Nf3", "e1", false, {} },
        DangerCase { "EnemyKingAdjacent", "Ke1 kd2", "e1", true, {} },
        DangerCase { "EnemyKingTwoAway", "Ke1 kc3", "e1", false, {} },
        DangerCase { "ScanStopsAtTheFirstFind", "Ke1 re8 nf3", "e1", true, { DOWN } },
        DangerCase { "RookOnADiagonal", "Kd4 ra7", "d4", false, {} },
        DangerCase { "BishupOnAFile", "Kd4 bd8", "d4", false, {} },
        DangerCase { "QueenDown", "Kd4 qd8", "d4", true, { DOWN } },
        DangerCase { "QueenRight", "Kd4 qa4", "d4", true, { "Threat from Rook/Queen Right" } },
        DangerCase { "QueenLeft", "Kd4 qh4", "d4", true, { "Threat from Rook/Queen Left" } },
        DangerCase { "QueenUp", "Kd4 qd1", "d4", true, { "Threat from Rook/Queen Up" } },
        DangerCase { "QueenLRDown", "Kd4 qa7", "d4", true, { "Threat from Bishup/Queen LR Down" } },
        DangerCase { "BishupLRUp", "Kd4 ba1", "d4", true, { "Threat from Bishup/Queen LR Up" } },
        DangerCase {
            "BishupRLDown", "Kd4 bh8", "d4", true, { "Threat from Bishup/Queen RL Down" } },
        DangerCase { "QueenRLUp", "Kd4 qg1", "d4", true, { "Threat from Bishup/Queen RL Up" } },
        DangerCase {
            "BlackKingFromBelow", "ke8 Re1", "e8", true, { "Threat from Rook/Queen Up" } }),
    [](const auto& info) { return info.param.name; });

TEST(KnightThreat, AnswersOnlyForEnemyKnightsOnTheBoard) {
    const std::unique_ptr<Position> position = FromPieces("Ke1 nf3 Nd3 bc2");
    Chessman* king = PieceOn(*position, "e1");
    // x counts files from h (0) to a (7) and y counts ranks from 8 (0) down to 1 (7), so f3 is (2,
    // 5).
    EXPECT_TRUE(king->KnightThreat(2, 5)); // f3
    EXPECT_FALSE(king->KnightThreat(4, 5)); // d3: own knight
    EXPECT_FALSE(king->KnightThreat(5, 6)); // c2: enemy bishop
    EXPECT_FALSE(king->KnightThreat(3, 5)); // e3: empty
    // One step past each edge of the board: the answer must be a plain false, so callers may pass
    // knight jumps without checking their range.
    for (const auto& [x, y] : { std::pair { -1, 0 }, { 8, 0 }, { 0, -1 }, { 0, 8 } }) {
        EXPECT_FALSE(king->KnightThreat(x, y)) << x << "," << y;
    }
}

// `exposes` tells whether the mover's own king would stand attacked once the piece on `mover` had
// gone to `target`.
struct KingInDangerCase {
    const char* name;
    const char* pieces;
    const char* mover;
    const char* target;
    bool exposes;
};

void PrintTo(const KingInDangerCase& c, std::ostream* os) {
    *os << c.name;
}

class KingInDanger : public ::testing::TestWithParam<KingInDangerCase> { };

// KingInDanger tries the move on the real board, so besides its answer the test compares the
// position before and after.
TEST_P(KingInDanger, JudgesTheMoveAndRestoresTheBoard) {
    const KingInDangerCase& c = GetParam();
    const std::unique_ptr<Position> position = FromPieces(c.pieces);
    Chessman* mover = PieceOn(*position, c.mover);
    // Null when the target square is empty; the later comparison then checks that the square is
    // empty again.
    Chessman* covered = PieceOn(*position, c.target);
    const std::string before = position->Fen();
    const BoardSquare target = Sq(c.target);

    EXPECT_EQ(mover->KingInDanger(target.x, target.y), c.exposes);

    EXPECT_EQ(position->Fen(), before);
    // Fen() shows only which kind of piece stands where. Comparing pointers also proves that the
    // same objects are back, which matters to anyone holding a Chessman pointer across the call.
    EXPECT_EQ(PieceOn(*position, c.mover), mover);
    EXPECT_EQ(PieceOn(*position, c.target), covered);
    // A piece carries its own coordinates besides its place on the board, so both have to be put
    // back.
    EXPECT_EQ(SquareName(mover->currentX, mover->currentY), c.mover);
}

// KingAlongTheCheckingRow is true only if the king really leaves e1 during the trial, since
// otherwise it would shield d1 from the rook on h1. KingTakesAProtectedAttacker needs the queen
// gone from e2 and the rook on h2 seen along the rank. In OwnSquareIsANoOp start and target are
// the same square: the king must survive the trial and is still in check from e8.
INSTANTIATE_TEST_SUITE_P(Rules, KingInDanger,
    ::testing::Values(
        // White king (3, 7), white rook (3, 6), black rook (3, 2).
        KingInDangerCase { "LeavingThePin", "Ke1 Re2 re6", "e2", "d2", true },
        KingInDangerCase { "CapturingThePinner", "Ke1 Re2 re6", "e2", "e6", false },
        KingInDangerCase { "MovingAlongThePin", "Ke1 Re2 re6", "e2", "e4", false },
        KingInDangerCase { "KingAlongTheCheckingRow", "Ke1 rh1", "e1", "d1", true },
        KingInDangerCase { "KingOffTheCheckingRow", "Ke1 rh1", "e1", "d2", false },
        KingInDangerCase { "KingTakesTheOnlyAttacker", "Ke1 qe2", "e1", "e2", false },
        KingInDangerCase { "KingTakesAProtectedAttacker", "Ke1 qe2 rh2", "e1", "e2", true },
        KingInDangerCase { "OwnSquareIsANoOp", "Ke1 re8", "e1", "e1", true }),
    [](const auto& info) { return info.param.name; });

} // namespace
