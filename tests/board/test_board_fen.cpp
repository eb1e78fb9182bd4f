// FEN import into the live board and export from it: round trips, what an import sets (pieces
// from the templates, moved flags, references, the turn, cleared selection), malformed input
// that changes nothing, and the scenario commands built on it.
#include "tests/board/BoardFixture.h"

#include "platform/engine/KeyValueStore.h"
#include "platform/host/Scenario.h"
#include "rules/Fen.h"

#include <limits>
#include <sstream>

using rules::Chessman;
using rules::PieceRef;

namespace {

// Each position goes in and must come out character for character, so the board has to hold all
// six FEN fields. The five cover the full start, castling rights split as Kq, an en passant
// square, clocks that are not at their start (12 and 40), and pawns one step from promotion on
// both sides.
TEST_F(BoardTest, FenRoundTrips) {
    StartScene();
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
        "4k3/8/8/8/8/8/8/4K3 b - - 12 40",
        "8/2P5/8/8/8/8/5p2/K6k w - - 0 1",
    };
    for (const char* fen : fens) {
        SetUpFen(fen);
        EXPECT_EQ(board->Fen(), fen);
        ExpectConsistent();
        for (const auto& entry : board->GetActiveChessmans()) {
            const Chessman* piece = PieceOf(entry);
            // The name is checked against the colour and class of the piece itself, so a piece
            // made from another template fails here even where the exported FEN matches.
            EXPECT_EQ(
                entry->name, std::string(piece->isWhite ? "White" : "Black") + piece->ClassName())
                << "spawned from its own template";
        }
    }
}

// Board x runs from the h-file (0) to the a-file (7) and y from rank 8 (0) to rank 1 (7), so e1 is
// (3,7) and a8 is (7,0).
TEST_F(BoardTest, FenImportSetsFlagsReferencesAndTheTurn) {
    StartScene();
    // Kq leaves each side one right, so both colours are tested with one rook that may castle and
    // one that may not.
    SetUpFen("r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1");
    EXPECT_FALSE(board->isWhiteTurn);
    EXPECT_EQ(board->WhiteKing.get(), At(3, 7));
    EXPECT_EQ(board->BlackKing.get(), At(3, 0));
    struct Rook {
        const PieceRef& ref;
        int x, y;
        bool moved;
    } rooks[] = {
        { board->WhiteRook1, 0, 7, false }, // K: the h1 rook may castle
        { board->WhiteRook2, 7, 7, true }, { board->BlackRook1, 0, 0, true },
        { board->BlackRook2, 7, 0, false }, // q: the a8 rook may castle
    };
    // A lost right does not drop the rook reference. The a1 rook has no Q, yet WhiteRook2 still
    // points at it and only isMoved tells the difference.
    for (const Rook& r : rooks) {
        EXPECT_EQ(r.ref.get(), At(r.x, r.y)) << r.x << "," << r.y;
        EXPECT_EQ(At(r.x, r.y)->isMoved, r.moved) << r.x << "," << r.y;
    }
    // White keeps one of its two rights, so the king has to count as unmoved; the missing Q rests
    // on the a1 rook alone.
    EXPECT_FALSE(board->WhiteKing->isMoved);

    // Rooks off their corners are no rook references.
    SetUpFen("4k3/8/8/8/8/8/8/1R2K1R1 w - - 0 1");
    // The rooks stand on b1 and g1, and the import before this one had filled both references, so
    // they must be emptied and not just left alone.
    EXPECT_FALSE(board->WhiteRook1);
    EXPECT_FALSE(board->WhiteRook2);
    EXPECT_TRUE(board->isWhiteTurn);
}

TEST_F(BoardTest, FenImportClearsTheSelectionAndMarksACheck) {
    StartScene();
    // Picks the d2 pawn, so that the import has a selection, allowed moves and tiles to clear.
    Tap(4, 6);
    ASSERT_TRUE(board->SelectedChessman);
    SetUpFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_FALSE(board->SelectedChessman);
    EXPECT_FALSE(board->allowedMoves);
    EXPECT_EQ(Tiles(), "none");
    // The same position with the a1 rook turned black: it now attacks e1 along the empty first
    // rank, and e1 is square 3,7.
    SetUpFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_EQ(Tiles(), "check 3,7") << "between moves the side to move's check shows";
    // Counted after a frame: two kings and one rook make three, so any piece left from the start
    // or from the first import would raise the number.
    Frame();
    EXPECT_EQ(engine().FindAll<Chessman>().size(), 3u) << "the old pieces are gone";
}

