// The signal: handlers in connection order, and an emission that survives whatever its handlers
// do to listeners, connections and the signal itself.
#include "platform/engine/Engine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/UI.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Calls from all listeners go into this one list, so comparing it checks who was called, with what
// and in which order.
std::vector<std::string> g_heard;

// Tracked is what lets a signal notice that the listener has been destroyed and end its
// connections.
struct Listener : Tracked {
    explicit Listener(std::string name)
        : name(std::move(name)) { }
    std::string name;
    void Hear(int value) { g_heard.push_back(name + " " + std::to_string(value)); }
};

struct SignalTest : ::testing::Test {
    void SetUp() override { g_heard.clear(); }
};

TEST_F(SignalTest, CallsHandlersInConnectionOrderWithTheArguments) {
    Signal<int> signal;
    Listener a("a"), b("b");
    // b is connected first although a was constructed first, and a's two handlers stay separate
    // entries: the order of the Connect calls is what counts.
    signal.Connect(&b, &Listener::Hear);
    signal.Connect(&a, [&a](int v) { a.Hear(v * 10); });
    signal.Connect(&a, &Listener::Hear);
    signal.Emit(3);
    signal.Emit(4);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "b 3", "a 30", "a 3", "b 4", "a 40", "a 4" }));
}

TEST_F(SignalTest, ConnectionsEndWithTheirListener) {
    Signal<int> signal;
    Listener kept("kept");
    auto gone = std::make_unique<Listener>("gone");
    // The handle is kept to show that it can still be asked after both the listener and the
    // connection have gone.
    Connection connection = signal.Connect(gone.get(), &Listener::Hear);
    signal.Connect(&kept, &Listener::Hear);
    gone.reset();
    signal.Emit(1);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "kept 1" }));
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(signal.size(), 1u);
}

TEST_F(SignalTest, DisconnectEndsOneConnectionOrAllOfAListener) {
    Signal<int> signal;
    Listener a("a"), b("b");
    Connection first = signal.Connect(&a, &Listener::Hear);
    signal.Connect(&a, [&a](int v) { a.Hear(-v); });
    signal.Connect(&b, &Listener::Hear);
    // Ends only the member function connection; a's lambda still answers with "a -1".
    // Disconnect(&a) below then removes whatever a has left, so the second emission reaches b
    // alone.
    first.Disconnect();
    EXPECT_FALSE(first.connected());
    signal.Emit(1);
    signal.Disconnect(&a);
    signal.Emit(2);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "a -1", "b 1", "b 2" }));
}

