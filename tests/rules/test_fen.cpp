// FEN in and out: board coordinates, castling rights as moved flags and rook references, and a
// clear message for every kind of malformed text.
#include "tests/rules/FenFixture.h"

using rules::Chessman;
using rules::FenError;
using rules::FenPosition;
using rules::ParseFen;
using rules::PieceKind;
using rules::Position;

namespace {

using namespace testing_rules;

// Columns count from the h-file and rows from rank 8. So e1, file index 4 on rank 1, becomes x = 7
// - 4 = 3 and y = 8 - 1 = 7, and the queen on d1 stands at (4, 7).
TEST(Fen, StartPositionMapsOntoBoardCoordinates) {
    const std::unique_ptr<Position> position
        = LoadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(position->Pieces().size(), 32u);
    const Chessman* whiteKing = position->WhiteKing.get();
    ASSERT_NE(whiteKing, nullptr);
    EXPECT_EQ(whiteKing->kind, PieceKind::King);
    EXPECT_EQ(whiteKing->currentX, 3);
    EXPECT_EQ(whiteKing->currentY, 7);
    EXPECT_EQ(position->Chessmans->At(4, 7)->kind, PieceKind::Queen);
    // Rook 1 is the rook in column 0 and rook 2 the one in column 7 for both colours, so rights K
    // and k go with rook 1, Q and q with rook 2.
    EXPECT_EQ(position->WhiteRook1.get(), position->Chessmans->At(0, 7));
    EXPECT_EQ(position->WhiteRook2.get(), position->Chessmans->At(7, 7));
    EXPECT_EQ(position->BlackRook1.get(), position->Chessmans->At(0, 0));
    EXPECT_EQ(position->BlackRook2.get(), position->Chessmans->At(7, 0));
    for (const Chessman* piece : position->Pieces()) EXPECT_FALSE(piece->isMoved);
    for (int x = 0; x < 8; ++x) {
        for (int y = 2; y < 6; ++y) EXPECT_EQ(position->Chessmans->At(x, y), nullptr);
    }
    // The inner parentheses keep the comma of the template arguments from splitting the macro's
    // argument. With no en passant square both coordinates are -1.
    EXPECT_EQ((*position->EnPassant), (std::array<int32_t, 2> { -1, -1 }));
}

TEST(Fen, CastlingRightsBecomeMovedFlags) {
    const std::unique_ptr<Position> position = LoadFen("r3k2r/8/8/8/8/8/4P3/R3K2R w Kq - 0 1");
    EXPECT_FALSE(position->WhiteKing->isMoved);
    EXPECT_FALSE(position->WhiteRook1->isMoved); // h1, right K
    EXPECT_TRUE(position->WhiteRook2->isMoved); // a1, no right Q
    EXPECT_TRUE(position->BlackRook1->isMoved); // h8, no right k
    EXPECT_FALSE(position->BlackRook2->isMoved); // a8, right q
    // The castling field has no letter for a pawn; one on its start rank loads as unmoved.
    EXPECT_FALSE(PieceOn(*position, "e2")->isMoved);

    // With no right left, both kings load as moved although they stand on e1 and e8. The pawn on
    // e4 is moved because it has left its start rank.
    const std::unique_ptr<Position> none = LoadFen("r3k2r/8/8/8/4P3/8/8/R3K2R b - - 0 1");
    EXPECT_TRUE(none->WhiteKing->isMoved);
    EXPECT_TRUE(none->BlackKing->isMoved);
    EXPECT_TRUE(PieceOn(*none, "e4")->isMoved);
}

TEST(Fen, RookReferencesAreNoneForCornersWithoutOwnRook) {
    const std::unique_ptr<Position> position = LoadFen("Rn2k3/8/8/8/8/8/8/4K2n w - - 0 1");
    EXPECT_FALSE(position->WhiteRook1); // h1 holds a black knight
    EXPECT_FALSE(position->WhiteRook2);
    EXPECT_FALSE(position->BlackRook1);
    EXPECT_FALSE(position->BlackRook2); // a8 holds a white rook
}

TEST(Fen, WritesBackWhatItRead) {
    // The whole text is compared, so the rows range from all four rights to none, set an en
    // passant square once and use counters other than 0 and 1.
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 7 30",
    };
    for (const char* fen : fens) EXPECT_EQ(LoadFen(fen)->Fen(), fen);
}

TEST(Fen, CountersMayBeLeftOut) {
    // Spaces before, between and after the fields are skipped, which leaves four fields; the two
    // counters then take their defaults, 0 and 1.
    const std::variant<FenPosition, FenError> parsed = ParseFen("  4k3/8/8/8/8/8/8/4K3   b - -  ");
    ASSERT_TRUE(std::holds_alternative<FenPosition>(parsed));
    const FenPosition& fen = std::get<FenPosition>(parsed);
    EXPECT_FALSE(fen.whiteToMove);
    EXPECT_EQ(fen.halfmove, 0);
    EXPECT_EQ(fen.fullmove, 1);
}

