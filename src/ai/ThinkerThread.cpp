// The desktop thinker: each search on its own worker thread, with a stop flag the search reads
// every thousand nodes or so, so Cancel returns within about a millisecond.
#include <atomic>
#include <mutex>
#include <thread>

#include "ai/Thinker.h"

namespace ai {

struct Thinker::State {
    fast::Searcher searcher { size_t { 1 } << 18 };
    std::thread worker;
    std::atomic<bool> stop { false };
    std::atomic<bool> done { false };
    std::mutex mutex;
    std::optional<LevelChoice> answer;
    bool busy = false;

    void Join() {
        stop = true;
        if (worker.joinable()) worker.join();
        busy = false;
    }
};

Thinker::Thinker()
    : state_(std::make_unique<State>()) {
}

Thinker::~Thinker() {
    state_->Join();
}

void Thinker::WarmUp() {
}

void Thinker::Start(const fast::FastBoard& board, int level, const LevelOptions& options) {
    State& s = *state_;
    s.Join();
    s.stop = false;
    s.done = false;
    s.busy = true;
    LevelOptions withStop = options;
    withStop.stop = &s.stop;
    s.worker = std::thread([&s, board, level, withStop] {
        std::optional<LevelChoice> answer = ChooseLevelMove(board, level, s.searcher, withStop);
        {
            const std::lock_guard lock(s.mutex);
            s.answer = std::move(answer);
        }
        s.done = true;
    });
}

std::optional<std::optional<LevelChoice>> Thinker::Poll() {
    State& s = *state_;
    if (!s.busy || !s.done) return std::nullopt;
    s.worker.join();
    s.busy = false;
    const std::lock_guard lock(s.mutex);
    return std::optional<std::optional<LevelChoice>>(std::move(s.answer));
}

void Thinker::Cancel() {
    state_->Join();
}

bool Thinker::Busy() const {
    return state_->busy;
}

} // namespace ai

namespace ai {

bool Thinker::Ready() const {
    return state_->busy && state_->done;
}

} // namespace ai
