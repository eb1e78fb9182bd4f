// Piece data, the move grid value type, references to pieces and square names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "rules/MoveGrid.h"
#include "rules/Notation.h"
#include "rules/PieceRef.h"
#include "rules/Position.h"

using rules::BoardSquare;
using rules::BoardState;
using rules::Chessman;
using rules::MakeChessman;
using rules::MoveGrid;
using rules::ParseSquareName;
using rules::PieceKind;
using rules::PieceRef;
using rules::PieceValue;
using rules::Position;
using rules::SquareName;
using rules::UciMove;

namespace {

TEST(MoveGrid, IteratesMarkedSquaresColumnByColumnThenRowByRow) {
    MoveGrid grid;
    EXPECT_FALSE(grid.Any());
    grid.Set(7, 7);
    grid.Set(0, 5);
    grid.Set(3, 0);
    grid.Set(0, 1);
    // Marking a square twice changes nothing: five calls leave four squares.
    grid.Set(3, 0);
    EXPECT_EQ(grid.Count(), 4);
    EXPECT_TRUE(grid.At(0, 5));
    // The mirrored square is checked too, so a grid that swapped x and y would fail here.
    EXPECT_FALSE(grid.At(5, 0));

    std::vector<std::pair<int, int>> order;
    // The squares were set out of order, so the sorted result comes from the grid's own walk: x
    // first, then y within a column.
    for (const auto [x, y] : grid) order.emplace_back(x, y);
    const std::vector<std::pair<int, int>> expected = { { 0, 1 }, { 0, 5 }, { 3, 0 }, { 7, 7 } };
    EXPECT_EQ(order, expected);

    MoveGrid other;
    for (const auto [x, y] : grid) other.Set(x, y);
    EXPECT_EQ(other, grid);
    other.Set(4, 4);
    EXPECT_NE(other, grid);
}

// The name is the exact text ClassName returns, including the spelling "Bishup".
struct KindCase {
    PieceKind kind;
    int32_t value;
    const char* name;
};

TEST(Chessman, EachKindCarriesItsValueAndClassName) {
    const KindCase cases[] = {
        { PieceKind::King, 900, "King" },
        { PieceKind::Queen, 90, "Queen" },
        { PieceKind::Rook, 50, "Rook" },
        { PieceKind::Bishup, 30, "Bishup" },
        { PieceKind::Knight, 30, "Knight" },
        { PieceKind::Pawn, 10, "Pawn" },
    };
    for (const KindCase& c : cases) {
        const std::unique_ptr<Chessman> piece = MakeChessman(c.kind);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->kind, c.kind);
        EXPECT_EQ(piece->value, c.value) << c.name;
        // The value is held by the piece and also given by PieceValue; both have to agree.
        EXPECT_EQ(PieceValue(c.kind), c.value) << c.name;
        EXPECT_STREQ(piece->ClassName(), c.name);
        EXPECT_FALSE(piece->isMoved);
        EXPECT_FALSE(piece->isRemoved);
    }
}

TEST(Chessman, CloneIsAnIndependentPieceOfTheSameClass) {
    Position position;
    Chessman* king = position.Place(PieceKind::King, true, 3, 7, true);
    position.Place(PieceKind::King, false, 3, 0);
    position.SetKingAndRookReferences();
    // The flag is set only while the clone is made and cleared again afterwards, because the king
    // is still used as a piece in play below.
    king->isRemoved = true; // a clone never inherits removal
    const std::unique_ptr<Chessman> copy = king->Clone();
    king->isRemoved = false;

    EXPECT_NE(copy.get(), king);
    EXPECT_EQ(copy->kind, PieceKind::King);
    EXPECT_EQ(copy->currentX, 3);
    EXPECT_EQ(copy->currentY, 7);
    EXPECT_TRUE(copy->isWhite);
    EXPECT_TRUE(copy->isMoved);
    EXPECT_EQ(copy->value, 900);
    EXPECT_FALSE(copy->isRemoved);
    EXPECT_EQ(copy->gameObject(), nullptr);

    // Changes to the copy must not reach the original, and the board square still holds the
    // original: cloning puts nothing on the board.
    copy->currentX = 1;
    copy->isMoved = false;
    EXPECT_EQ(king->currentX, 3);
    EXPECT_TRUE(king->isMoved);
    EXPECT_EQ(position.Chessmans->At(3, 7), king);
}