// What a handler does in the middle of an emission, and who hears that emission.
TEST_F(SignalTest, HandlersChangingTheListDuringAnEmission) {
    struct Case {
        const char* what;
        std::vector<std::string> first; // heard in the emission where the handler acts
        std::vector<std::string> second; // heard in the next one
    };
    // a, b and c are connected in that order; b acts the first time it is called.
    const Case cases[] = {
        { "disconnect a later one", { "a 1", "b 1" }, { "a 2", "b 2" } },
        { "disconnect itself", { "a 1", "b 1", "c 1" }, { "a 2", "c 2" } },
        { "destroy a later listener", { "a 1", "b 1" }, { "a 2", "b 2" } },
        { "destroy its own listener", { "a 1", "b 1", "c 1" }, { "a 2", "c 2" } },
        { "connect another", { "a 1", "b 1", "c 1" }, { "a 2", "b 2", "c 2", "d 2" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_heard.clear();
        Signal<int> signal;
        Listener a("a"), d("d");
        auto b = std::make_unique<Listener>("b");
        auto later = std::make_unique<Listener>("c");
        const std::string what = c.what;
        // Both handles are declared before b's handler is made because it captures them by
        // reference. They are filled in by the time of the first Emit, which is when the handler
        // reads them.
        Connection bConnection;
        Connection cConnection;
        bool acted = false;
        signal.Connect(&a, &Listener::Hear);
        // self is a copy of the pointer, so the handler does not go through b, which one case
        // empties. After b.reset() the following test still reads a captured variable, so the
        // signal must keep a running handler alive even when its connection has ended.
        bConnection = signal.Connect(b.get(), [&, self = b.get()](int v) {
            self->Hear(v);
            // The change is made once, in the first emission; the second shows its lasting effect.
            if (acted) return;
            acted = true;
            if (what == "disconnect a later one") cConnection.Disconnect();
            if (what == "disconnect itself") bConnection.Disconnect();
            if (what == "destroy a later listener") later.reset();
            if (what == "destroy its own listener") b.reset();
            // An emission reaches only handlers connected before it began: d misses 1 and first
            // hears 2.
            if (what == "connect another") signal.Connect(&d, &Listener::Hear);
        });
        cConnection = signal.Connect(later.get(), &Listener::Hear);
        signal.Emit(1);
        EXPECT_EQ(g_heard, c.first);
        g_heard.clear();
        signal.Emit(2);
        EXPECT_EQ(g_heard, c.second);
    }
}

TEST_F(SignalTest, AHandlerMayDestroyTheSignal) {
    auto signal = std::make_unique<Signal<int>>();
    Listener a("a"), b("b");
    Connection connection = signal->Connect(&a, [&](int v) {
        a.Hear(v);
        // Emit is still running inside the signal destroyed here. It has to stop without touching
        // the signal's members again, which is why b never hears 5.
        signal.reset();
    });
    signal->Connect(&b, &Listener::Hear);
    signal->Emit(5);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "a 5" }));
    EXPECT_FALSE(connection.connected());
    connection.Disconnect(); // harmless once the signal is gone
}

TEST_F(SignalTest, ListenersMayOutliveTheSignalAndEmissionsMayNest) {
    Listener a("a");
    Connection connection;
    {
        Signal<int> signal;
        // Each call starts a new emission before its own returns: 2 emits 1, 1 emits 0, and 0 ends
        // the chain. The connection has to survive this nesting.
        connection = signal.Connect(&a, [&](int v) {
            a.Hear(v);
            if (v > 0) signal.Emit(v - 1);
        });
        signal.Emit(2);
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(g_heard, (std::vector<std::string> { "a 2", "a 1", "a 0" }));
}

TEST_F(SignalTest, SinkConnectsButLeavesEmittingToTheOwner) {
    struct Owner {
        Sink<int> Changed() { return changed; }
        Signal<int> changed;
    } owner;
    Listener a("a");
    // Changed() returns a new Sink on each call, yet the Disconnect below finds this connection,
    // because both sinks stand for the same signal.
    owner.Changed().Connect(&a, &Listener::Hear);
    owner.changed.Emit(7);
    owner.Changed().Disconnect(&a);
    owner.changed.Emit(8);
    EXPECT_EQ(g_heard, (std::vector<std::string> { "a 7" }));
}

// A button's listeners are connections too: one bound to a component ends with it, one without
// a listener lasts as long as the button.
TEST_F(SignalTest, ButtonListenersEndWithTheirComponent) {
    struct Handler : Component {
        // The counter lives in the test and is reached by pointer, so it can be read after the
        // component is destroyed. It must be set before the first click, since Clicked
        // dereferences it.
        ENGINE_COMPONENT(Handler, Component)
        int* clicks = nullptr;
        void Clicked() { ++*clicks; }
    };
    Engine engine;
    auto* button = engine.CreateObject("button")->AddComponent<UIButton>();
    GameObject* holder = engine.CreateObject("holder");
    int clicks = 0, plain = 0;
    holder->AddComponent<Handler>()->clicks = &clicks;
    button->AddListener(holder->GetComponent<Handler>(), &Handler::Clicked);
    button->AddListener([&plain] { ++plain; });
    button->Click();
    engine.Destroy(holder);
    // A frame is run after Destroy so that the object is really gone before the second click. Only
    // the plain listener hears that one, giving 1 and 2.
    engine.Frame(1.0 / 60.0);
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(plain, 2);
}

} // namespace
