// What the board keeps of the game for the player to follow: the record of played moves in
// standard notation with the pieces taken, the status line, and the last-move marker; all of it
// forgotten when the board is set up anew.
#include "BoardFixture.h"

#include <sstream>

#include "board/GameStatus.h"
#include "highlights/LastMoveMarker.h"
#include "rules/Notation.h"
#include "ui/MoveList.h"

namespace {

struct RecordCase {
    const char* name;
    const char* fen; // empty: the starting position
    const char* moves; // UCI, played by whichever side is to move
    const char* list; // the move list afterwards
    const char* status;
    const char* takenByWhite;
    const char* takenByBlack;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

const RecordCase RECORDS[] = {
    { "Opening", "", "e2e4 e7e5 g1f3", "1. e4 e5 2. Nf3", "Black to move · Move 2", "", "" },
    { "BlackFirst", "4k3/8/8/8/8/8/3P4/4K3 b - - 0 5", "e8d7 d2d4", "5... Kd7 6. d4",
        "Black to move · Move 6", "", "" },
    // Castling, then an en passant capture on the next move but one.
    { "CastleAndEnPassant", "r3k3/4p3/8/3P4/8/8/8/4K2R w Kq - 0 1", "e1g1 e7e5 d5e6 a8a1",
        "1. O-O e5 2. dxe6 Ra1", "White to move · Move 3", "\u265F", "" },
    { "PromotionWithCheck", "4k3/1P6/8/8/8/8/K5p1/7R b - - 0 1", "g2h1 b7b8",
        "1... gxh1=Q 2. b8=Q+", "Black to move · Check · Move 2", "", "\u265C" },
    { "CheckForWhite", "4k3/8/8/8/8/8/8/q3K3 w - - 0 1", "", "", "White to move · Check · Move 1",
        "", "" },
    { "WhiteMates", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "1. Ra8#",
        "Checkmate · White wins · Move 1", "", "" },
    { "BlackMates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", "1... Ra1#",
        "Checkmate · Black wins · Move 1", "", "" },
    { "NoLegalMoves", "k4q2/8/8/8/8/8/8/7K b - - 0 1", "f8f2", "1... Qf2",
        "No legal moves · Black wins · Move 1", "", "" },
};

class Record : public BoardTest, public ::testing::WithParamInterface<RecordCase> { };

TEST_P(Record, FollowsEveryMoveOfBothSides) {
    const RecordCase& c = GetParam();
    StartScene();
    if (*c.fen) SetUpFen(c.fen);
    std::istringstream moves(c.moves);
    std::string last;
    size_t played = 0;
    for (std::string uci; moves >> uci; last = uci) {
        const auto from = rules::ParseSquareName(uci.substr(0, 2));
        const auto to = rules::ParseSquareName(uci.substr(2, 2));
        ASSERT_TRUE(from && to) << uci;
        if (board->isWhiteTurn)
            PlayWhite(from->x, from->y, to->x, to->y);
        else
            PlayBlack(from->x, from->y, to->x, to->y);
        ASSERT_EQ(board->MovesPlayed().size(), ++played) << "after " << uci;
    }
    Frame();
    EXPECT_EQ(board::MoveListText(board->MovesPlayed()), c.list);
    EXPECT_EQ(board::StatusText(*board), c.status);
    EXPECT_EQ(ui::MoveList::TakenText(board->MovesPlayed(), true), c.takenByWhite);
    EXPECT_EQ(ui::MoveList::TakenText(board->MovesPlayed(), false), c.takenByBlack);

    auto* marker = engine().FindFirst<highlights::LastMoveMarker>();
    ASSERT_NE(marker, nullptr);
    if (last.empty()) {
        EXPECT_FALSE(marker->Marked());
    } else {
        ASSERT_TRUE(marker->Marked());
        const auto squares = *marker->Marked();
        EXPECT_EQ(rules::SquareName(squares.fromX, squares.fromY)
                + rules::SquareName(squares.toX, squares.toY),
            last);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, Record, ::testing::ValuesIn(RECORDS),
    [](const auto& info) { return std::string(info.param.name); });

// A refused target plays nothing, so it records nothing; a fresh board forgets the record and
// the marker goes with it.
TEST_F(BoardTest, RefusedMovesAreNotRecordedAndANewBoardForgetsTheRecord) {
    StartScene();
    PlayWhite(3, 6, 3, 3); // e2-e5 is no move
    EXPECT_TRUE(board->MovesPlayed().empty());
    PlayWhite(3, 6, 3, 4);
    PlayBlack(3, 1, 3, 3);
    Frame();
    auto* marker = engine().FindFirst<highlights::LastMoveMarker>();
    ASSERT_TRUE(marker && marker->Marked());

    SetUpFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    Frame();
    EXPECT_TRUE(board->MovesPlayed().empty());
    EXPECT_FALSE(marker->Marked());

    PlayWhite(3, 7, 3, 6);
    board->EndGame();
    Frame();
    EXPECT_TRUE(board->MovesPlayed().empty());
    EXPECT_FALSE(marker->Marked());
}

} // namespace
