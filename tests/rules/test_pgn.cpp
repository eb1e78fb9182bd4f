// PGN: the text the writer puts out, games written and read back, the import forms the reader
// takes and the faults it names by line.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "FenFixture.h"
#include "rules/Pgn.h"
#include "rules/San.h"
#include "rules/UciMoves.h"

namespace {

using testing_rules::LoadFen;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The failure is recorded without ending the test, because the ASSERT macros cannot be used in a
// function that returns a value. The caller goes on with an empty text.
std::string Written(const rules::PgnGame& game) {
    auto text = rules::WritePgn(game);
    if (auto* error = std::get_if<rules::PgnError>(&text)) {
        ADD_FAILURE() << "not written: " << error->reason;
        return "";
    }
    return std::get<std::string>(text);
}

// Works like Written in the other direction: a fault is reported with its line and the whole text,
// and the caller gets an empty replay, so its own comparisons may fail as well.
rules::PgnReplay Replayed(const std::string& text) {
    auto replay = rules::ReplayPgn(text);
    if (auto* error = std::get_if<rules::PgnError>(&replay)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason << "\n" << text;
        return {};
    }
    return std::get<rules::PgnReplay>(replay);
}

TEST(PgnWrite, SevenTagRosterMovesCommentAndResult) {
    rules::PgnGame game;
    game.date = "2026.12.24";
    // Quotes inside a tag value come out with a backslash before them, so that they do not end the
    // value.
    game.white = "Player \"one\"";
    game.black = "chess3d";
    game.result = "1-0";
    game.moves = { "e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7" };
    game.endComment = "No legal moves: black is checkmated";
    // The result stands on its own line because of the line limit: the moves and the comment take
    // 77 characters, and a space with "1-0" would make 81, over the 79 allowed. Event, Site and
    // Round are written although the test sets none of them.
    EXPECT_EQ(Written(game),
        "[Event \"chess3d game\"]\n"
        "[Site \"chess3d\"]\n"
        "[Date \"2026.12.24\"]\n"
        "[Round \"-\"]\n"
        "[White \"Player \\\"one\\\"\"]\n"
        "[Black \"chess3d\"]\n"
        "[Result \"1-0\"]\n"
        "\n"
        "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# {No legal moves: black is checkmated}\n1-0\n");
}

TEST(PgnWrite, SetUpPositionWithBlackToMove) {
    rules::PgnGame game;
    game.setUpFen = "4k3/4P3/8/8/8/8/8/4K2R b K - 3 40";
    game.moves = { "e8e7", "e1g1", "e7e6" };
    const std::string text = Written(game);
    EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"4k3/4P3/8/8/8/8/8/4K2R b K - 3 40\"]\n\n"),
        std::string::npos)
        << text;
    // Numbering starts from the FEN's move number. Black moves first, so the text opens with
    // "40..." and white's castling is move 41. With no result set, the game ends in "*".
    EXPECT_NE(text.find("\n40... Kxe7 41. O-O Ke6 *\n"), std::string::npos) << text;
}

TEST(PgnWrite, RefusesAnIllegalRecord) {
    rules::PgnGame game;
    // After the first move e2 is empty and it is black's turn, so the second entry cannot be
    // played. The reason counts moves from 1 and quotes the entry.
    game.moves = { "e2e4", "e2e4" };
    auto text = rules::WritePgn(game);
    ASSERT_TRUE(std::holds_alternative<rules::PgnError>(text));
    EXPECT_NE(std::get<rules::PgnError>(text).reason.find("move 2 (e2e4)"), std::string::npos);

    // The moves are cleared so that the FEN, with four ranks instead of eight, is the only fault
    // left.
    game.moves = {};
    game.setUpFen = "8/8/8/8 w - - 0 1";
    EXPECT_TRUE(std::holds_alternative<rules::PgnError>(rules::WritePgn(game)));
}

