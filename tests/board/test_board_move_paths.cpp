// The three boards that play moves, the live board (MoveChessman), the search's make/unmake and
// the free-standing position, play the same games and must agree on the position after every
// move: each square's piece and isMoved, the en passant square, castling rights, the side to
// move and the counters. Taking the search's moves back must pass through the same positions in
// reverse.
#include "BoardFixture.h"

#include "rules/Fen.h"
#include "tests/ai/SearchFixture.h"

#include <sstream>

namespace {

using rules::BoardGrid;
using rules::Chessman;
using rules::ScopedInstall;
using testing_rules::Sq;

// Each square's piece as its FEN letter, '*' after a piece that has moved, '.' when empty:
// what FEN says about the grid plus every isMoved flag.
std::string Squares(const BoardGrid& grid) {
    std::string text;
    for (int y = 0; y < 8; ++y) {
        for (int x = 7; x >= 0; --x) {
            const Chessman* piece = grid.At(x, y);
            if (!piece) {
                text += '.';
                continue;
            }
            const char letter = "kqrbnp"[static_cast<int>(piece->kind)];
            text += piece->isWhite ? static_cast<char>(letter - 'a' + 'A') : letter;
            if (piece->isMoved) text += '*';
        }
        text += '/';
    }
    return text;
}

// FEN without the two counters, which the search does not keep.
std::string WithoutCounters(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side, castling, enPassant;
    in >> board >> side >> castling >> enPassant;
    return board + " " + side + " " + castling + " " + enPassant;
}

std::vector<std::string> Split(const char* moves) {
    std::istringstream in(moves);
    std::vector<std::string> list;
    for (std::string move; in >> move;) list.push_back(move);
    return list;
}

struct GameCase {
    const char* name;
    const char* fen;
    const char* moves; // UCI, space separated; promotions always to a queen
};

class MovePaths : public BoardTest, public ::testing::WithParamInterface<GameCase> { };

TEST_P(MovePaths, LiveBoardSearchAndPositionAgreeAfterEveryMove) {
    const GameCase& c = GetParam();
    StartScene({ false, false });
    SetUpFen(c.fen);
    testing_ai::SearchFixture search(c.fen);
    const std::unique_ptr<rules::Position> position = testing_rules::LoadFen(c.fen);

    const std::vector<std::string> moves = Split(c.moves);
    // The search's position before each move, to meet again on the way back.
    std::vector<std::string> searchBefore;
    std::vector<std::string> squaresBefore;
    const int firstDepth = static_cast<int>(moves.size());
    bool whiteToMove = board->isWhiteTurn;
    for (size_t i = 0; i < moves.size(); ++i) {
        const std::string& uci = moves[i];
        SCOPED_TRACE(uci);
        const rules::BoardSquare from = Sq(uci.substr(0, 2));
        const rules::BoardSquare to = Sq(uci.substr(2, 2));
        {
            ScopedInstall judged(*board);
            Chessman* piece = At(from.x, from.y);
            ASSERT_NE(piece, nullptr);
            ASSERT_TRUE(board->PlayChessman(*piece, to.x, to.y)) << "illegal on the live board";
        }
        {
            ScopedInstall judged(*position);
            Chessman* piece = position->Chessmans->At(from.x, from.y);
            ASSERT_TRUE(piece && piece->PossibleMoves().At(to.x, to.y)) << "illegal in Position";
            position->Play(from.x, from.y, to.x, to.y);
        }
        {
            ScopedInstall judged(search.position());
            searchBefore.push_back(WithoutCounters(ToFen(search.position(), whiteToMove)));
            squaresBefore.push_back(Squares(*search.search.Chessmans));
            search.Play(uci.substr(0, 2), uci.substr(2, 2), firstDepth - static_cast<int>(i));
            ASSERT_FALSE(HasFailure());
        }
        whiteToMove = !whiteToMove;

        const std::string live = board->Fen();
        EXPECT_EQ(live, position->Fen());
        EXPECT_EQ(WithoutCounters(live), WithoutCounters(ToFen(search.position(), whiteToMove)));
        const std::string squares = Squares(*board->Chessmans);
        EXPECT_EQ(squares, Squares(*position->Chessmans));
        EXPECT_EQ(squares, Squares(*search.search.Chessmans));
        EXPECT_EQ(board->GetActiveChessmans().size(), position->Pieces().size());
        EXPECT_EQ(search.search.ActiveChessmans.size(), position->Pieces().size());
        EXPECT_TRUE(search.search.IsConsistent());
        ExpectConsistent();
    }

    ScopedInstall judged(search.position());
    for (size_t i = moves.size(); i-- > 0;) {
        SCOPED_TRACE("undo " + moves[i]);
        search.search.Undo(firstDepth - static_cast<int>(i));
        whiteToMove = !whiteToMove;
        EXPECT_EQ(WithoutCounters(ToFen(search.position(), whiteToMove)), searchBefore[i]);
        EXPECT_EQ(Squares(*search.search.Chessmans), squaresBefore[i]);
        EXPECT_TRUE(search.search.IsConsistent());
    }
    EXPECT_TRUE(search.search.History().Empty());
}

constexpr const char* CASTLING = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";

INSTANTIATE_TEST_SUITE_P(Board, MovePaths,
    ::testing::Values(GameCase { "WhiteShortBlackLong", CASTLING, "e1g1 e8c8 g1h1 c8b8 f1e1 h8g8" },
        GameCase { "WhiteLongBlackShort", CASTLING, "e1c1 e8g8 c1b1 f8e8 d1e1 g8h8" },
        // Each side takes en passant; any other move clears the square again.
        GameCase { "EnPassantBothWays", board::BoardManager::START_FEN,
            "e2e4 a7a6 e4e5 d7d5 e5d6 c7d6 a2a3 b7b5 a3a4 b5b4 c2c4 b4c3 b2c3 e7e5 g1f3" },
        // A capture that promotes and gives check, and one that does not; then quiet ones.
        GameCase { "Promotions", "1n2k3/P7/8/8/8/8/p6P/1N2K3 w - - 0 1",
            "a7b8 e8e7 e1f2 a2b1 b8b1 e7d6 h2h4 d6c5 h4h5 c5c4 h5h6 c4c3 h6h7 c3d2 h7h8" },
        GameCase { "BlackPromotesQuietly", "4k3/8/8/8/8/8/p6K/8 b - - 3 40", "a2a1 h2g2 a1a8" },
        // Captures of every kind, castling and a check answered by a capture.
        GameCase { "Berlin", board::BoardManager::START_FEN,
            "e2e4 e7e5 g1f3 b8c6 f1b5 g8f6 e1g1 f6e4 d2d4 e4d6 b5c6 d7c6 d4e5 d6f5 d1d8 e8d8" },
        // A rook taken on its corner gives up that side's castling.
        GameCase { "RookTakenOnItsCorner", "r3k2r/7p/8/8/8/8/7P/R2NK2R b KQkq - 0 1",
            "a8a1 e1g1 a1d1 f1d1 e8g8" }),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

} // namespace
