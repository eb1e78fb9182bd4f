#pragma once
// The one way to hear that something changed. A Signal<Args...> calls its handlers in the order
// they were connected; its owner emits, everyone else connects through a Sink (as EnTT splits
// sigh and sink). Every connection belongs to a listener (a component or any other Tracked
// object) and ends when that listener is destroyed, so a handler never needs to check that the
// object it works on is still there.
//
// Emit is safe against anything a handler does:
//   - connect: the new handler hears the next emission, not this one;
//   - disconnect itself or another: a disconnected handler is not called again, not even later
//     in the same emission;
//   - destroy its listener or another one: the dead listener's handlers are skipped;
//   - destroy the signal (its owner): the emission stops after that handler.
#include "platform/engine/Weak.h"

#include <cassert>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One connection, for ending it before its listener goes. Dropping the handle keeps the
// connection; it is free to keep one past the signal's life.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<bool> on)
        : on_(std::move(on)) { }

    void Disconnect() {
        if (const std::shared_ptr<bool> on = on_.lock()) *on = false;
        on_.reset();
    }
    // Whether the handler would still be called: neither disconnected nor its signal gone.
    // (A destroyed listener is noticed at the next emission.)
    bool connected() const {
        const std::shared_ptr<bool> on = on_.lock();
        return on && *on;
    }

private:
    std::weak_ptr<bool> on_;
};

template <class... Args> class Sink;

template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    // Connections belong to one signal: a copy would not know its listeners.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { state_->alive = false; }

    // Calls handler(args...) on every emission for as long as `listener` lives.
    template <class Listener, class F> Connection Connect(const Listener* listener, F&& handler) {
        static_assert(std::is_base_of_v<Tracked, Listener>,
            "Signal::Connect: the listener must be Tracked (a component, say), so the connection "
            "can end with it");
        static_assert(std::is_invocable_v<F&, Args...>,
            "Signal::Connect: the handler cannot be called with the signal's arguments");
        assert(listener && "Signal::Connect: no listener; the connection would never end");
        Prune();
        auto slot = std::make_shared<Slot>(Slot { Weak<const Tracked>(listener),
            Handler(std::forward<F>(handler)), std::make_shared<bool>(true) });
        Connection connection(slot->on);
        state_->slots.push_back(std::move(slot));
        return connection;
    }
    // Calls (listener->*method)(args...) on every emission for as long as `listener` lives.
    template <class Listener, class Method>
    requires std::is_member_function_pointer_v<Method> Connection Connect(
        Listener* listener, Method method) {
        return Connect(static_cast<const Listener*>(listener),
            [listener, method](Args... args) { (listener->*method)(args...); });
    }

    // Ends every connection of `listener`.
    void Disconnect(const Tracked* listener) {
        for (const auto& slot : state_->slots)
            if (slot->listener == listener) *slot->on = false;
        Prune();
    }

    // Calls the handlers connected now, in the order they were connected.
    void Emit(Args... args) {
        const std::shared_ptr<State> state = state_; // outlives this signal if a handler ends it
        const size_t count = state->slots.size();
        ++state->emitting;
        for (size_t i = 0; i < count && state->alive; ++i) {
            const std::shared_ptr<Slot> slot = state->slots[i];
            if (*slot->on && slot->listener) slot->handler(args...);
        }
        --state->emitting;
        if (state->alive) Prune();
    }

    // Live connections (dead listeners are counted until the next connect or emission).
    size_t size() const {
        size_t n = 0;
        for (const auto& slot : state_->slots)
            if (*slot->on && slot->listener) ++n;
        return n;
    }

private:
    struct Slot {
        Weak<const Tracked> listener;
        Handler handler;
        std::shared_ptr<bool> on;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int emitting = 0;
        bool alive = true;
    };

    // Drops ended connections, never while an emission walks the list.
    void Prune() {
        if (state_->emitting > 0) return;
        std::erase_if(state_->slots, [](const std::shared_ptr<Slot>& slot) {
            if (*slot->on && slot->listener) return false;
            *slot->on = false;
            return true;
        });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The connecting side of a signal, for its owner to hand out: whoever holds a Sink can listen
// but not emit.
template <class... Args> class Sink {
public:
    Sink(Signal<Args...>& signal)
        : signal_(&signal) { }

    template <class Listener, class F> Connection Connect(Listener* listener, F&& handler) {
        return signal_->Connect(listener, std::forward<F>(handler));
    }
    void Disconnect(const Tracked* listener) { signal_->Disconnect(listener); }

private:
    Signal<Args...>* signal_;
};

} // namespace engine
