// Keeping the unfinished game: the save after every move, the replay when the player continues,
// and saves that do not replay.
#include "tests/board/BoardFixture.h"

#include "board/GameResume.h"
#include "board/Hints.h"
#include "board/SavedGame.h"
#include "board/Takeback.h"
#include "rules/Notation.h"
#include "ui/MainMenu.h"

#include <fstream>
#include <random>
#include <sstream>

using board::GameResume;
using board::SavedGame;
using rules::Chessman;
using rules::PieceRef;

namespace {

// What a replay must bring back: the FEN (castling rights and en passant included), every
// piece with its moved flag, and the squares the king and rook references point at.
struct Snapshot {
    std::string fen;
    std::string pieces;
    std::string references;
    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << s.fen << " | " << s.pieces << " | " << s.references;
}

class ResumeTest : public SavedGameTest {
protected:
    // The board scene started anew, as Continue starts it.
    void Continue() {
        GameResume::requested = true;
        StartScene();
        EXPECT_FALSE(GameResume::requested) << "a request is answered once";
    }

    Snapshot Take() {
        Snapshot s { board->Fen(), "", "" };
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (Chessman* p = At(x, y))
                    s.pieces += std::string(p->ClassName()) + (p->isWhite ? "W" : "B")
                        + std::to_string(x) + std::to_string(y) + (p->isMoved ? "m " : " ");
        for (const PieceRef* ref : { &board->WhiteKing, &board->BlackKing, &board->WhiteRook1,
                 &board->WhiteRook2, &board->BlackRook1, &board->BlackRook2 }) {
            const Chessman* p = ref->get();
            s.references += p ? std::to_string(p->currentX) + std::to_string(p->currentY) + " "
                              : std::string("none ");
        }
        return s;
    }

    void WriteSave(const std::string& text) { std::ofstream(saveFile, std::ios::binary) << text; }
    bool Exists(const char* suffix = "") {
        std::filesystem::path file = saveFile;
        file += suffix;
        return std::filesystem::exists(file);
    }
};

// --- Save and replay ---

TEST_F(ResumeTest, RandomGamesReplayToThePositionTheyReached) {
    int resumed = 0;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StartScene();
        std::mt19937 random(seed);
        const int plies = 20 + static_cast<int>(random() % 100);
        bool ended = false;
        for (int ply = 0; ply < plies && !ended; ++ply) {
            std::vector<std::string> moves;
            for (const auto& entry : board->GetActiveChessmans()) {
                Chessman* piece = PieceOf(entry);
                if (!piece || piece->isWhite != board->isWhiteTurn) continue;
                const int fx = piece->currentX, fy = piece->currentY;
                for (const auto [x, y] : piece->PossibleMoves())
                    moves.push_back(rules::UciMove(
                        fx, fy, x, y, piece->kind == rules::PieceKind::Pawn && (y == 0 || y == 7)));
            }
            ASSERT_FALSE(moves.empty());
            Play(moves[random() % moves.size()]);
            ended = !board->MovesPlayed().empty() && board->MovesPlayed().back().noLegalMove;
        }
        if (ended) {
            EXPECT_FALSE(Exists()) << "a finished game leaves no save";
            continue;
        }
        const Snapshot played = Take();
        const size_t count = board->MovesPlayed().size();
        Continue();
        EXPECT_EQ(Take(), played);
        EXPECT_EQ(board->MovesPlayed().size(), count);
        ExpectConsistent();
        ++resumed;
    }
    EXPECT_GT(resumed, 8) << "too few random games were left unfinished to test the replay";
}

TEST_F(ResumeTest, CastlingEnPassantAndPromotionComeBackAsPlayed) {
    struct Game {
        const char* moves;
        const char* next; // a move after the replay
    };
    const Game games[] = {
        // en passant, then both sides castle: kings and rooks moved, rights gone
        { "e2e4 d7d5 e4e5 f7f5 e5f6 g8f6 g1f3 c8e6 f1e2 d8d6 e1g1 b8c6 d2d4 e8c8", "a2a3" },
        // a white queen from promotion on h8; black's h8 rook moved to g8
        { "h2h4 g7g5 h4g5 h7h6 g5h6 g8f6 h6h7 h8g8 h7h8q", "g8h8" },
        // black's a8 rook taken on its square: its reference reads as none after the replay too
        { "g2g3 b7b6 f1g2 c8b7 g2b7 b8c6 b7a8 e7e6", "a8c6" },
    };
    for (const Game& game : games) {
        SCOPED_TRACE(game.moves);
        StartScene();
        std::istringstream words(game.moves);
        for (std::string move; words >> move;) Play(move);
        const Snapshot played = Take();
        Continue();
        EXPECT_EQ(Take(), played);
        Play(game.next); // the replayed game goes on, and the save follows it
        const Snapshot next = Take();
        Continue();
        EXPECT_EQ(Take(), next);
    }
}

TEST_F(ResumeTest, PlayDropsTheSaveAndAFinishedGameRemovesIt) {
    StartScene();
    EXPECT_FALSE(Exists()) << "nothing is saved before the first move";
    Play("f2f3");
    EXPECT_TRUE(Exists());
    Play("e7e5");
    Play("g2g4");
    Play("d8h4"); // mate
    EXPECT_FALSE(Exists());

    StartScene();
    Play("e2e4");
    ASSERT_TRUE(Exists());
    ui::MainMenu().ForgetSavedGame();
    EXPECT_FALSE(Exists());
    EXPECT_FALSE(ui::MainMenu::CanContinue());
}

TEST_F(ResumeTest, AGameFromAFenIsNotSaved) {
    StartScene();
    SetUpFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    Play("e2e4");
    EXPECT_FALSE(Exists());
}

