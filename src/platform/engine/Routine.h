#pragma once
// Timed routines: coroutines owned by a component that wait in game time.
//
//   engine::Routine Blink() { for (;;) { co_await engine::WaitForSeconds(0.5); Toggle(); } }
//   engine.StartRoutine(this, Blink());
//
// A started routine runs at once up to its first wait. The engine resumes waiting routines after
// the frame steps, in order of wake-up time (then start order), once game time has reached their
// wake-up time; game time stands still while the time scale is 0. A waiting routine costs one
// heap entry and its coroutine frame: no thread, no allocation per frame. Routines end with their
// owner's scene object (destroyed at the end of that frame) and with their scene.
#include "platform/engine/Coro.h"
#include <exception>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0.0; // set by the awaiter at each suspension
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h)
        : handle_(h) { }
    Routine(Routine&& o) noexcept
        : handle_(std::exchange(o.handle_, nullptr)) { }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_ = nullptr;
};

// Suspends the routine for `seconds` of game time (0: until the next frame).
struct WaitForSeconds {
    constexpr explicit WaitForSeconds(double s) noexcept
        : seconds(s) { }
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept { }
};

} // namespace engine
