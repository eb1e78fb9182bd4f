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
    // In the scene's first frame, which is long anyway, rather than in black's first slice.
    thinker_.WarmUp();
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
        // A board not heard before (the scene's, once it has started): every change of it counts,
        // and the last one is when black's turn began.
        heard_ = board;
        ++changes_;
        changedAt_ = std::chrono::steady_clock::now();
        if (board)
            board->Changed().Connect(this, [this] {
                ++changes_;
                changedAt_ = std::chrono::steady_clock::now();
            });
    }
    return changes_;
}

void LevelOpponent::Update() {
    // Heard from the first frame on, so that the first change that gives black the move is seen
    // when it happens.
    const uint64_t changes = Changes();
    if (!thinker_.Busy()) return;
    OpponentBoard* board = OpponentBoard::Live;
    // The position searched is gone or no longer black's to play: the answer must not arrive.
    if (!board || board->WhiteToMove() || changes != searchedVersion_) thinker_.Cancel();
}

bool LevelOpponent::TakeTurn() {
    OpponentBoard* board = OpponentBoard::Live;
    if (!board || board->WhiteToMove()) return false;
    if (thinker_.Busy() && Changes() != searchedVersion_) thinker_.Cancel();
    const auto began = std::chrono::steady_clock::now();
    if (!thinker_.Busy()) {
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
        // The time runs from the change that gave black the move (white's move, a frame ago).
        options.startedAt = std::min(changedAt_, began);
        searchStarted_ = options.startedAt;
        stopwatch_.Restart();
        thinker_.Start(*live, level, options);
        lastLevel_ = level;
    }
    // A search waits while the game is paused (the browser's does not go on; a finished one is
    // not played).
    if (gameObject() && gameObject()->engine().timeScale() == 0.0f) return true;
    // The first slice searches in the frame that starts the search.
    const auto answer = thinker_.Poll();
    RecordSlice(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - began)
                    .count());
    // No legal move: the game is over, and the same position is not searched again.
    if (answer && *answer) Play(**answer);
    return true;
}

void LevelOpponent::RecordSlice(int64_t micros) {
    ++slices_;
    if (micros > 4000) ++slicesOver4ms_;
    longestSliceMicros_ = std::max(longestSliceMicros_, micros);
    const int64_t bucket = std::clamp<int64_t>(
        micros / SLICE_BUCKET_MICROS, 0, static_cast<int64_t>(sliceBuckets_.size()) - 1);
    ++sliceBuckets_[static_cast<size_t>(bucket)];
}

int64_t LevelOpponent::SlicePercentileMicros(int percent) const {
    if (slices_ == 0) return 0;
    const int64_t rank
        = (slices_ * percent + 99) / 100; // the smallest slice with this many at or below
    int64_t seen = 0;
    for (size_t i = 0; i < sliceBuckets_.size(); ++i) {
        seen += sliceBuckets_[i];
        if (seen < rank) continue;
        if (i + 1 == sliceBuckets_.size()) break;
        return std::min(static_cast<int64_t>(i + 1) * SLICE_BUCKET_MICROS, longestSliceMicros_);
    }
    return longestSliceMicros_;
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
    ++answers_;
    // The line Standard writes for its moves, with this level's score.
    ChessAI::LogLineBuffer line;
    engine::log::Info(engine::log::Channel::Ai,
        ChessAI::FormatMoveLogLine(
            line, rules::ClassName(piece->kind), to->x, to->y, choice.score));
    board->PlayChessman(*piece, to->x, to->y);
    stopwatch_.Stop();
    if (ChessAI::Instance) ChessAI::Instance->RecordResponseTime(stopwatch_.ElapsedMilliseconds());
}

} // namespace ai