// Random legal games from the start, some to their end: what is written reads back to the same
// moves and the same position, and no movetext line is longer than the export form allows.
TEST(PgnRoundTrip, RandomGamesReadBackToTheSamePosition) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Each game depends on its seed alone, so the seed named in a failure is enough to replay
        // it.
        std::mt19937 random(seed);
        auto position = LoadFen(START);
        rules::PgnGame game;
        // The length varies with the seed: seed 1 gives 20 + 17 = 37 plies, and seed 16 gives 20 +
        // 272 % 260 = 32, the shortest. Seed 15 gives the longest, 275.
        const int plies = 20 + static_cast<int>(seed * 17 % 260);
        for (int ply = 0; ply < plies; ++ply) {
            std::vector<std::string> legal;
            for (rules::Chessman* piece : position->Pieces()) {
                if (piece->isWhite != position->whiteToMove) continue;
                for (auto [x, y] : piece->PossibleMoves()) {
                    // A pawn reaching either end row needs the promotion letter in its UCI move.
                    // One entry per target square is enough, since promotion is only to a queen.
                    const bool promotes
                        = piece->kind == rules::PieceKind::Pawn && (y == 0 || y == 7);
                    legal.push_back(
                        rules::UciMove(piece->currentX, piece->currentY, x, y, promotes));
                }
            }
            // No legal move means mate or stalemate. Stopping here also keeps the remainder below
            // from dividing by zero.
            if (legal.empty()) break;
            const std::string move = legal[random() % legal.size()];
            rules::PlayUciMove(*position, move);
            game.moves.push_back(move);
        }
        const std::string fen = position->Fen();
        // The final position survives only as FEN text, so the replay has to reach it from the
        // written game alone.
        position.reset();

        const std::string text = Written(game);
        std::istringstream lines(text);
        // getline drops the line break, so the limit of 79 counts visible characters. Tag lines
        // are held to it as well.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
        const rules::PgnReplay replay = Replayed(text);
        EXPECT_EQ(replay.moves, game.moves) << "seed " << seed;
        EXPECT_EQ(replay.fen, fen) << "seed " << seed;
        // The result is never set above, so even a game that ended in mate reads back as "*".
        EXPECT_EQ(replay.result, "*");
    }
}

struct ImportCase {
    const char* name;
    const char* text;
    const char* moves; // UCI, space separated
};

// The table below has no name generator and its tests are numbered, so this is what shows a row's
// name in the output.
void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

class PgnImport : public ::testing::TestWithParam<ImportCase> { };

TEST_P(PgnImport, ReadsTheMoves) {
    const rules::PgnReplay replay = Replayed(GetParam().text);
    std::string moves;
    // The space goes before every move but the first, which leaves no stray space at either end of
    // the compared text.
    for (const std::string& move : replay.moves) moves += (moves.empty() ? "" : " ") + move;
    EXPECT_EQ(moves, GetParam().moves);
}

// Check marks are not held against the position: after "0-0+" the rook is on f1 and gives no check
// to the king on e8, yet the move is read. A FEN tag works without SetUp, promotion without "=",
// and a mover may be named more fully than needed. Nested variations are skipped as a whole.
INSTANTIATE_TEST_SUITE_P(Table, PgnImport,
    ::testing::Values(ImportCase { "NoTagsNoDots", "1 e4 e5 2 Nf3 *", "e2e4 e7e5 g1f3" },
        ImportCase { "CommentsNagsMarksAndEscapes",
            "% a line for the software\n[Event \"a \\\"quoted\\\" name\"]\n\n"
            "1.e4! {best by test} e5?! $2 ; the rest of this line\n2.Nf3 *",
            "e2e4 e7e5 g1f3" },
        ImportCase { "VariationsAreSkipped", "1. e4 (1. d4 d5 (1... Nf6)) e5 *", "e2e4 e7e5" },
        ImportCase { "CastlingWithZerosAndMarks",
            "[FEN \"r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1\"]\n1. 0-0+ O-O-O 2. Kh2 *",
            "e1g1 e8c8 g1h2" },
        ImportCase { "EnPassantAndPromotionForms",
            "[SetUp \"1\"] [FEN \"4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1\"]\n"
            "1. exd6 Kd7 2. b8Q Ke6 3. Qb3+ *",
            "e5d6 e8d7 b7b8q d7e6 b8b3" },
        ImportCase { "OverspecifiedMover", "1. Ng1f3 Nb8c6 2. Nf3e5 *", "g1f3 b8c6 f3e5" },
        ImportCase { "ByteOrderMark", "\xEF\xBB\xBF[Event \"x\"]\n\n1. e4 e5 *", "e2e4 e7e5" }));

