#include "board/SavedGame.h"

#include "board/BoardManager.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/PlainText.h"
#include "rules/Position.h"
#include "rules/San.h"
#include "rules/UciMoves.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace board {

namespace {

constexpr const char* FILE_NAME = "game.txt";
constexpr const char* MOVES_KEY = "moves";
constexpr const char* FEN_KEY = "fen";
constexpr const char* HINTS_KEY = "hints";

struct State {
    std::filesystem::path chosen; // empty: beside the default store
    // The save file as last opened.
    std::unique_ptr<engine::KeyValueStore> store;
};

State& GetState() {
    static State state;
    return state;
}

// The store of the save file, read afresh at every use: the file may have changed since (a
// second window, a player's copy). Kept in memory only, it lives on between uses.
engine::KeyValueStore& Store() {
    State& state = GetState();
    const std::filesystem::path file = SavedGame::File();
    if (!state.store || !file.empty() || !state.store->path().empty())
        state.store = std::make_unique<engine::KeyValueStore>(file);
    return *state.store;
}

// Plays the moves from the starting position on a position of their own: what is wrong when one
// is not legal, the game ends on the way or the moves lead elsewhere than the saved position.
[[nodiscard]] std::optional<std::string> Replays(const SavedGameData& game) {
    rules::Position::Result start = rules::Position::FromFen(BoardManager::START_FEN);
    rules::Position& position = *std::get<std::unique_ptr<rules::Position>>(start);
    for (size_t i = 0; i < game.moves.size(); ++i) {
        const std::string where = "move " + std::to_string(i + 1) + " (" + game.moves[i] + ")";
        if (auto reason = rules::RefuseUciMove(position, game.moves[i]))
            return where + ": " + *reason;
        rules::PlayUciMove(position, game.moves[i]);
        if (!rules::HasLegalMove(position.whiteToMove)) return where + " ends the game";
    }
    const std::string fen = position.Fen();
    if (fen != game.fen) return "the moves lead to " + fen + ", not to the saved " + game.fen;
    return std::nullopt;
}

} // namespace

std::filesystem::path SavedGame::File() {
    const State& state = GetState();
    if (!state.chosen.empty()) return state.chosen;
    const std::filesystem::path& storeFile = engine::KeyValueStore::Default().path();
    if (storeFile.empty()) return {};
    return storeFile.parent_path() / FILE_NAME;
}

void SavedGame::SetFile(std::filesystem::path file) {
    GetState().chosen = std::move(file);
    GetState().store.reset();
}

std::optional<SavedGameData> SavedGame::Load() {
    engine::KeyValueStore& store = Store();
    // A file that does not parse has been moved aside while opening; an absent one is no save.
    const auto moves = store.GetString(MOVES_KEY);
    const auto fen = store.GetString(FEN_KEY);
    if (!moves && !fen) {
        if (store.HasKey(MOVES_KEY) || store.HasKey(FEN_KEY))
            SetAside("the saved game's keys are not texts");
        return std::nullopt;
    }
    if (!moves || !fen) {
        SetAside(std::string("the saved game has no ") + (moves ? "position" : "moves"));
        return std::nullopt;
    }
    SavedGameData game;
    game.fen = *fen;
    game.moves = engine::text::SplitWords(*moves);
    if (std::optional<std::string> problem = Replays(game)) {
        SetAside("the saved game does not replay: " + *problem);
        return std::nullopt;
    }
    // A count that is not a number is no count: the moves are what matters.
    constexpr int NO_COUNT = std::numeric_limits<int>::min();
    if (const int hints = store.GetInt(HINTS_KEY, NO_COUNT); hints != NO_COUNT)
        game.hintsLeft = std::max(hints, 0);
    return game;
}

bool SavedGame::Write(const SavedGameData& game) {
    engine::KeyValueStore& store = Store();
    std::string moves;
    for (const std::string& move : game.moves) {
        if (!moves.empty()) moves += ' ';
        moves += move;
    }
    store.SetString(MOVES_KEY, moves);
    store.SetString(FEN_KEY, game.fen);
    if (game.hintsLeft)
        store.SetInt(HINTS_KEY, *game.hintsLeft);
    else
        store.DeleteKey(HINTS_KEY);
    return store.Save();
}

bool SavedGame::Exists() {
    return Store().HasKey(MOVES_KEY);
}

void SavedGame::Remove() {
    engine::KeyValueStore& store = Store();
    store.DeleteKey(MOVES_KEY);
    store.DeleteKey(FEN_KEY);
    store.DeleteKey(HINTS_KEY);
    if (store.path().empty()) {
        store.Save();
        return;
    }
    std::error_code ec;
    engine::FolderLock lock(store.path());
    std::filesystem::remove(store.path(), ec);
    GetState().store.reset(); // nothing left to remember
}

void SavedGame::SetAside(const std::string& problem) {
    Store().SetAside(problem);
}

} // namespace board