TEST(Chessman, SetPositionChangesOnlyTheCoordinates) {
    Position position;
    Chessman* pawn = position.Place(PieceKind::Pawn, true, 4, 6);
    // Only the piece's own coordinates change; the board still has the pawn on (4, 6) and nothing
    // on (5, 2). Code that moves a piece on the board has to update Chessmans as well.
    pawn->SetPosition(5, 2);
    EXPECT_EQ(pawn->currentX, 5);
    EXPECT_EQ(pawn->currentY, 2);
    EXPECT_FALSE(pawn->isMoved);
    EXPECT_EQ(position.Chessmans->At(4, 6), pawn);
    EXPECT_EQ(position.Chessmans->At(5, 2), nullptr);
}

// A position is the board the rules judge from its creation until it ends or a later one is
// created; when positions end out of order, the latest one still alive is judged.
TEST(Position, TheLatestLivingPositionIsJudgedWhateverOrderPositionsEndIn) {
    // Whatever was current before the test is what must return once all three positions have
    // ended.
    BoardState* const before = BoardState::Current();
    // The order starts sorted because next_permutation stops after the last sorted order; from
    // here it visits all six.
    std::array<int, 3> endOrder = { 0, 1, 2 };
    do {
        std::array<std::unique_ptr<Position>, 3> positions;
        for (auto& position : positions) {
            position = std::make_unique<Position>();
            EXPECT_EQ(BoardState::Current(), position.get());
        }
        for (const int ending : endOrder) {
            positions[static_cast<size_t>(ending)].reset();
            // Positions were created in index order, so the last one still held is the latest. For
            // the order 1, 2, 0 the expected board is position 2, then position 0, then the
            // earlier one.
            BoardState* latest = before;
            for (const auto& position : positions)
                if (position) latest = position.get();
            EXPECT_EQ(BoardState::Current(), latest)
                << "ending " << endOrder[0] << endOrder[1] << endOrder[2] << " at " << ending;
        }
    } while (std::next_permutation(endOrder.begin(), endOrder.end()));
}

TEST(PieceRef, ReadsNoneOnceThePieceIsRemovedOrDestroyed) {
    PieceRef ref;
    EXPECT_FALSE(ref);
    {
        std::unique_ptr<Chessman> rook = MakeChessman(PieceKind::Rook);
        ref = rook.get();
        EXPECT_EQ(ref.get(), rook.get());
        rook->isRemoved = true;
        EXPECT_FALSE(ref);
        // Removal only hides the piece: the reference was not cleared, so it reads the rook again
        // once the flag is off.
        rook->isRemoved = false;
        EXPECT_EQ(ref->kind, PieceKind::Rook);
    }
    // The rook was destroyed at the end of the block. The reference does not own its piece, yet it
    // reads as null instead of dangling.
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Notation, MapsFilesAndRanksToColumnsAndRows) {
    struct Case {
        const char* name;
        int x;
        int y;
    };
    // The column is the distance from the h-file and the row is 8 minus the rank: d5 gives x = 4
    // and y = 8 - 5 = 3. Each row is checked in both directions.
    const Case cases[] = { { "e1", 3, 7 }, { "h1", 0, 7 }, { "a8", 7, 0 }, { "a1", 7, 7 },
        { "h8", 0, 0 }, { "d5", 4, 3 } };
    for (const Case& c : cases) {
        EXPECT_EQ(SquareName(c.x, c.y), c.name);
        const std::optional<BoardSquare> square = ParseSquareName(c.name);
        ASSERT_TRUE(square) << c.name;
        EXPECT_EQ(*square, (BoardSquare { c.x, c.y })) << c.name;
    }
    // A name must be exactly two characters, a lower-case file from a to h and a rank from 1 to 8;
    // anything else gives no square.
    for (const char* bad : { "", "e", "i1", "e9", "e0", "E1", "e1x" }) {
        EXPECT_FALSE(ParseSquareName(bad)) << bad;
    }
    EXPECT_EQ(UciMove(3, 7, 1, 7, false), "e1g1");
    // The last argument adds the "q" of a promotion; the coordinates alone do not.
    EXPECT_EQ(UciMove(3, 1, 3, 0, true), "e7e8q");
}

} // namespace
