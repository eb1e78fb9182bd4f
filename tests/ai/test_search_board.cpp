// Make and unmake on the search board: every kind of move is fully taken back, with restored
// pieces appended to the active list; copying and installing keep the real board's objects.
#include "tests/ai/SearchFixture.h"

using ai::SearchBoard;
using ai::State;
using rules::BoardGrid;
using rules::BoardSquare;
using rules::Chessman;
using rules::PieceKind;
using rules::Position;
using rules::SquareName;
using rules::ToFen;

namespace {

using namespace testing_ai;

// One row of the undo table: a position and a single move given by square names. The side that
// moves is the one whose piece stands on from. GoogleTest builds the test's name from name, so it
// must be unique within the suite and hold only letters, digits or underscores.
struct MoveCase {
    const char* name;
    const char* fen;
    const char* from;
    const char* to;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as MoveCase.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveUndo : public ::testing::TestWithParam<MoveCase> { };

// Compares the search board before the move and after its undo in two ways: by Snapshot, and by
// the FEN read through the position in which the copy is installed. Both ToFen calls pass the same
// second argument, so only a change on the board can make the strings differ.
TEST_P(MoveUndo, UndoRestoresEverySquareFlagAndPair) {
    const MoveCase& c = GetParam();
    SearchFixture fixture(c.fen);
    const Snapshot before(fixture.search);
    const std::string fenBefore = ToFen(fixture.position(), true);

    // The 3 is the search depth stored with the move's record. Undo must be given the same number,
    // or it restores nothing.
    fixture.Play(c.from, c.to, 3);
    // Without this check a move that changed nothing would pass the comparison after Undo.
    EXPECT_NE(Snapshot(fixture.search), before);
    EXPECT_TRUE(fixture.search.IsConsistent());
    EXPECT_EQ(fixture.search.History().Size(), 1);

    fixture.search.Undo(3);
    EXPECT_EQ(Snapshot(fixture.search), before);
    EXPECT_EQ(ToFen(fixture.position(), true), fenBefore);
    EXPECT_TRUE(fixture.search.History().Empty());
}

// Rows with a target square in the FEN start with an en passant pair already set, so Undo has to
// bring that pair back. DoubleStep is the opposite case: it starts without a pair and Undo has to
// remove the new one.
INSTANTIATE_TEST_SUITE_P(Ai, MoveUndo,
    ::testing::Values(MoveCase { "QuietMove", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1", "f3" },
        MoveCase { "DoubleStep", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", "e4" },
        MoveCase { "Capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5" },
        MoveCase { "MoveClearsAnEnPassantPair", "4k3/8/8/3pP3/8/8/8/4K2N w - d6 0 1", "h1", "g3" },
        MoveCase { "WhiteEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6" },
        MoveCase { "BlackEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3" },
        MoveCase { "WhitePromotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8" },
        MoveCase { "BlackPromotionWithCapture", "4k3/8/8/8/8/8/6p1/4K2R b K - 0 1", "g2", "h1" },
        MoveCase { "WhiteCastlesKingSide", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "g1" },
        MoveCase { "WhiteCastlesQueenSide", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "c1" },
        MoveCase { "BlackCastlesKingSide", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8", "g8" },
        MoveCase { "BlackCastlesQueenSide", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8", "c8" }),
    [](const auto& info) { return info.param.name; });

// The captured pawn does not stand on the square moved to. For e5xd6 the target is (4, 2) and the
// pawn is taken from (4, 3); for e4xd3 the target is (4, 5) and the pawn is taken from (4, 4).
TEST(SearchMove, EnPassantTakesThePawnBehindTheTarget) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        const char* taken;
    };
    const Case cases[] = {
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", "d5" }, // white: (x, y + 1)
        { "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3", "d4" }, // black: (x, y - 1)
    };
    for (const Case& c : cases) {
        SearchFixture fixture(c.fen);
        // Fetched before the move, because the square is empty afterwards. The captured piece is
        // only flagged as removed, so the pointer stays usable and Undo can put the same object
        // back.
        Chessman* pawn = fixture.At(c.taken);
        fixture.Play(c.from, c.to, 1);
        EXPECT_EQ(fixture.At(c.taken), nullptr) << c.fen;
        EXPECT_TRUE(pawn->isRemoved);
        const State& record = fixture.search.History().Top();
        EXPECT_EQ(record.capturedChessman.chessman, pawn);
        const BoardSquare taken = Sq(c.taken);
        // The record has to hold the pawn's own square: with the move's target instead, Undo would
        // put it back one row off.
        EXPECT_EQ(record.capturedChessman.Position, (State::Square { taken.x, taken.y }));
        EXPECT_EQ(fixture.search.ActiveChessmans.size(), 3u);
        fixture.search.Undo(1);
        EXPECT_EQ(fixture.At(c.taken), pawn);
        EXPECT_FALSE(pawn->isRemoved);
        EXPECT_EQ(fixture.search.ActiveChessmans.back(), pawn);
    }
}

TEST(SearchMove, PromotionReplacesThePawnWithAQueenAndUndoBringsThePawnBackLast) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        bool white;
    };
    const Case cases[] = {
        { "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", true },
        { "4k3/8/8/8/8/8/6p1/4K2R b K - 0 1", "g2", "h1", false },
    };
    for (const Case& c : cases) {
        SearchFixture fixture(c.fen);
        Chessman* pawn = fixture.At(c.from);
        // Null in the first case, where a8 is empty, and the h1 rook in the second. The check
        // after Undo therefore covers both an emptied square and a returned piece.
        Chessman* captured = fixture.At(c.to);
        fixture.Play(c.from, c.to, 2);

        Chessman* queen = fixture.At(c.to);
        ASSERT_NE(queen, nullptr);
        EXPECT_EQ(queen->kind, PieceKind::Queen);
        EXPECT_EQ(queen->isWhite, c.white);
        EXPECT_TRUE(queen->isMoved);
        EXPECT_EQ(queen->value, 90);
        EXPECT_EQ(fixture.At(c.from), nullptr);
        // A reference, so the checks after Undo read the list as it is then, not as it was after
        // the move.
        auto& active = fixture.search.ActiveChessmans;
        EXPECT_EQ(std::count(active.begin(), active.end(), pawn), 0);
        EXPECT_EQ(active.back(), queen);
        const State& record = fixture.search.History().Top();
        EXPECT_TRUE(record.PromotionMove.wasPromotion);
        EXPECT_EQ(record.PromotionMove.promotedChessman, queen);
        // The record names both pieces: the pawn as the one that moved and the queen as the one
        // that replaced it. Undo needs the first to refill the starting square and the second to
        // take the queen out of play.
        EXPECT_EQ(record.movedChessman.chessman, pawn);

        fixture.search.Undo(2);
        EXPECT_EQ(fixture.At(c.from), pawn);
        EXPECT_EQ(fixture.At(c.to), captured);
        EXPECT_EQ(std::count(active.begin(), active.end(), queen), 0);
        // The pawn comes back before the captured piece: both at the end of the list.
        const std::vector<Chessman*> tail(active.end() - (captured ? 2 : 1), active.end());
        // For g2xh1 the last two entries must be the g2 pawn and then the h1 rook; for a7-a8 only
        // the pawn is restored, so one entry is compared.
        const std::vector<Chessman*> expected = captured ? std::vector<Chessman*> { pawn, captured }
                                                         : std::vector<Chessman*> { pawn };
        EXPECT_EQ(tail, expected);
    }
}

// The pair holds the square the pawn skipped, or (-1, -1) when there is none. d7-d5 goes from (4,
// 1) to (4, 3) and leaves (4, 2), which is d6. In the last row white ignores the capture on d6 and
// pushes e5-e6, which drops the pair; Undo must return it to (4, 2).
TEST(SearchMove, DoubleStepsSetThePairAndEveryOtherMoveClearsIt) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        std::array<int32_t, 2> pair;
    };
    const Case cases[] = {
        { "4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7", "d5", { 4, 2 } }, // row 1 → 3: (x, 2)
        { "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "d2", "d4", { 4, 5 } }, // row 6 → 4: (x, 5)
        { "4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7", "d6", { -1, -1 } },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "e6", { -1, -1 } },
    };
    for (const Case& c : cases) {
        SearchFixture fixture(c.fen);
        // Copies the two numbers, not the pointer: a copied pointer could end up comparing the
        // array with itself.
        const std::array<int32_t, 2> before = *fixture.search.EnPassant;
        fixture.Play(c.from, c.to, 1);
        EXPECT_EQ(*fixture.search.EnPassant, c.pair) << c.fen << " " << c.from << c.to;
        fixture.search.Undo(1);
        EXPECT_EQ(*fixture.search.EnPassant, before);
    }
}

TEST(SearchMove, CastlingMovesTheRookAndUndoMakesItUnmovedAgain) {
    struct Case {
        const char* to;
        const char* rookFrom;
        const char* rookTo;
        bool isKingSide;
    };
    const Case cases[] = {
        { "g1", "h1", "f1", true }, // (3, 7) → (1, 7): rook (0, 7) → (2, 7)
        { "c1", "a1", "d1", false }, // (3, 7) → (5, 7): rook (7, 7) → (4, 7)
    };
    for (const Case& c : cases) {
        SearchFixture fixture("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
        Chessman* rook = fixture.At(c.rookFrom);
        fixture.Play("e1", c.to, 4);
        EXPECT_EQ(fixture.At(c.rookTo), rook);
        EXPECT_EQ(fixture.At(c.rookFrom), nullptr);
        EXPECT_TRUE(rook->isMoved);
        // A piece stores its own square besides standing in the grid, so castling must update both
        // for the rook.
        EXPECT_EQ(SquareName(rook->currentX, rook->currentY), c.rookTo);
        const State& record = fixture.search.History().Top();
        EXPECT_TRUE(record.CastlingMove.wasCastling);
        EXPECT_EQ(record.CastlingMove.isKingSide, c.isKingSide);
        fixture.search.Undo(4);
        EXPECT_EQ(fixture.At(c.rookFrom), rook);
        EXPECT_FALSE(rook->isMoved);
    }
}

TEST(SearchMove, ACapturedRookCopyStopsCountingForCastling) {
    // The knight on f2 takes the h1 rook; it attacks neither f1 nor g1 from there.
    SearchFixture fixture("4k3/8/8/8/8/8/5n2/R3K2R b KQ - 0 1");
    Chessman* king = fixture.position().WhiteKing.get();
    EXPECT_EQ(king, fixture.At("e1")) << "the installed king is the copy";
    // (1, 7) is g1, two columns from the king on (3, 7), so the king can reach it only by
    // castling. The grid is asked for although black is to move.
    EXPECT_TRUE(king->PossibleMoves().At(1, 7));

    fixture.Play("f2", "h1", 3);
    // The rook reference tests false while its rook is off the board, and true again once Undo has
    // restored it.
    EXPECT_FALSE(fixture.position().WhiteRook1);
    EXPECT_FALSE(king->PossibleMoves().At(1, 7));

    fixture.search.Undo(3);
    EXPECT_TRUE(fixture.position().WhiteRook1);
    EXPECT_TRUE(king->PossibleMoves().At(1, 7));
}

// The move is recorded at depth 3 and taken back with 2. The record is gone afterwards while the
// board still shows the capture, so that move can no longer be undone: each Play needs an Undo
// with the same depth.
TEST(SearchMove, UndoWithAnotherDepthDropsTheRecordAndRestoresNothing) {
    SearchFixture fixture("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    fixture.Play("e4", "d5", 3);
    const Snapshot after(fixture.search);
    engine::log::Capture log;
    fixture.search.Undo(2);
    EXPECT_TRUE(log.Contains("Depth not matched!!!"));
    EXPECT_TRUE(fixture.search.History().Empty());
    EXPECT_EQ(Snapshot(fixture.search), after);
}

// An Installation works as a scope guard: its constructor points the position at the copy's grid,
// pair, kings and rooks, and its destructor puts the former ones back. The pointers saved at the
// start let the end of the test check identity, since an equal copy would not do.
TEST(SearchBoard, InstallationSwapsInTheCopyAndPutsBackTheSameObjects) {
    const std::unique_ptr<Position> position = LoadFen("r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1");
    position->Remove(0, 0); // the h8 rook is captured: its reference reads none
    const std::shared_ptr<BoardGrid> grid = position->Chessmans;
    const std::shared_ptr<std::array<int32_t, 2>> pair = position->EnPassant;
    Chessman* whiteKing = position->WhiteKing.get();
    Chessman* a1Rook = position->WhiteRook2.get();

    SearchBoard search;
    search.CopyFrom(*position);
    EXPECT_EQ(search.ActiveChessmans.size(), 4u);
    // Cloned column by column, row by row: e8 (3, 0), e1 (3, 7), a8 (7, 0), a1 (7, 7).
    const std::vector<std::string> order = { "e8", "e1", "a8", "a1" };
    for (size_t i = 0; i < order.size(); ++i) {
        const Chessman* clone = search.ActiveChessmans[i];
        EXPECT_EQ(SquareName(clone->currentX, clone->currentY), order[i]);
    }

    {
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // putting the real objects back before the checks below.
        const SearchBoard::Installation installed(search, *position);
        EXPECT_EQ(position->Chessmans, search.Chessmans);
        EXPECT_EQ(position->EnPassant, search.EnPassant);
        EXPECT_EQ(position->WhiteKing.get(), search.Chessmans->At(3, 7));
        EXPECT_NE(position->WhiteKing.get(), whiteKing);
        EXPECT_EQ(position->WhiteRook2.get(), search.Chessmans->At(7, 7));
        EXPECT_FALSE(position->WhiteRook1); // h1 had no rook
        EXPECT_FALSE(position->BlackRook1); // the captured h8 rook stays a dead reference
        EXPECT_EQ(position->BlackRook2.get(), search.Chessmans->At(7, 0));
    }
    EXPECT_EQ(position->Chessmans, grid);
    EXPECT_EQ(position->EnPassant, pair);
    EXPECT_EQ(position->WhiteKing.get(), whiteKing);
    EXPECT_EQ(position->WhiteRook2.get(), a1Rook);
}

// The queen made by the first promotion is kept after Undo, so the second promotion gets the same
// object instead of a new one.
TEST(SearchBoard, PromotionsReuseTheirQueensOnceWarm) {
    SearchFixture fixture("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    fixture.Play("a7", "a8", 1);
    Chessman* first = fixture.At("a8");
    fixture.search.Undo(1);
    fixture.Play("a7", "a8", 1);
    EXPECT_EQ(fixture.At("a8"), first);
    // A reused queen was taken off the board by the earlier Undo, so its removed flag must be
    // clear again when it returns.
    EXPECT_FALSE(first->isRemoved);
    fixture.search.Undo(1);
}

} // namespace