TEST_F(BoardTest, MalformedFenNamesTheProblemAndChangesNothing) {
    StartScene();
    // With a pawn picked, a refused import also has a selection and coloured tiles that it could
    // wrongly clear.
    Tap(4, 6);
    const std::string fen = board->Fen();
    const std::string tiles = Tiles();
    // These handles are compared by object, so a board torn down and rebuilt with the same
    // placement would fail although its FEN is equal.
    const std::vector<engine::Weak<engine::GameObject>> objects = board->GetActiveChessmans();
    struct Case {
        const char* fen;
        const char* says;
    } cases[] = {
        { "", "fields" },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "ranks" },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "side to move" },
        { "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 6" },
        { "4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "en passant" },
        { "4k3/8/8/8/8/8/8/4K3 w K - 0 1", "castling" },
        { "4k3/8/8/8/8/8/8/8 w - - 0 1", "no white king" },
        { "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "in check" },
    };
    // Several cases are well formed but impossible: K without a rook on h1, e3 without a pawn that
    // just passed it, and a white rook on e7 attacking the black king while white is to move. The
    // text looked for is only part of the message, enough to show which check refused.
    for (const Case& c : cases) {
        const std::optional<std::string> error = board->LoadFen(c.fen);
        ASSERT_TRUE(error) << c.fen;
        EXPECT_NE(error->find(c.says), std::string::npos) << *error;
        EXPECT_EQ(board->Fen(), fen) << c.fen;
        EXPECT_EQ(board->GetActiveChessmans(), objects) << c.fen;
        EXPECT_EQ(Tiles(), tiles) << c.fen;
        EXPECT_EQ(board->SelectedChessman.get(), At(4, 6)) << c.fen;
    }
}

struct ScriptResult {
    int code;
    std::string out;
    std::string err;
};

// The streams belong to one run, so each result holds that script's text alone. The commands are
// registered again on each call, so registering has to bear repetition.
ScriptResult RunScript(host::HeadlessHost& h, const std::string& script) {
    board::RegisterScenarioCommands();
    std::ostringstream out, err;
    host::ScenarioRunner runner(h, out, err);
    const int code = runner.Run(script);
    return { code, out.str(), err.str() };
}

TEST_F(BoardTest, ScenarioCommandsNeedABoardAndCheckWhatTheySay) {
    {
        host::HeadlessHost empty;
        // A scene whose builder adds nothing: one is loaded, but the fen command finds no board
        // manager in it.
        empty.engine().SetBuildOrder({ { "Empty", [](engine::Engine&) {} } });
        empty.engine().LoadScene(0);
        ScriptResult noBoard = RunScript(empty, "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
        EXPECT_EQ(noBoard.code, 1);
        EXPECT_NE(noBoard.err.find("line 1: fen: no board manager"), std::string::npos)
            << noBoard.err;
    }

    StartScene();
    // Taps d2 and then d4, so the pawn moves two squares and the turn passes to black. The FEN
    // names d3 as the en passant square although no black pawn stands next to d4.
    ScriptResult ok = RunScript(*host,
        "tap-square 4 6\n"
        "show tiles\n"
        "expect-tiles blue 4,4 4,5 yellow 4,6\n"
        "tap-square 4 4\n"
        "show fen\n"
        "expect-fen rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find("tiles: blue 4,4 4,5 yellow 4,6\n"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("fen: rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1\n"),
        std::string::npos)
        << ok.out;

    struct Failing {
        const char* script;
        const char* message;
    } failing[] = {
        { "fen 4k3/8/8 w - - 0 1\n", "line 1: fen: piece placement has 3 ranks" },
        { "expect-fen 8/8/8/8/8/8/8/8 w - - 0 1\n", "line 1: expected the fen" },
        { "expect-tiles yellow 4,6\n", "line 1: expected the tiles \"yellow 4,6\", got \"none\"" },
    };
    for (const Failing& f : failing) {
        ScriptResult r = RunScript(*host, f.script);
        EXPECT_EQ(r.code, 1) << f.script;
        EXPECT_NE(r.err.find(f.message), std::string::npos) << r.err;
    }
}

} // namespace

// The counters of a position read from a FEN at the largest int stay there: the FEN the board
// writes after more moves is one its own reader takes. "FirstTime" stops there too.
TEST_F(BoardTest, CountersAndFirstTimeStopAtTheLargestInt) {
    // Stored before the scene starts, so that the scene finds the counter already full; adding one
    // to it would overflow a signed int.
    engine::KeyValueStore::Default().SetInt("FirstTime", std::numeric_limits<int>::max());
    StartScene();
    WaitOutAdBreak();
    EXPECT_EQ(
        engine::KeyValueStore::Default().GetInt("FirstTime"), std::numeric_limits<int>::max());
    // Both counters start at the largest int. The two king moves are neither captures nor pawn
    // moves, so each would raise the first counter, and black's move would raise the second.
    SetUpFen("4k3/8/8/8/8/8/8/4K3 w - - 2147483647 2147483647");
    PlayWhite(3, 7, 3, 6); // Ke1-e2
    PlayBlack(3, 0, 3, 1); // Ke8-e7
    EXPECT_EQ(board->Fen(), "8/4k3/8/8/8/8/4K3/8 w - - 2147483647 2147483647");
    // ParseFen returns either a position or an error, so holding a FenPosition means that the text
    // was accepted.
    EXPECT_TRUE(std::holds_alternative<rules::FenPosition>(rules::ParseFen(board->Fen())));
}