TEST(Fen, ExportsRightsOnlyForUnmovedReferencedRooks) {
    const std::unique_ptr<Position> position = LoadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Rook 2 stands on a1, so its moved flag drops Q, and emptying (0, 0) drops k with black's
    // rook 1. K and q are left, read from the pieces' state when the text is written.
    position->WhiteRook2->isMoved = true;
    position->Remove(0, 0); // the h8 rook is taken
    EXPECT_EQ(position->Fen(), "r3k3/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    // A moved king ends its colour's rights even though the h1 rook is still unmoved.
    position->WhiteKing->isMoved = true;
    EXPECT_EQ(position->Fen(), "r3k3/8/8/8/8/8/8/R3K2R w q - 0 1");
}

// The message is compared in full, so rewording one in the parser means changing its row here.
struct BadFen {
    const char* fen;
    const char* message;
};

// GoogleTest finds this overload through the argument's type and prints the text of a failing row
// instead of its raw bytes.
void PrintTo(const BadFen& c, std::ostream* os) {
    *os << '"' << c.fen << '"';
}

class MalformedFen : public ::testing::TestWithParam<BadFen> { };

TEST_P(MalformedFen, IsRejectedWithAClearMessage) {
    const BadFen& c = GetParam();
    Position::Result result = Position::FromFen(c.fen);
    ASSERT_TRUE(std::holds_alternative<FenError>(result)) << c.fen;
    EXPECT_EQ(std::get<FenError>(result).message, c.message);
}

// Ranks are named as on the board, so the fourth group is rank 5, and "44p" counts 4 + 4 + 1 = 9
// squares. Some rows also fix the order of the checks: "KX" has no rook on h1 either, yet the bad
// letter is what gets reported. The last row's check comes from the adjacent white king. Tests are
// named by index because test names cannot hold the punctuation of a FEN.
INSTANTIATE_TEST_SUITE_P(Fen, MalformedFen,
    ::testing::Values(BadFen { "",
                          "FEN has 0 fields, at least 4 expected (placement, side to "
                          "move, castling, en passant)" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 w -",
            "FEN has 3 fields, at least 4 expected (placement, side to move, castling, en "
            "passant)" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "FEN has 7 fields, at most 6 expected" },
        BadFen { "4k3/8/8/8/8/8/4K3 w - - 0 1", "piece placement has 7 ranks, 8 expected" },
        BadFen { "4k3/8/8/8/8/4x3/8/4K3 w - - 0 1", "bad piece letter 'x' in rank 3" },
        BadFen { "4k3/8/8/ppppppppp/8/8/8/4K3 w - - 0 1", "rank 5 has 9 squares" },
        BadFen { "4k3/8/8/44p/8/8/8/4K3 w - - 0 1", "rank 5 has 9 squares" },
        BadFen { "4k3/8/8/7/8/8/8/4K3 w - - 0 1", "rank 5 has 7 squares" },
        BadFen { "8/8/8/8/8/8/8/4K3 w - - 0 1", "no black king" },
        BadFen { "4k3/8/8/8/8/8/8/8 w - - 0 1", "no white king" },
        BadFen { "4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "2 white kings, one expected" },
        BadFen { "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on a8: pawns never stand on rank 1 or 8" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side to move must be 'w' or 'b', got 'x'" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 w KX - 0 1",
            "bad castling field 'KX': use '-' or letters of KQkq" },
        BadFen { "4k3/8/8/8/8/8/8/4K2R w KK - 0 1", "castling right 'K' given twice" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 w K - 0 1",
            "castling right 'K' needs the white king on e1 and a white rook on h1" },
        BadFen { "4k3/8/8/8/8/8/8/R3K3 w - e9 0 1", "bad en passant square 'e9'" },
        BadFen { "4k3/8/8/8/4P3/8/8/4K3 b - e4 0 1", "en passant square e4 is not on rank 3 or 6" },
        BadFen {
            "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", "en passant square e3 does not fit white to move" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 b - e3 0 1",
            "en passant square e3 has no white pawn in front of it" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 w - - x 1", "bad halfmove clock 'x'" },
        BadFen { "4k3/8/8/8/8/8/8/4K3 w - - 0 0", "bad fullmove number '0'" },
        BadFen {
            "4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "black king is in check but it is white's turn" },
        BadFen {
            "8/8/8/8/8/8/4k3/4K3 w - - 0 1", "black king is in check but it is white's turn" }),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