// --- The hints left ---

TEST_F(ResumeTest, TheHintsLeftAreKeptWithTheGame) {
    auto hints = [&] { return engine().FindFirst<board::Hints>(); };
    StartScene();
    Play("e2e4");
    Play("e7e5");
    ASSERT_NE(hints(), nullptr);
    hints()->Hint();
    ASSERT_TRUE(hints()->Shown());
    // Kept at once: closing before white moves does not give the hint back.
    Continue();
    EXPECT_EQ(hints()->Left(), board::Hints::PER_GAME - 1);
    hints()->Hint();
    Play(hints()->Shown().value_or("g1f3"));
    Play("b8c6");
    Continue();
    EXPECT_EQ(hints()->Left(), board::Hints::PER_GAME - 2);
    // A takeback keeps the count in the save too.
    engine().FindFirst<board::Takeback>()->Undo();
    Continue();
    EXPECT_EQ(hints()->Left(), board::Hints::PER_GAME - 2);
    // Hints won on the menu meanwhile come on top of those the game kept.
    board::Hints::GrantForNextGame(board::Hints::PER_AD);
    Continue();
    EXPECT_EQ(hints()->Left(), board::Hints::PER_GAME - 2 + board::Hints::PER_AD);
    // A new game starts with its own.
    ui::MainMenu().ForgetSavedGame();
    StartScene();
    EXPECT_EQ(hints()->Left(), board::Hints::PER_GAME);
}

TEST_F(ResumeTest, ASaveWithoutItsHintsCountContinuesWithAFreshCount) {
    const std::string afterE4
        = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\\sb\\sKQkq\\se3\\s0\\s1";
    struct Case {
        const char* name;
        std::string hintsLine;
        int left;
    };
    const Case cases[] = {
        { "written before hints were kept", "", board::Hints::PER_GAME },
        { "none left", "i hints 0\n", 0 },
        { "some left", "i hints 7\n", 7 },
        { "below none", "i hints -4\n", 0 },
        { "not a number", "s hints many\n", board::Hints::PER_GAME },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave("chess3d-store 1\ns fen " + afterE4 + "\n" + c.hintsLine + "s moves e2e4\n");
        ASSERT_TRUE(ui::MainMenu::CanContinue());
        Continue();
        EXPECT_EQ(board->MovesPlayed().size(), 1u) << "the game replays";
        EXPECT_EQ(engine().FindFirst<board::Hints>()->Left(), c.left);
    }
}

// --- Saves that do not replay ---

TEST_F(ResumeTest, ASaveThatDoesNotReplayIsSetAsideAndOffersNoContinue) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\\sw\\sKQkq\\s-\\s0\\s1";
    const std::string afterE4
        = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\\sb\\sKQkq\\se3\\s0\\s1";
    struct Case {
        const char* name;
        std::string file;
        const char* logged; // part of the error line
    };
    const Case cases[] = {
        { "not a store", "garbage\n", "expected \"chess3d-store 1\"" },
        { "cut short", "chess3d-store 1\ns fen " + afterE4, "cut short" },
        { "no moves", "chess3d-store 1\ns fen " + afterE4 + "\n", "has no moves" },
        { "illegal move", "chess3d-store 1\ns fen " + afterE4 + "\ns moves e2e5\n",
            "move 1 (e2e5): not a legal move for white" },
        { "black first", "chess3d-store 1\ns fen " + afterE4 + "\ns moves e7e5\n",
            "is not white's" },
        { "not a move", "chess3d-store 1\ns fen " + start + "\ns moves Nf3\n",
            "not a move in UCI" },
        { "another position", "chess3d-store 1\ns fen " + start + "\ns moves e2e4\n",
            "not to the saved" },
        { "a finished game", "chess3d-store 1\ns fen x\ns moves f2f3\\se7e5\\sg2g4\\sd8h4\n",
            "move 4 (d8h4) ends the game" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::Capture errors;
        WriteSave(c.file);
        EXPECT_FALSE(ui::MainMenu::CanContinue());
        EXPECT_FALSE(Exists());
        EXPECT_TRUE(Exists(".corrupt"));
        bool logged = false;
        for (const auto& r : errors.records())
            logged = logged
                || (r.level == engine::log::Level::Error
                    && r.text.find(c.logged) != std::string::npos);
        EXPECT_TRUE(logged) << "no error line with \"" << c.logged << "\"";
        std::filesystem::remove(saveFile.string() + ".corrupt");

        // Continue with such a file (say it changed after the menu) gives a fresh game.
        WriteSave(c.file);
        Continue();
        EXPECT_EQ(board->Fen(), board::BoardManager::START_FEN);
        EXPECT_FALSE(Panel()->activeSelf());
        EXPECT_EQ(engine().timeScale(), 1.0f);
        EXPECT_TRUE(Exists(".corrupt"));
        std::filesystem::remove(saveFile.string() + ".corrupt");
    }
}

TEST_F(ResumeTest, TheBoardRefusesAReplayThatGoesWrong) {
    // The save is checked on a position of its own before the board replays it; should the two
    // ever disagree, the board's replay says what went wrong too.
    StartScene();
    GameResume* resume = engine().FindFirst<GameResume>();
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->Replay(*board, { { "e2e4", "e2e5" }, "" }),
        "move 2 (e2e5): no piece of the side to move stands on e2");
    StartScene();
    EXPECT_EQ(engine().FindFirst<GameResume>()->Replay(
                  *board, { { "e2e4" }, "8/8/8/8/8/8/8/8 w - - 0 1" }),
        "the moves lead to rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1, not to the "
        "saved 8/8/8/8/8/8/8/8 w - - 0 1");
}

} // namespace
