#pragma once
// Measures elapsed time in whole milliseconds on a monotonic clock (wall-clock changes do not
// affect it). Like a hand stopwatch: Start resumes after a Stop and the time adds up; Reset or
// Restart clear it. The clock is a parameter only so that tests can drive it.
#include <chrono>
#include <cstdint>

namespace engine {

template <class Clock> class BasicStopwatch {
public:
    void Start() {
        if (running_) return;
        startedAt_ = Clock::now();
        running_ = true;
    }

    void Stop() {
        if (!running_) return;
        banked_ += Clock::now() - startedAt_;
        running_ = false;
    }

    void Reset() {
        banked_ = Duration::zero();
        running_ = false;
    }

    void Restart() {
        Reset();
        Start();
    }

    bool IsRunning() const { return running_; }

    // Whole milliseconds (truncated) of every running period so far, the current one included.
    int64_t ElapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
    }
    // The same in whole microseconds, for measurements finer than the response time.
    int64_t ElapsedMicroseconds() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Elapsed()).count();
    }

private:
    using Duration = typename Clock::duration;
    Duration Elapsed() const {
        Duration total = banked_;
        if (running_) total += Clock::now() - startedAt_;
        return total;
    }

    typename Clock::time_point startedAt_ {};
    Duration banked_ = Duration::zero();
    bool running_ = false;
};

using Stopwatch = BasicStopwatch<std::chrono::steady_clock>;

} // namespace engine
