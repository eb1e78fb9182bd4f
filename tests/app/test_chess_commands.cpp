// The chess commands of chess3d-cli (moves, perft, san, pgn), called as functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/ChessCommands.h"

namespace {

// Exit code and both streams of one run, kept apart so that a test can show that a refusal went to
// err and not to out.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Fresh streams for each call, so no text carries over from one run to the next. Perft and San
// work the same way.
Outcome Moves(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = app::RunMovesCommand(args, out, err);
    return { code, out.str(), err.str() };
}

Outcome Perft(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = app::RunPerftCommand(args, out, err);
    return { code, out.str(), err.str() };
}

// Two pawn moves, six king moves and nine rook moves, 17 in all. Castling appears as the king's
// own step e1g1, and each promotion appears once, with a queen, whether the pawn captures on a8 or
// advances to b8.
TEST(MovesCommand, ListsLegalMovesSortedInUciNotation) {
    const Outcome run = Moves({ "--fen", "r3k3/1P6/8/8/8/8/8/4K2R w K - 0 1" });
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
        "b7a8q\nb7b8q\ne1d1\ne1d2\ne1e2\ne1f1\ne1f2\ne1g1\nh1f1\nh1g1\nh1h2\nh1h3\nh1h4\nh1h5\n"
        "h1h6\nh1h7\nh1h8\n");
    EXPECT_EQ(run.err, "");
}

// The words after --fen are joined into one FEN, and the two move counters may be left out.
TEST(MovesCommand, AcceptsAFenSplitIntoWords) {
    const Outcome run = Moves({ "--fen", "4k3/8/8/8/8/8/8/4K3", "b", "-", "-" });
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "e8d7\ne8d8\ne8e7\ne8f7\ne8f8\n");
}

// White has six first moves, and after each one the black king on e8 still has its five squares,
// so every line shows 5 and the total is 6 * 5 = 30.
TEST(PerftCommand, PrintsOneLinePerRootMoveThenTheTotal) {
    const Outcome run = Perft({ "--fen", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "--depth", "2" });
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "e1d1: 5\ne1d2: 5\ne1f1: 5\ne1f2: 5\ne2e3: 5\ne2e4: 5\n30\n");
}

Outcome San(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = app::RunSanCommand(args, out, err);
    return { code, out.str(), err.str() };
}

// The six FEN words and the moves stand in one argument list, so the command has to find where the
// FEN ends. The mate mark on the last move depends on the three moves before it having been played
// on the board.
TEST(SanCommand, PrintsEachMoveInTurnWithItsMark) {
    const Outcome run = San({ "--fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq",
        "-", "0", "1", "f2f3", "e7e5", "g2g4", "d8h4" });
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "f3\ne5\ng4\nQh4#\n");
}

TEST(SanCommand, FollowsCastlingEnPassantAndPromotionThroughTheGame) {
    // Castling moves the rook, the double step opens en passant for one move only, and the
    // promoted queen is the piece that moves next.
    const Outcome run = San({ "--fen", "r3k3/1P6/8/8/5p2/8/4P3/R3K2R w KQq - 0 1", "e1g1", "a8a7",
        "e2e4", "f4e3", "f1f8", "e8d7", "b7b8q", "e3e2", "b8c7" });
    EXPECT_EQ(run.code, 0) << run.err;
    // Rf8+ works only if the earlier moves were carried out in full: castling brought the rook to
    // f1, and fxe3 took the black pawn off f4, which opened the file. Qc7+ likewise needs the new
    // queen on b8.
    EXPECT_EQ(run.out, "O-O\nRa7\ne4\nfxe3\nRf8+\nKd7\nb8=Q\ne2\nQc7+\n");
}

// One refused run of san, with the exact text expected on each stream.
struct BadSan {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
};

// GoogleTest finds this overload through the argument's type and prints the case name on failure
// instead of the struct's contents.
void PrintTo(const BadSan& c, std::ostream* os) {
    *os << c.name;
}

class BadSanRun : public ::testing::TestWithParam<BadSan> { };

