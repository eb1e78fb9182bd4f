#include "board/GameRecord.h"

#include "board/GameResume.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "rules/Pgn.h"
#include "rules/San.h"

#include <ctime>
#include <string>

namespace board {

namespace {

using engine::log::Channel;

constexpr const char* FOLDER_NAME = "games";
// Names tried for one moment before giving up: "-2" up to this.
constexpr int MAX_SAME_NAME = 100;

std::filesystem::path& ChosenFolder() {
    static std::filesystem::path chosen;
    return chosen;
}

std::tm Utc(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    return utc;
}

// `value` in `width` decimal digits, zeros in front (as strftime's %Y, %m, %d, %H, %M, %S
// write a year from 1000 on and the rest). Written by hand: the browser's strftime is a script of
// its own, about 2 KB of the first download for these two stamps.
void AppendDigits(std::string& text, int value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    text.append(digits, static_cast<size_t>(width));
}

// "2026.12.24": the date of `t`, with `between` between its parts.
std::string UtcDate(const std::tm& t, char between) {
    std::string text;
    AppendDigits(text, t.tm_year + 1900, 4);
    text += between;
    AppendDigits(text, t.tm_mon + 1, 2);
    text += between;
    AppendDigits(text, t.tm_mday, 2);
    return text;
}

// "2026-12-24-081530.pgn", with "-2" and on before ".pgn" for the second game of one second.
std::string FileName(std::chrono::system_clock::time_point when, int number) {
    const std::tm t = Utc(when);
    std::string stamp = UtcDate(t, '-') + '-';
    AppendDigits(stamp, t.tm_hour, 2);
    AppendDigits(stamp, t.tm_min, 2);
    AppendDigits(stamp, t.tm_sec, 2);
    return number > 1 ? stamp + "-" + std::to_string(number) + ".pgn" : stamp + ".pgn";
}

} // namespace

std::filesystem::path GameRecord::Folder() {
    if (!ChosenFolder().empty()) return ChosenFolder();
    const std::filesystem::path& storeFile = engine::KeyValueStore::Default().path();
    if (storeFile.empty()) return {};
    return storeFile.parent_path() / FOLDER_NAME;
}

void GameRecord::SetFolder(std::filesystem::path folder) {
    ChosenFolder() = std::move(folder);
}

void GameRecord::Start() {
    BoardManager* board = BoardManager::Instance;
    if (!board) return;
    resume_ = gameObject()->engine().FindFirst<GameResume>();
    board->GameEnded().Connect(this, [this](GameEnding ending) {
        const BoardManager* live = BoardManager::Instance;
        if (!live || (resume_ && resume_->replaying())) return;
        Keep(*live, ending);
    });
}

std::string GameRecord::PgnOf(
    const BoardManager& board, GameEnding ending, std::chrono::system_clock::time_point when) {
    rules::PgnGame game;
    game.date = UtcDate(Utc(when), '.');
    game.white = "Player";
    game.black = "chess3d";
    if (!board.FromStartPosition()) game.setUpFen = board.SetUpFen();
    for (const PlayedMove& move : board.MovesPlayed()) game.moves.push_back(move.Uci());
    // The side to move at the end has lost: it could not move, or it is white and resigned.
    game.result = board.isWhiteTurn ? "0-1" : "1-0";
    const std::string loser = board.isWhiteTurn ? "white" : "black";
    if (ending == GameEnding::WhiteResigned) {
        game.endComment = "White resigns";
    } else if (rules::InCheck(board.isWhiteTurn)) {
        game.endComment = "No legal moves: " + loser + " is checkmated";
    } else {
        game.endComment = "No legal moves: " + loser + " is stalemated and loses";
    }
    std::variant<std::string, rules::PgnError> text = rules::WritePgn(game);
    if (const auto* error = std::get_if<rules::PgnError>(&text)) {
        // The board played every move itself, so this is a fault of the record, not of the game.
        engine::log::Error(Channel::Board, "game record: " + error->reason);
        return {};
    }
    return std::get<std::string>(std::move(text));
}

void GameRecord::Keep(const BoardManager& board, GameEnding ending) {
    const auto now = engine::localclock::Now();
    lastPgn_ = PgnOf(board, ending, now);
    lastFile_.clear();
    lastName_ = FileName(now, 1);
    if (lastPgn_.empty()) return;
    const std::filesystem::path folder = Folder();
    if (folder.empty()) return;
    for (int number = 2; number <= MAX_SAME_NAME; ++number) {
        std::error_code ec;
        if (!std::filesystem::exists(folder / lastName_, ec) && !ec) break;
        lastName_ = FileName(now, number);
    }
    SaveLast();
}

std::filesystem::path GameRecord::SaveLast() {
    if (lastPgn_.empty()) return {};
    const std::filesystem::path folder = Folder();
    if (folder.empty()) return {};
    std::error_code ec;
    if (!lastFile_.empty() && std::filesystem::is_regular_file(lastFile_, ec)) return lastFile_;
    const std::filesystem::path file = folder / lastName_;
    if (const std::optional<std::string> problem = engine::WriteFileAtomically(file, lastPgn_)) {
        engine::log::Error(Channel::Board, "game record: " + *problem);
        lastFile_.clear();
        return {};
    }
    lastFile_ = file;
    engine::log::Info(Channel::Board, "Game saved as " + file.string());
    return lastFile_;
}

} // namespace board
