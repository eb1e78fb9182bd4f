#pragma once
// Keeps the game across closing: after every move of a game that began at the starting position
// the unfinished game goes to the save file, and a game that ends (no legal move, resignation)
// drops it. When the player continues from the main menu, the board scene starts as always and
// then plays the saved moves through the board manager's own move execution, so every rule and
// reference (castling rights, en passant, promoted queens) comes out as it was in play.
//
// Start() runs after the board manager's (the scene creates this component last): it listens to
// the board and, when a replay was asked for, replays the save. A save that does not replay to
// its position is set aside with an error log and the board is set up afresh.
#include "board/SavedGame.h"
#include "platform/engine/Component.h"

#include <optional>
#include <string>

namespace board {

class BoardManager;

class GameResume : public engine::Component {
public:
    ENGINE_COMPONENT(GameResume, engine::Component)
    // Set by the main menu's Continue, read (and cleared) by the next board scene's start.
    static inline bool requested = false;
    void Start() override;

    // Whether the saved moves are being played back at this moment (nothing to announce).
    bool replaying() const { return replaying_; }

    // Writes the save again now (the hints left have changed), when this game is the one saved.
    void Keep();

    // Plays `game`'s moves on `board`, which holds the starting position: what is wrong when a
    // move is not legal there or the moves do not lead to the saved position.
    [[nodiscard]] std::optional<std::string> Replay(BoardManager& board, const SavedGameData& game);

private:
    void Resume(BoardManager& board);

    bool replaying_ = false;
    bool endedInReplay_ = false;
};

} // namespace board
