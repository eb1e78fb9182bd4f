#pragma once
// The computer at the levels other than Standard: on black's turn the turn loop hands it the
// turn (TakeTurn), and it searches the live position off the frame (see Thinker) and plays its
// answer through the board's move execution in a later frame, as ChessAI plays its own. At
// Standard it declines the turn and ChessAI's NPCMove runs in the frame as it always has.
//
// A search whose position no longer stands when it ends (a new game, a resignation, a FEN set
// up) is dropped, a finished search waits while the game is paused (time scale 0), and leaving
// the scene ends the search with the component, so nothing is played into a game that is over
// or gone.
//
// Steps:
//   Start()   scene start: publishes Instance.
//   Update()  every frame: hears the board's changes (the last one starts black's time), drops
//             a search whose position has changed or whose turn is over.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ai/Thinker.h"
#include "platform/engine/Component.h"
#include "platform/engine/Stopwatch.h"

namespace ai {

class OpponentBoard;

class LevelOpponent : public engine::Component {
public:
    ENGINE_COMPONENT(LevelOpponent, engine::Component)
    static inline LevelOpponent* Instance = nullptr;

    ~LevelOpponent() override;
    void Start() override;
    void Update() override;

    // The level to play: read when each search starts, from the "level" setting (1..6 or a
    // level's name; Standard when unset or unreadable).
    static int CurrentLevel();

    // Black's turn in this frame. False at Standard (ChessAI plays); otherwise true: starts a
    // search, or plays the finished one's move.
    bool TakeTurn();
    // A search is running for the position on the board.
    bool Thinking() const { return thinker_.Busy(); }
    // The search has ended and its move waits to be played (desktop only).
    bool AnswerWaiting() const { return thinker_.Ready(); }

    // The browser's frame-time figures since the scene began. A slice is the part of a frame
    // the search held (its start, one slice of it, and taking its answer; not the move
    // execution that plays the answer): how many, how many over 4 ms, the longest, and a
    // percentile (to the next SLICE_BUCKET_MICROS above it). An answer's time runs from the
    // change that gave black the move to the move played.
    static constexpr int64_t SLICE_BUCKET_MICROS = 100;
    int64_t Slices() const { return slices_; }
    int64_t SlicesOver4ms() const { return slicesOver4ms_; }
    int64_t LongestSliceMicros() const { return longestSliceMicros_; }
    int64_t SlicePercentileMicros(int percent) const;
    int64_t Answers() const { return answers_; }
    int64_t LastAnswerMicros() const { return lastAnswerMicros_; }

    // What was played last: the level, and the UCI move (for the log and tests).
    int LastLevel() const { return lastLevel_; }
    const std::optional<LevelChoice>& LastChoice() const { return lastChoice_; }

    // The lowest levels' choices draw on the game's random source (engine::random), so a
    // seeded run plays the same moves.

private:
    void RecordSlice(int64_t micros);
    // Counts the changes of the live board since this opponent first heard of it.
    uint64_t Changes();
    // The live position as the search board (black to move).
    std::optional<fast::FastBoard> LiveBoard() const;
    void Play(const LevelChoice& choice);

    Thinker thinker_;
    // From the start of a search to its move, folded into ChessAI's response time.
    engine::Stopwatch stopwatch_;
    std::chrono::steady_clock::time_point searchStarted_;
    std::chrono::steady_clock::time_point changedAt_ = std::chrono::steady_clock::now();
    int64_t slices_ = 0;
    int64_t slicesOver4ms_ = 0;
    int64_t longestSliceMicros_ = 0;
    std::array<int64_t, 500> sliceBuckets_ {}; // by SLICE_BUCKET_MICROS, the last one open-ended
    int64_t answers_ = 0;
    int64_t lastAnswerMicros_ = 0;
    std::string searchedFen_;
    uint64_t searchedVersion_ = 0;
    OpponentBoard* heard_ = nullptr;
    uint64_t changes_ = 0;
    int lastLevel_ = 0;
    std::optional<LevelChoice> lastChoice_;
};

} // namespace ai
