// Taking moves back: white's last move and black's answer go, again and again back to the start;
// the position, the move list, the status line and the saved game come back as they stood, also
// after the end of a game; and nothing is taken back while black is to answer or after resigning.
#include "tests/board/BoardFixture.h"

#include "board/GameResume.h"
#include "board/GameStatus.h"
#include "board/SavedGame.h"
#include "board/Takeback.h"
#include "platform/engine/UI.h"
#include "rules/Notation.h"

#include <fstream>
#include <sstream>

using board::GameResume;
using board::SavedGame;
using board::Takeback;

namespace {

// What a takeback must bring back.
struct Snapshot {
    std::string fen, moves, status, save, marker;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << s.fen << " | " << s.moves << " | " << s.status << " | save " << s.save << " | "
         << s.marker;
}

class TakebackTest : public SavedGameTest {
protected:
    void PlayAll(const std::string& moves) {
        std::istringstream words(moves);
        for (std::string move; words >> move;) Play(move);
    }

    Takeback* Undoer() { return engine().FindFirst<Takeback>(); }
    // A press on the Undo button, as the player makes it.
    void PressUndo() {
        engine::UIButton* undo = nullptr;
        for (auto* b : engine().FindAll<engine::UIButton>())
            if (b->gameObject()->name == "UndoButton") undo = b;
        ASSERT_TRUE(undo && undo->visible());
        PressAt(undo->ScreenRect(engine().screenSize()).center());
        Frame();
    }

    Snapshot Take() {
        std::ostringstream save;
        if (std::ifstream in { saveFile, std::ios::binary }) save << in.rdbuf();
        const auto last = board->LastMove();
        const std::string marker = last ? std::to_string(last->fromX) + std::to_string(last->fromY)
                + std::to_string(last->toX) + std::to_string(last->toY)
                                        : "none";
        return { board->Fen(), board::MoveListText(board->MovesPlayed()), board::StatusText(*board),
            save.str(), marker };
    }
};

TEST(TakebackMoves, WhitesLastMoveAndWhatFollowedGo) {
    struct Case {
        size_t moves;
        bool whiteFirst;
        size_t kept;
    };
    const Case cases[] = {
        { 0, true, 0 }, // nothing to take back
        { 1, true, 0 }, // white's first move (black has not answered: the game ended)
        { 2, true, 0 },
        { 3, true, 2 },
        { 4, true, 2 },
        { 9, true, 8 },
        { 1, false, 1 }, // from a position with black to move: black's first move stays ...
        { 2, false, 1 }, // ... white's answer goes
        { 3, false, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Takeback::MovesKept(c.moves, c.whiteFirst), c.kept)
            << c.moves << (c.whiteFirst ? " from white" : " from black");
}

TEST_F(TakebackTest, EveryPairComesBackAsItStoodBackToTheStart) {
    // En passant, castling on both sides, a capture of the a8 rook and a promotion: every rule
    // and reference the replay must get right.
    const char* game = "e2e4 d7d5 e4e5 f7f5 e5f6 g8f6 g1f3 c8e6 f1e2 b8c6 e1g1 d8d6 "
                       "b2b3 e8c8 c1a3 d6a3 b1a3 h7h5 a3b5 h5h4";
    StartScene();
    EXPECT_FALSE(Undoer()->CanUndo()) << "nothing to take back at the start";
    std::vector<Snapshot> stood { Take() };
    std::istringstream words(game);
    for (std::string white, black; words >> white >> black;) {
        Play(white);
        EXPECT_FALSE(Undoer()->CanUndo()) << "black has not answered " << white;
        Play(black);
        stood.push_back(Take());
    }
    stood.pop_back();
    while (!stood.empty()) {
        PressUndo();
        EXPECT_EQ(Take(), stood.back());
        ExpectConsistent();
        stood.pop_back();
    }
    EXPECT_FALSE(std::filesystem::exists(saveFile)) << "back at the start nothing is kept";
    EXPECT_FALSE(Undoer()->CanUndo());

    // The game goes on after a takeback, and Continue brings the taken-back game.
    PlayAll("d2d4 d7d5 c2c4 e7e6");
    PressUndo();
    const Snapshot after = Take();
    EXPECT_EQ(board::MoveListText(board->MovesPlayed()), "1. d4 d5");
    GameResume::requested = true;
    StartScene();
    EXPECT_EQ(Take(), after);
    PressUndo();
    EXPECT_EQ(board->Fen(), board::BoardManager::START_FEN);
    ExpectConsistent();
}

TEST_F(TakebackTest, AFinishedGameIsTakenBackAndGoesOn) {
    struct Case {
        const char* moves;
        const char* kept; // the move list after the takeback
    };
    const Case cases[] = {
        { "f2f3 e7e5 g2g4 d8h4", "1. f3 e5" }, // black mates: black's mate and white's move go
        { "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7", "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6" }, // white mates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        StartScene();
        PlayAll(c.moves);
        ASSERT_TRUE(Panel()->activeSelf());
        ASSERT_FALSE(std::filesystem::exists(saveFile));
        PressUndo();
        EXPECT_FALSE(Panel()->activeSelf());
        EXPECT_EQ(engine().timeScale(), 1.0f);
        EXPECT_EQ(board::MoveListText(board->MovesPlayed()), c.kept);
        EXPECT_TRUE(board->isWhiteTurn);
        EXPECT_EQ(Tiles(), "none") << "no checkmate tiles are left";
        EXPECT_TRUE(std::filesystem::exists(saveFile)) << "the game is kept again";
        ExpectConsistent();
        Play("a2a3"); // and goes on
        EXPECT_FALSE(board->isWhiteTurn);
    }
}

TEST_F(TakebackTest, NothingIsTakenBackAfterResigning) {
    StartScene();
    PlayAll("e2e4 e7e5");
    board->Resign();
    const std::string fen = board->Fen();
    EXPECT_FALSE(Undoer()->CanUndo());
    Undoer()->Undo();
    EXPECT_EQ(board->Fen(), fen);
    EXPECT_EQ(board->MovesPlayed().size(), 2u);
}

TEST_F(TakebackTest, AGameFromAFenGoesBackToItsPosition) {
    StartScene();
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
    SetUpFen(fen);
    PlayAll("e8d7 e2e4 d7e6");
    Undoer()->Undo();
    EXPECT_EQ(board::MoveListText(board->MovesPlayed()), "1... Kd7");
    EXPECT_FALSE(Undoer()->CanUndo()) << "black's first move stays: white never had one";
    Undoer()->Undo();
    EXPECT_EQ(board->MovesPlayed().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(saveFile));
}

} // namespace
