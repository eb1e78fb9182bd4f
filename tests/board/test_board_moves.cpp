// Move execution for both sides: refused targets, captures, the double step and en passant,
// castling on both sides, promotion with and without a capture, the check tile, and references
// to removed pieces.
#include "tests/board/BoardFixture.h"

using rules::Chessman;
using rules::MoveGrid;
using rules::PieceKind;
using rules::PieceRef;

namespace {

// Columns count from the h-file and rows from Black's back rank, so x 3 is the e-file and y 6 is
// rank 2: "3, 6, 3, 4" is e2-e4. The side to move comes from the FEN in before.
struct MoveCase {
    // Also turned into the test's name, so two rows must still differ once spaces and signs have
    // become underscores.
    const char* name;
    const char* before;
    int fromX, fromY, toX, toY;
    // Compared as a whole string, so castling rights, the en passant square and both counters must
    // be right too.
    const char* after;
    // Length of the active list after the move. En passant leaves 3 of 4 pieces, while the knight
    // that only lands on the en passant square leaves all 5.
    size_t pieces;
    // In the text form of Tiles(), "none" when no tile is shown.
    const char* tiles;
};

// The en passant square is written after a double step even when no enemy pawn can take there, as
// e3 in the first row. The last number rises only after Black's move.
const MoveCase MOVES[] = {
    { "white double step", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 6, 3, 4,
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 32, "none" },
    { "black double step", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 4, 1, 4, 3,
        "rnbqkbnr/ppp1pppp/8/3p4/8/8/PPPPPPPP/RNBQKBNR w KQkq d6 0 2", 32, "none" },
    { "white en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 3, 3, 4, 2,
        "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1", 3, "none" },
    { "black en passant", "4k3/8/8/8/2pP4/8/8/4K3 b - d3 0 1", 5, 4, 4, 5,
        "4k3/8/8/8/8/3p4/8/4K3 w - - 0 2", 3, "none" },
    { "a knight onto the en passant square", "k7/8/8/3pP3/4N3/8/8/4K3 w - d6 0 1", 3, 4, 4, 2,
        "k7/8/3N4/3pP3/8/8/8/4K3 b - - 1 1", 5, "none" },
    { "white castles toward h", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 7, 1, 7,
        "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1", 6, "none" },
    { "white castles toward a", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 7, 5, 7,
        "r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1", 6, "none" },
    { "black castles toward h", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 3, 0, 1, 0,
        "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 1 2", 6, "none" },
    { "black castles toward a", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 3, 0, 5, 0,
        "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2", 6, "none" },
    { "white promotes", "8/1P5k/8/8/8/8/8/4K3 w - - 0 1", 6, 1, 6, 0,
        "1Q6/7k/8/8/8/8/8/4K3 b - - 0 1", 3, "none" },
    { "white promotes capturing", "1r6/2P4k/8/8/8/8/8/4K3 w - - 0 1", 5, 1, 6, 0,
        "1Q6/7k/8/8/8/8/8/4K3 b - - 0 1", 3, "none" },
    { "black promotes", "4k3/8/8/8/8/8/K4p2/8 b - - 0 1", 2, 6, 2, 7,
        "4k3/8/8/8/8/8/K7/5q2 w - - 0 2", 3, "none" },
};

class Moves : public BoardTest, public ::testing::WithParamInterface<MoveCase> { };

TEST_P(Moves, PlayAsTheRulesSay) {
    const MoveCase& c = GetParam();
    StartScene();
    SetUpFen(c.before);
    // Read before the move, because playing it flips isWhiteTurn.
    const bool white = board->isWhiteTurn;
    Chessman* mover = At(c.fromX, c.fromY);
    ASSERT_NE(mover, nullptr);
    // Copied now, since a promotion removes the pawn and mover must not be read through
    // afterwards.
    const PieceKind kind = mover->kind;
    // Either end row will do without asking the colour, as a pawn can reach only the far one.
    const bool promotes = kind == PieceKind::Pawn && (c.toY == 0 || c.toY == 7);
    // Outside a frame a destroyed object is freed at once: hold the mover by a reference.
    const PieceRef moverRef(mover);
    if (white)
        PlayWhite(c.fromX, c.fromY, c.toX, c.toY);
    else
        PlayBlack(c.fromX, c.fromY, c.toX, c.toY);

    EXPECT_EQ(board->Fen(), c.after);
    EXPECT_EQ(board->GetActiveChessmans().size(), c.pieces);
    EXPECT_EQ(board->isWhiteTurn, !white);
    EXPECT_FALSE(board->SelectedChessman);
    EXPECT_EQ(Tiles(), c.tiles);
    ExpectConsistent();

    Chessman* moved = At(c.toX, c.toY);
    ASSERT_NE(moved, nullptr);
    // Holds for a new queen as well, though she has made no move herself.
    EXPECT_TRUE(moved->isMoved);
    if (promotes) {
        EXPECT_FALSE(moverRef) << "the pawn leaves the board";
        EXPECT_EQ(moved->kind, PieceKind::Queen);
        EXPECT_EQ(moved->isWhite, white);
        EXPECT_EQ(PieceOf(board->GetActiveChessmans().back()), moved) << "the queen comes last";
        EXPECT_EQ(moved->gameObject()->name, white ? "WhiteQueen" : "BlackQueen")
            << "made from template " << (white ? 4 : 10);
    } else {
        // Other moves keep the same object, so a piece rebuilt on the target square would fail
        // here.
        EXPECT_EQ(moved, mover);
    }
    // Only castling takes a king two columns. The rook ends on the square the king crossed: from 3
    // to 1 it stands on 2, from 3 to 5 on 4.
    if (kind == PieceKind::King && std::abs(c.toX - c.fromX) == 2) {
        const int rookX = c.toX > c.fromX ? c.toX - 1 : c.toX + 1;
        Chessman* rook = At(rookX, c.toY);
        ASSERT_NE(rook, nullptr);
        EXPECT_EQ(rook->kind, PieceKind::Rook);
        EXPECT_TRUE(rook->isMoved);
    }
    Frame(); // removed scene objects are freed at the end of a frame
    ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Board, Moves, ::testing::ValuesIn(MOVES), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may hold only letters, digits and underscores, so "white double step" becomes
    // "white_double_step".
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The pair names the square the pawn skipped, not the one it stands on: from row 6 to row 4 gives
// row 5, from row 1 to row 3 gives row 2.
TEST_F(BoardTest, DoubleStepsSetTheEnPassantPairForOneMove) {
    StartScene();
    PlayWhite(2, 6, 2, 4);
    EXPECT_EQ(*board->EnPassant, (std::array<int32_t, 2> { 2, 5 }));
    PlayBlack(4, 1, 4, 3);
    EXPECT_EQ(*board->EnPassant, (std::array<int32_t, 2> { 4, 2 }));
    PlayWhite(6, 7, 5, 5); // any other move clears it
    // Minus one in both places means that no square can be taken en passant.
    EXPECT_EQ(*board->EnPassant, (std::array<int32_t, 2> { -1, -1 }));
}

// Tapping another piece of one's own counts as a refused target too: it clears the selection
// instead of moving it to that piece.
TEST_F(BoardTest, RefusedTargetsOnlyDropTheSelection) {
    StartScene();
    // White's king stands in check from the rook on e7.
    SetUpFen("4k3/4r3/8/8/8/8/3P4/R3K3 w Q - 0 1");
    ASSERT_EQ(Tiles(), "check 3,7");
    const std::string before = board->Fen();
    struct Target {
        const char* what;
        int x, y;
    } targets[] = {
        { "own piece", 4, 6 },
        { "unreachable empty square", 3, 3 },
        { "the king's own square", 3, 7 },
        { "a square in the rook's line", 3, 6 },
    };
    // Each round can reuse the position the last one left, because a refusal changes neither the
    // board nor the turn.
    for (const Target& t : targets) {
        Tap(3, 7);
        ASSERT_EQ(board->SelectedChessman.get(), At(3, 7)) << t.what;
        Tap(t.x, t.y);
        EXPECT_EQ(board->Fen(), before) << t.what;
        EXPECT_TRUE(board->isWhiteTurn) << t.what;
        EXPECT_FALSE(board->SelectedChessman) << t.what;
        EXPECT_EQ(Tiles(), "check 3,7") << t.what << ": tiles hidden, the check tile back";
    }

    // Played the computer's way, a refused target is refused alike and reported; an allowed one
    // is played.
    EXPECT_FALSE(board->PlayChessman(*At(3, 7), 3, 6));
    EXPECT_EQ(board->Fen(), before);
    EXPECT_TRUE(board->isWhiteTurn);
    EXPECT_FALSE(board->SelectedChessman);
    EXPECT_EQ(Tiles(), "check 3,7");
    // From e1 to f1 the king leaves the rook's file, so the move is legal. It also costs White the
    // castling right: Q becomes a dash in the FEN.
    EXPECT_TRUE(board->PlayChessman(*At(3, 7), 2, 7));
    EXPECT_EQ(board->Fen(), "4k3/4r3/8/8/8/8/3P4/R4K2 b - - 1 1");
}

TEST_F(BoardTest, CapturesRemoveTheVictimEverywhere) {
    StartScene();
    PlayWhite(3, 6, 3, 4);
    PlayBlack(4, 1, 4, 3);
    Chessman* victim = At(4, 3);
    Chessman* mover = At(3, 4);
    // Two references watch the capture: the piece's must read as none at once, the scene object's
    // is checked only after a frame has run.
    engine::Weak<engine::GameObject> victimObject(victim->gameObject());
    PieceRef victimRef(victim);
    Tap(3, 4);
    // The first tap only selects: blue marks the free square ahead, yellow the pawn itself and red
    // the piece it can take. The second tap plays the capture.
    EXPECT_EQ(Tiles(), "blue 3,3 yellow 3,4 red 4,3");
    Tap(4, 3);
    EXPECT_EQ(board->GetActiveChessmans().size(), 31u);
    EXPECT_EQ(At(4, 3), mover);
    EXPECT_EQ(At(3, 4), nullptr);
    EXPECT_FALSE(victimRef) << "a reference to a captured piece reads as none";
    Frame();
    EXPECT_FALSE(victimObject) << "its scene object is destroyed";
    EXPECT_FALSE(victimRef);
    ExpectConsistent();
}

TEST_F(BoardTest, ACapturedRookNoLongerCountsForCastling) {
    StartScene();
    SetUpFen("r3k2r/8/8/8/8/8/6B1/4K3 w kq - 0 1");
    ASSERT_TRUE(board->BlackRook2);
    PlayWhite(1, 6, 7, 0); // the bishop takes the rook on a8
    EXPECT_FALSE(board->BlackRook2) << "the captured rook's reference reads as none";
    EXPECT_TRUE(board->BlackRook1);
    Frame();
    EXPECT_FALSE(board->BlackRook2) << "and keeps reading none once its object is freed";
    // Asked without playing a move. The squares between king and a8 are empty and the bishop there
    // attacks none of them, so only the lost rook can rule out column 5.
    const MoveGrid kingMoves = board->BlackKing->PossibleMoves();
    EXPECT_TRUE(kingMoves.At(1, 0)) << "castling toward h is still there";
    EXPECT_FALSE(kingMoves.At(5, 0)) << "castling toward a went with the rook";
}

TEST_F(BoardTest, OnlyACheckLeavesATileAfterAMove) {
    StartScene();
    SetUpFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    PlayWhite(7, 7, 7, 1); // a1-a7: no check
    EXPECT_EQ(Tiles(), "none");
    // The king steps from e8 to d8, so the check tile expected below must follow it to column 4
    // rather than stay on its starting square.
    PlayBlack(3, 0, 4, 0);
    EXPECT_EQ(Tiles(), "none");
    PlayWhite(7, 1, 7, 0); // a8+: check along row 0
    EXPECT_EQ(Tiles(), "check 4,0");
}

} // namespace
