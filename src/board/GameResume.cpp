/*
 * Saves a game in progress as its moves are played and, when asked at scene start, plays the saved
 * moves back on the board. The moves rebuild the game; the saved FEN only checks where they led.
 * The replay goes through the board's own move path, so its signals reach the handlers here too,
 * and replaying_ keeps those from writing or removing the save. When a replay fails, the save is
 * set aside and the starting position loaded.
 */
#include "board/GameResume.h"

#include "board/BoardManager.h"
#include "board/Hints.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "rules/Notation.h"

namespace board {

namespace {

void Save(const BoardManager& board) {
    SavedGameData game;
    for (const PlayedMove& move : board.MovesPlayed()) game.moves.push_back(move.Uci());
    game.fen = board.Fen();
    if (const Hints* hints = board.gameObject()->engine().FindFirst<Hints>())
        game.hintsLeft = hints->Left();
    SavedGame::Write(game);
}

} // namespace

void GameResume::Start() {
    BoardManager* board = BoardManager::Instance;
    if (!board) return;
    board->MovePlayed().Connect(this, [this](const PlayedMove& move) {
        const BoardManager* live = BoardManager::Instance;
        if (replaying_ || !live || !live->FromStartPosition()) return;
        // MovePlayed comes after the end-of-game test, so saving the final move would bring back
        // the file of a finished game.
        if (!move.noLegalMove) Save(*live);
    });
    board->GameEnded().Connect(this, [this](GameEnding) {
        if (replaying_) {
            endedInReplay_ = true; // a finished game is never saved: this one is foreign
            return;
        }
        SavedGame::Remove();
    });
    if (requested) {
        requested = false;
        Resume(*board);
    }
}

void GameResume::Keep() {
    const BoardManager* board = BoardManager::Instance;
    // The save exists while this game goes on (it is written at its first move and removed when
    // it ends or a new one begins).
    if (replaying_ || !board || !board->FromStartPosition() || board->MovesPlayed().empty()
        || !SavedGame::Exists())
        return;
    // Moves and FEN are as the last move left them; what can differ by now is the hint count.
    Save(*board);
}

void GameResume::Resume(BoardManager& board) {
    const std::optional<SavedGameData> game = SavedGame::Load();
    if (!game) return;
    const std::optional<std::string> problem = Replay(board, *game);
    if (!problem) {
        if (Hints* hints = gameObject()->engine().FindFirst<Hints>(); hints && game->hintsLeft)
            hints->Resume(*game->hintsLeft);
        return;
    }

    // The replay may have stopped after some moves, so the board is set up again from scratch.
    SavedGame::SetAside("the saved game does not replay: " + *problem);
    if (auto error = board.LoadFen(BoardManager::START_FEN)) {
        engine::log::Error(
            engine::log::Channel::Board, "the starting position does not load: " + *error);
    }
    if (endedInReplay_) {
        // The replay ran into the end of a game and opened the game-over panel.
        endedInReplay_ = false;
        board.HideGameOver();
        // Opening the panel stopped the clock and HideGameOver leaves it so; without this the
        // fresh game would stand still.
        gameObject()->engine().SetTimeScale(1.0f);
    }
}

std::optional<std::string> GameResume::Replay(BoardManager& board, const SavedGameData& game) {
    // Lowers the flag on every return path, so moves played afterwards are saved again.
    struct Replaying {
        bool& flag;
        explicit Replaying(bool& f)
            : flag(f) {
            flag = true;
        }
        ~Replaying() { flag = false; }
    } replaying(replaying_);
    endedInReplay_ = false;

    for (size_t i = 0; i < game.moves.size(); ++i) {
        const std::string& uci = game.moves[i];
        const std::string where = "move " + std::to_string(i + 1) + " (" + uci + ")";
        // If move 3 of 5 ends the game, this stops at move 4; an end on the last move is caught
        // after the loop.
        if (endedInReplay_) return where + " follows the end of the game";
        const auto from = uci.size() >= 4 ? rules::ParseSquareName(uci.substr(0, 2)) : std::nullopt;
        const auto to = uci.size() >= 4 ? rules::ParseSquareName(uci.substr(2, 2)) : std::nullopt;
        if (!from || !to) return where + " is not a UCI move";
        rules::Chessman* piece = board.Chessmans->At(from->x, from->y);
        if (!piece || piece->isWhite != board.isWhiteTurn)
            return where + ": no piece of the side to move stands on " + uci.substr(0, 2);
        const rules::MoveGrid moves = piece->PossibleMoves();
        if (!moves.At(to->x, to->y)) return where + " is not a legal move";
        const bool promotes = piece->kind == rules::PieceKind::Pawn && (to->y == 0 || to->y == 7);
        // A promotion such as "e7e8q" has five characters, a plain move such as "e2e4" four.
        if (promotes != (uci.size() == 5))
            return where + (promotes ? " promotes without saying so" : " is no promotion");
        board.PlayChessman(*piece, moves, to->x, to->y);
    }
    if (endedInReplay_) return std::string("the saved game is over");
    const std::string fen = board.Fen();
    if (fen != game.fen) return "the moves lead to " + fen + ", not to the saved " + game.fen;
    return std::nullopt;
}

} // namespace board
