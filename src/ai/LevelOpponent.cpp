#include "ai/LevelOpponent.h"

#include <algorithm>

#include "ai/ChessAI.h"
#include "ai/OpponentBoard.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "rules/Notation.h"

namespace ai {

LevelOpponent::~LevelOpponent() {
    if (Instance == this) Instance = nullptr;
}

void LevelOpponent::Start() {
    Instance = this;
}

int LevelOpponent::CurrentLevel() {
    const std::string text = engine::Settings::Global().GetOr("level", "");
    return ParseLevel(text).value_or(DEFAULT_LEVEL);
}

std::optional<fast::FastBoard> LevelOpponent::LiveBoard() const {
    OpponentBoard* board = OpponentBoard::Live;
    if (!board) return std::nullopt;
    fast::FastBoard search;
    if (!search.SetFen(board->Fen())) return std::nullopt;
    return search;
}

uint64_t LevelOpponent::Changes() {
    OpponentBoard* board = OpponentBoard::Live;
    if (board != heard_) {
        // A board not heard before (the scene's, once it has started): every change of it counts.
        heard_ = board;
        ++changes_;
        if (board) board->Changed().Connect(this, [this] { ++changes_; });
    }
    return changes_;
}

void LevelOpponent::Update() {
    if (!thinker_.Busy()) return;
    OpponentBoard* board = OpponentBoard::Live;
    // The position searched is gone or no longer black's to play: the answer must not arrive.
    if (!board || board->WhiteToMove() || Changes() != searchedVersion_) thinker_.Cancel();
}

bool LevelOpponent::TakeTurn() {
    const auto began = std::chrono::steady_clock::now();
    const bool taken = Turn();
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - began)
                               .count();
    if (taken) {
        longestTurnMicros_ = std::max(longestTurnMicros_, micros);
        ++turns_;
        if (micros > 4000) ++turnsOver4ms_;
    }
    return taken;
}

bool LevelOpponent::Turn() {
    OpponentBoard* board = OpponentBoard::Live;
    if (!board || board->WhiteToMove()) return false;
    if (thinker_.Busy()) {
        if (Changes() != searchedVersion_) {
            thinker_.Cancel();
        } else {
            // A finished search waits while the game is paused.
            if (gameObject() && gameObject()->engine().timeScale() == 0.0f) return true;
            const auto answer = thinker_.Poll();
            if (!answer) return true;
            if (*answer) Play(**answer);
            // No legal move: the game is over, and the same position is not searched again.
            return true;
        }
    }
    const int level = CurrentLevel();
    if (level == STANDARD_LEVEL) return false;
    // Searched already and found no move (a finished game): nothing more to do.
    if (Changes() == searchedVersion_ && searchedFen_ == board->Fen()) return true;
    const std::optional<fast::FastBoard> live = LiveBoard();
    if (!live) return true;
    searchedVersion_ = Changes();
    searchedFen_ = board->Fen();
    LevelOptions options;
    options.seed = engine::random::NewGenerator().Next() | 1;
    stopwatch_.Restart();
    searchStarted_ = std::chrono::steady_clock::now();
    thinker_.Start(*live, level, options);
    lastLevel_ = level;
    return true;
}

void LevelOpponent::Play(const LevelChoice& choice) {
    OpponentBoard* board = OpponentBoard::Live;
    if (!board) return;
    const auto from = rules::ParseSquareName(std::string_view(choice.uci).substr(0, 2));
    const auto to = rules::ParseSquareName(std::string_view(choice.uci).substr(2, 2));
    if (!from || !to) return;
    rules::Chessman* piece = board->LivePosition().Chessmans->At(from->x, from->y);
    if (!piece) return;
    lastChoice_ = choice;
    lastAnswerMicros_ = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - searchStarted_)
                            .count();
    // The line Standard writes for its moves, with this level's score.
    ChessAI::LogLineBuffer line;
    engine::log::Info(engine::log::Channel::Ai,
        ChessAI::FormatMoveLogLine(
            line, rules::ClassName(piece->kind), to->x, to->y, choice.score));
    const auto playing = std::chrono::steady_clock::now();
    board->PlayChessman(*piece, to->x, to->y);
    playMicros_ = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - playing)
                      .count();
    stopwatch_.Stop();
    if (ChessAI::Instance) ChessAI::Instance->RecordResponseTime(stopwatch_.ElapsedMilliseconds());
}

} // namespace ai