// Exported files may hold many tags; a repeat among them is still found, on its own line.
TEST(PgnImportTags, ARepeatAmongManyTagsIsFound) {
    constexpr int TAGS = 20000;
    std::string text;
    // One distinct tag per line puts tag i on line i + 1. Comparing every tag with all earlier
    // ones would take about 200 million comparisons for this text.
    for (int i = 0; i < TAGS; ++i) text += "[T" + std::to_string(i) + " \"v\"]\n";
    const rules::PgnReplay many = Replayed(text + "\n1. e4 *");
    EXPECT_EQ(many.tags.size(), size_t(TAGS));
    auto repeated = rules::ReplayPgn(text + "[T7 \"again\"]\n1. e4 *");
    ASSERT_TRUE(std::holds_alternative<rules::PgnError>(repeated));
    EXPECT_EQ(std::get<rules::PgnError>(repeated).line, TAGS + 1);
    EXPECT_EQ(std::get<rules::PgnError>(repeated).reason, "the tag T7 is given twice");
}

// Lines count from 1, and the reason needs to hold only the given part, so the rest of its wording
// may change freely.
struct RejectCase {
    const char* name;
    const char* text;
    int line;
    const char* reason; // a part of the reason
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class PgnReject : public ::testing::TestWithParam<RejectCase> { };

TEST_P(PgnReject, NamesTheLineAndTheReason) {
    const RejectCase& c = GetParam();
    auto replay = rules::ReplayPgn(c.text);
    ASSERT_TRUE(std::holds_alternative<rules::PgnError>(replay)) << c.text;
    const rules::PgnError& error = std::get<rules::PgnError>(replay);
    EXPECT_EQ(error.line, c.line) << error.reason;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
}

INSTANTIATE_TEST_SUITE_P(Table, PgnReject,
    ::testing::Values(RejectCase { "Empty", "  \n", 1, "no game" },
        RejectCase { "IllegalMove", "[Event \"x\"]\n\n1. e4 e5\n2. Ke3 *", 4,
            "Ke3 is not a legal move for white" },
        RejectCase {
            "Ambiguous", "[FEN \"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1\"]\n1. Nd2 *", 2, "ambiguous" },
        RejectCase { "NotAMove", "1. e4 e5 2. Qxx *", 1, "'Qxx' is not a move" },
        // "d5" is the d pawn's step, never the e pawn's capture.
        RejectCase { "PawnStepIsNoCapture", "[FEN \"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1\"]\n1. d5 *",
            2, "not a legal move" },
        RejectCase { "CaptureOfNothing", "1. Ng1f3 Nb8c6 2. Nf3xe5 *", 1, "e5 is empty" },
        RejectCase { "UnderPromotion", "[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. b8=N *", 2,
            "only to a queen" },
        RejectCase { "CastlingNotAllowed", "1. e4 e5 2. O-O *", 1, "cannot castle kingside" },
        RejectCase {
            "MoveAfterMate", "1. f3 e5 2. g4 Qh4#\n3. a3 *", 2, "white has no legal move" },
        RejectCase { "UnclosedComment", "1. e4 {a note\nthat runs on\n", 1, "never closed" },
        RejectCase { "UnclosedVariation", "1. e4\n(1. d4 d5\n", 2, "never closed" },
        RejectCase { "UnclosedTag", "[Event \"chess3d\n1. e4 *", 1, "not closed" },
        RejectCase { "TagAfterMoves", "1. e4\n[Event \"x\"]\n*", 2, "after the moves" },
        RejectCase { "NoResult", "[Event \"x\"]\n\n1. e4 e5\n", 4, "no result" },
        RejectCase {
            "ResultAgainstTag", "[Result \"1-0\"]\n\n1. e4 0-1", 3, "differs from the Result tag" },
        RejectCase { "SecondGame", "1. e4 *\n\n[Event \"two\"]\n1. d4 *", 3, "second game" },
        RejectCase { "BadFenTag", "[Event \"x\"]\n[FEN \"8/8/8 w - - 0 1\"]\n\n1. e4 *", 2,
            "FEN tag does not load" },
        RejectCase { "StrayCharacter", "1. e4 & e5 *", 1, "unexpected character '&'" }));

} // namespace
