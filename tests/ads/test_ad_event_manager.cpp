// The ad event hub: raises in subscription order, duplicates and unsubscribing the last
// occurrence, changes during a raise counting from the next one, lock-free changes from many
// threads, and AdAvailable's one design event.
#include "AdsFixture.h"
#include "ads/AdEventManager.h"

#include <atomic>
#include <thread>

namespace {

using ads::AdEvent;
using ads::AdEventManager;
using ads::AdListener;

TEST(AdEvent, RaisesInOrderAndUnsubscribeTakesTheLastOccurrence) {
    AdEvent event;
    event.Raise(); // no listeners: nothing happens
    std::string calls;
    AdListener a([&] { calls += 'a'; }), b([&] { calls += 'b'; }), never([&] { calls += 'x'; });
    event.Subscribe(a);
    event.Subscribe(b);
    event.Subscribe(a);
    event.Raise();
    EXPECT_EQ(calls, "aba");
    event.Unsubscribe(a);
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, "ab") << "the last a went; the first stays";

    const auto before = event.Listeners();
    event.Unsubscribe(never);
    EXPECT_EQ(event.Listeners(), before) << "a stranger changes nothing";

    // A raise works on the list it read: a listener that subscribes another, or takes itself
    // away, changes the next raise only.
    AdListener late([&] { calls += 'l'; });
    AdListener self([] {});
    self = AdListener([&] {
        calls += 's';
        event.Subscribe(late);
        event.Unsubscribe(self);
    });
    event.Subscribe(self);
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, "abs");
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, "abl");
}

TEST(AdEvent, SubscribersRacingFromThreadsAllLand) {
    AdEvent event;
    constexpr int THREADS = 8, EACH = 300;
    std::atomic<int> calls { 0 };
    std::vector<std::vector<AdListener>> listeners(THREADS);
    for (auto& mine : listeners)
        for (int i = 0; i < EACH; ++i) mine.emplace_back([&calls] { ++calls; });
    std::atomic<bool> go { false }, done { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            while (!go) { }
            for (const AdListener& l : listeners[t]) event.Subscribe(l);
            // Every other one leaves again, while the others still come in.
            for (int i = 0; i < EACH; i += 2) event.Unsubscribe(listeners[t][i]);
        });
    }
    std::thread raiser([&] {
        while (!go) { }
        while (!done) event.Raise();
    });
    go = true;
    for (auto& t : threads) t.join();
    done = true;
    raiser.join();

    const auto final = event.Listeners();
    ASSERT_EQ(final.size(), static_cast<size_t>(THREADS * EACH / 2)) << "no change was lost";
    for (const auto& mine : listeners)
        for (int i = 0; i < EACH; ++i)
            EXPECT_EQ(std::count(final.begin(), final.end(), mine[i]), i % 2) << i;
    calls = 0;
    event.Raise();
    EXPECT_EQ(calls, THREADS * EACH / 2);
}

class AdAvailableTest : public AdsTest { };

TEST_F(AdAvailableTest, RaisesOnceAndSendsOneDesignEventWhenAManagerExists) {
    int raised = 0;
    AdListener listener([&] { ++raised; });
    AdEventManager::OnAdAvailable.Subscribe(listener);
    AdEventManager::AdAvailable("AdmobOpenApp");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(sdk.ids.empty()) << "no manager: the design event is skipped";

    WithAnalytics();
    AdEventManager::AdAvailable("AdmobOpenApp");
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(sdk.ids, (std::vector<std::string> { "AdmobOpenAppIs Available" }));
    AdEventManager::OnAdAvailable.Unsubscribe(listener);
    EXPECT_TRUE(AdEventManager::OnAdAvailable.Listeners().empty());
}

} // namespace
