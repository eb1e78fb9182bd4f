#pragma once
// The unfinished game on disk, so a player who closes the game can continue it: the moves from
// the starting position in UCI notation, the FEN they lead to and the hints left, in "game.txt"
// beside the key-value store (written the store's way: a whole new file renamed over the old one,
// and a file that does not read moved aside as "game.txt.corrupt").
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct SavedGameData {
    std::vector<std::string> moves; // "e2e4", "e7e8q", ...
    std::string fen; // the position after the last move
    // The hints left in the game (none in a save from before the count was kept: the game then
    // goes on with a new game's count).
    std::optional<int> hintsLeft {};
};

class SavedGame {
public:
    // game.txt in the folder of the default key-value store; empty (kept in memory) when that
    // store is kept in memory. SetFile overrides it (tests); an empty path restores the default.
    static std::filesystem::path File();
    static void SetFile(std::filesystem::path file);

    // The saved game when there is one that replays: every move legal in turn from the starting
    // position, none ending the game, the last one leading to the saved FEN. A save that does
    // not (a corrupt or foreign file) is set aside with an error log, and there is none.
    static std::optional<SavedGameData> Load();
    // Replaces the save; false (and an error log) when it cannot be written.
    static bool Write(const SavedGameData& game);
    // Whether there is a save (without replaying it).
    static bool Exists();
    // Drops the save: a new game begins or the game has ended.
    static void Remove();
    // Moves the save aside (its moves do not replay, say), logging `problem`; no save is left.
    static void SetAside(const std::string& problem);
};

} // namespace board
