#pragma once
// Keeps every finished game: when the board tells that a game has ended (the side to move had no
// legal move, or white resigned), the game goes as PGN to a file of its own in games/ of the data
// folder, named after the moment it ended ("2026-12-24-081530.pgn"; "-2", "-3" ... when that name
// is taken), written whole or not at all. A saved game played back at start, which only ends when
// it is foreign, is not kept.
//
// Start() runs after the board manager's (the scene creates this component after it): it
// listens to the board. The scene's game-over card finds it to offer the last game.
#include "board/BoardManager.h"
#include "platform/engine/Component.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace board {

class GameResume;

class GameRecord : public engine::Component {
public:
    ENGINE_COMPONENT(GameRecord, engine::Component)
    void Start() override;

    // games/ in the folder of the default key-value store; empty (nothing written, the text
    // kept in memory) when that store is kept in memory. SetFolder overrides it (tests); an empty
    // path restores the default.
    static std::filesystem::path Folder();
    static void SetFolder(std::filesystem::path folder);

    // The PGN of the game on `board` that has just ended in `ending`, dated `when` (UTC): the
    // player is White and the computer Black; the result names the side that did not lose, and
    // an ending without legal moves is marked in a comment after the last move.
    static std::string PgnOf(
        const BoardManager& board, GameEnding ending, std::chrono::system_clock::time_point when);

    // The last finished game of this scene: its PGN (empty before the first) and the file it was
    // written to (empty when it could not be written or the store is kept in memory).
    const std::string& lastPgn() const { return lastPgn_; }
    const std::filesystem::path& lastFile() const { return lastFile_; }
    // The name the last game's file has or would have ("2026-12-24-081530.pgn").
    const std::string& lastName() const { return lastName_; }

    // Writes the last game again when its file is missing (a failed write, a removed file):
    // the file, or empty when there is no game or it cannot be written.
    std::filesystem::path SaveLast();

private:
    void Keep(const BoardManager& board, GameEnding ending);

    std::string lastPgn_;
    std::string lastName_;
    std::filesystem::path lastFile_;
    // The scene's replay of a saved game, whose ending is not kept.
    engine::Weak<const GameResume> resume_;
};

} // namespace board