// Moves are written as they are played, so those before the bad one stay in out even though the
// run ends with code 2.
TEST_P(BadSanRun, PrintsTheMovesBeforeAndNamesTheBadOne) {
    const BadSan& c = GetParam();
    const Outcome run = San(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
}

// Passed as a single argument with its spaces, unlike the split FEN in the tests above.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The number in a message counts single moves of either side from 1, so e4e5 after e2e4 and e7e5
// is move 3. It is refused because the pawn on e5 blocks it. BadFen fails before any move is read
// and so gives no move number: its rank 5, "44p", adds up to 4 + 4 + 1 = 9 squares.
INSTANTIATE_TEST_SUITE_P(Commands, BadSanRun,
    ::testing::Values(
        BadSan { "IllegalMove", { "--fen", START, "e2e4", "e7e5", "e4e5" }, "e4\ne5\n",
            "chess3d-cli san: move 3 'e4e5': not a legal move for white\n" },
        BadSan { "WrongSide", { "--fen", START, "e2e4", "d2d4" }, "e4\n",
            "chess3d-cli san: move 2 'd2d4': the piece on d2 is not black's and it is black's "
            "turn\n" },
        BadSan { "EmptySquare", { "--fen", START, "e3e4" }, "",
            "chess3d-cli san: move 1 'e3e4': no piece on e3\n" },
        BadSan { "NotUci", { "--fen", START, "Nf3" }, "",
            "chess3d-cli san: move 1 'Nf3': not a move in UCI notation (such as e2e4 or e7e8q)\n" },
        BadSan { "MalformedMove", { "--fen", START, "e2e4", "e7e5x" }, "e4\n",
            "chess3d-cli san: move 2 'e7e5x': not a move in UCI notation (such as e2e4 or "
            "e7e8q)\n" },
        BadSan { "UnderPromotion", { "--fen", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n" }, "",
            "chess3d-cli san: move 1 'b7b8n': a pawn promotes only to a queen\n" },
        BadSan { "BadFen", { "--fen", "4k3/8/8/44p/8/8/8/4K3 w - - 0 1", "e1e2" }, "",
            "chess3d-cli san: bad FEN: rank 5 has 9 squares\n" },
        BadSan { "MissingFen", {}, "", "chess3d-cli san: missing --fen FEN\n" }),
    [](const auto& info) { return info.param.name; });

// One refused run of moves or perft; the flag perft picks which of the two commands gets the
// arguments.
struct BadRun {
    const char* name;
    bool perft;
    std::vector<std::string> args;
    std::string err;
};

void PrintTo(const BadRun& c, std::ostream* os) {
    *os << c.name;
}

class BadArguments : public ::testing::TestWithParam<BadRun> { };

// Unlike san, these commands must leave out empty on a refusal, with the whole explanation in err.
TEST_P(BadArguments, ExitWithCodeTwoAndAMessage) {
    const BadRun& c = GetParam();
    const Outcome run = c.perft ? Perft(c.args) : Moves(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
}

// The depth must be a whole number from 1 to 7 with nothing after it: "2x" is refused rather than
// read as 2, and 0 and 64 lie outside the range. PerftNoKing has a valid depth, so its refusal
// comes from the position alone.
INSTANTIATE_TEST_SUITE_P(Commands, BadArguments,
    ::testing::Values(
        BadRun { "MalformedFen", false, { "--fen", "4k3/8/8/44p/8/8/8/4K3 w - - 0 1" },
            "chess3d-cli moves: bad FEN: rank 5 has 9 squares\n" },
        BadRun { "MissingFen", false, {}, "chess3d-cli moves: missing --fen FEN\n" },
        BadRun { "UnknownArgument", false, { "--fen", "4k3/8/8/8/8/8/8/4K3 w - -", "--deep" },
            "chess3d-cli moves: unexpected argument '--deep'\n" },
        BadRun { "PerftWithoutDepth", true, { "--fen", "4k3/8/8/8/8/8/8/4K3 w - -" },
            "chess3d-cli perft: missing --depth N\n" },
        BadRun { "PerftBadDepth", true, { "--fen", "4k3/8/8/8/8/8/8/4K3 w - -", "--depth", "2x" },
            "chess3d-cli perft: --depth takes a whole number from 1 to 7 (deeper counts run for "
            "hours), got '2x'\n" },
        BadRun { "PerftZeroDepth", true, { "--fen", "4k3/8/8/8/8/8/8/4K3 w - -", "--depth", "0" },
            "chess3d-cli perft: --depth takes a whole number from 1 to 7 (deeper counts run for "
            "hours), got '0'\n" },
        BadRun { "PerftTooDeep", true, { "--fen", "4k3/8/8/8/8/8/8/4K3 w - -", "--depth", "64" },
            "chess3d-cli perft: --depth takes a whole number from 1 to 7 (deeper counts run for "
            "hours), got '64'\n" },
        BadRun { "PerftNoKing", true, { "--fen", "8/8/8/8/8/8/8/4K3 w - -", "--depth", "1" },
            "chess3d-cli perft: bad FEN: no black king\n" }),
    [](const auto& info) { return info.param.name; });

// pgn --file F reads the game from a file of this test's own.
class PgnCommand : public ::testing::Test {
protected:
    // The temporary stream is closed at the end of its statement, so the text is fully on disk
    // before the command opens the file.
    Outcome RunOn(const std::string& text) {
        std::ofstream(file_, std::ios::binary) << text;
        return Pgn({ "--file", file_.string() });
    }
    // Takes raw arguments, so a test can also leave out the file or its name.
    static Outcome Pgn(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = app::RunPgnCommand(args, out, err);
        return { code, out.str(), err.str() };
    }
    // Does no harm when the test wrote no file: remove then just returns false.
    void TearDown() override { std::filesystem::remove(file_); }

    // The process id keeps test processes that run at the same time from sharing a file.
    const std::filesystem::path file_ = std::filesystem::path(::testing::TempDir())
        / ("chess3d-pgn-" + std::to_string(::getpid()) + ".pgn");
};

// The last two fields come from the replay: g4 is a pawn move and resets the halfmove clock, Qh4
// makes it 1, and two completed black moves raise the move number from 1 to 3.
TEST_F(PgnCommand, PrintsTheFinalPosition) {
    const Outcome run = RunOn("[Event \"x\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\n");
}

TEST_F(PgnCommand, RejectsWithTheLineAndTheReason) {
    const Outcome illegal = RunOn("[Event \"x\"]\n\n1. e4 e5\n2. Ke3 *\n");
    EXPECT_EQ(illegal.code, 2);
    EXPECT_EQ(illegal.out, "");
    EXPECT_EQ(illegal.err,
        "chess3d-cli pgn: " + file_.string()
            + ":4: Ke3 is not a legal move for white: no king can go to e3\n");

    const Outcome malformed = RunOn("1. e4 {never closed\n");
    EXPECT_EQ(malformed.code, 2);
    EXPECT_NE(malformed.err.find(file_.string() + ":1: a comment"), std::string::npos)
        << malformed.err;

    for (const auto& args : std::vector<std::vector<std::string>> {
             {}, { "--file" }, { "--file", ::testing::TempDir() }, { "--file", file_.string() } }) {
        const Outcome run = Pgn(args); // no file, a folder, a file that is not there
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("chess3d-cli pgn: "), std::string::npos);
    }
}

} // namespace
