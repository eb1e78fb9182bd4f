/*
 * Follows the game through the board's signals, noting the FEN after each played move, and takes
 * moves back by replaying a shorter list. CanUndo() and Undo() both rely on MovesKept() to turn
 * the number of moves played into the number that stay. Undo() packs those moves, the FEN they
 * must reach and the hints left into a SavedGameData, loads the set-up position and hands the data
 * to GameResume, then brings the save file into line.
 */
#include "board/Takeback.h"

#include "analytics/GameAnalyticsManager.h"
#include "board/BoardManager.h"
#include "board/GameResume.h"
#include "board/Hints.h"
#include "board/SavedGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace board {

using engine::log::Channel;

void Takeback::Start() {
    BoardManager* board = BoardManager::Instance;
    if (!board) return;
    board->MovePlayed().Connect(this, [this](const PlayedMove&) {
        if (const BoardManager* live = BoardManager::Instance) fens_.push_back(live->Fen());
    });
    board->PositionSetUp().Connect(this, [this] {
        fens_.clear();
        resigned_ = false;
    });
    // A resignation by white blocks CanUndo() until the next set-up clears the flag; other endings
    // leave it alone.
    board->GameEnded().Connect(this, [this](GameEnding ending) {
        if (ending == GameEnding::WhiteResigned) resigned_ = true;
    });
}

namespace {

// In a FEN the side to move is the one field that can read "w" between two spaces, so a plain
// search is enough.
bool WhiteFirst(const BoardManager& board) {
    return board.SetUpFen().find(" w ") != std::string::npos;
}

} // namespace

// Walks back to white's newest move and returns its index, which is also the number of moves
// before it. With white first and 4 moves, index 3 is black's and index 2 is white's, so 2 stay;
// with black first and 3 moves, index 1 is white's, so 1 stays.
size_t Takeback::MovesKept(size_t moves, bool whiteFirst) {
    for (size_t kept = moves; kept > 0; --kept) {
        // Move `kept - 1` (counted from 0) is white's when it has the set-up side's parity.
        if (((kept - 1) % 2 == 0) == whiteFirst) return kept - 1;
    }
    return moves; // white has not moved yet
}

bool Takeback::CanUndo() const {
    const BoardManager* board = BoardManager::Instance;
    if (!board || resigned_) return false;
    const size_t played = board->MovesPlayed().size();
    // Equal counts mean white has no move to take back. This also covers an empty list, so back()
    // below has an element to read.
    if (MovesKept(played, WhiteFirst(*board)) == played) return false;
    // Black to move is black thinking, unless black could not move and the game is over.
    return board->isWhiteTurn || board->MovesPlayed().back().noLegalMove;
}

void Takeback::Undo() {
    BoardManager* board = BoardManager::Instance;
    GameResume* resume = gameObject()->engine().FindFirst<GameResume>();
    if (!board || !resume || !CanUndo()) return;

    // fens_ is indexed by move number below, so it must hold one entry per move; this is checked
    // before the board is touched.
    if (fens_.size() != board->MovesPlayed().size()) {
        engine::log::Error(Channel::Board, "takeback: the positions of the game were not followed");
        return;
    }
    // The ending, the set-up FEN and the moves are all read before LoadFen() sets the board up
    // anew.
    const bool wasOver = board->MovesPlayed().back().noLegalMove;
    const std::string setUp = board->SetUpFen();
    const bool whiteFirst = WhiteFirst(*board);
    const size_t kept = MovesKept(board->MovesPlayed().size(), whiteFirst);
    SavedGameData game;
    for (size_t i = 0; i < kept; ++i) game.moves.push_back(board->MovesPlayed()[i].Uci());
    // Entry kept - 1 is the position after the last staying move; with no move left the target is
    // the set-up position itself.
    game.fen = kept == 0 ? setUp : fens_.at(kept - 1);
    if (const Hints* hints = gameObject()->engine().FindFirst<Hints>())
        game.hintsLeft = hints->Left();

    // Lowers the flag on every way out of Undo(), the early returns included.
    struct TakingBack {
        bool& flag;
        explicit TakingBack(bool& f)
            : flag(f) {
            flag = true;
        }
        ~TakingBack() { flag = false; }
    } takingBack(takingBack_);
    if (const auto problem = board->LoadFen(setUp)) {
        engine::log::Error(Channel::Board, "takeback: the set-up position " + *problem);
        return;
    }
    if (const auto problem = resume->Replay(*board, game)) {
        // The board played these moves itself a moment ago; this is a fault of the takeback.
        engine::log::Error(Channel::Board, "takeback: " + *problem);
        return;
    }
    if (wasOver) {
        board->HideGameOver();
        gameObject()->engine().SetTimeScale(1.0f);
    }
    // A save is replayed from the standard starting position, so a game set up from another FEN is
    // not written.
    if (board->FromStartPosition()) {
        if (game.moves.empty()) {
            SavedGame::Remove();
        } else {
            SavedGame::Write(game); // a failed write says so itself
        }
    }
    engine::log::Info(Channel::Board,
        "Takeback: " + std::to_string(kept) + (kept == 1 ? " move stays" : " moves stay"));
    if (auto* analytics = analytics::GameAnalyticsManager::Instance.get())
        analytics->SendDesignEvent("Board:Undo");
}

} // namespace board
