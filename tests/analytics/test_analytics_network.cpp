// The game's frames go on while the analytics sender's request hangs: clicks through the real
// scenes are accepted and the scenes change, and what was clicked is delivered once the network
// answers again.
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scenes/Scenes.h"

#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;
// One engine frame's time step in seconds, as at 60 frames per second.
constexpr double DT = 1.0 / 60.0;

// Holds every request until released, as a network that stopped answering would.
class StalledNetwork : public analytics_sdk::HttpClient {
public:
    // Runs on the sender's side and blocks there. The request is counted before the wait, so a
    // hanging one already shows in requests(). Since released_ is never set back, later posts
    // return 200 at once.
    analytics_sdk::HttpResponse Post(const analytics_sdk::HttpRequest&) override {
        std::unique_lock lock(mutex_);
        ++requests_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return { 200, "" };
    }
    // The predicate also accepts a request that came before this call, and the 20 s limit turns a
    // missing request into a failed check instead of a hang.
    bool WaitForRequest() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [this] { return requests_ > 0; });
    }
    void Release() {
        // The flag changes under the mutex, so a Post between its check and its wait cannot miss
        // the wake-up.
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int requests_ = 0;
    bool released_ = false;
};

TEST(AnalyticsNetwork, FramesGoOnWhileTheSendersRequestHangs) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "analytics-network";
    // Events left by an earlier run could otherwise disturb the exact counts below.
    std::filesystem::remove_all(dir);
    StalledNetwork network;
    analytics_sdk::DeviceSdk sdk;
    analytics_sdk::DeviceOptions options;
    options.file = dir / "events.ndjson";
    options.background = false;
    options.sender.endpoint = "http://127.0.0.1:9/events";
    options.sender.secret = "secret";
    options.sender.gameKey = "game";
    // A plain pointer to a local: network is declared before sdk and is therefore destroyed after
    // it.
    options.client = &network;
    sdk.Configure(options);
    analytics_sdk::ScopedSdk scoped(sdk);

    engine::Engine engine;
    engine.SetBuildOrder(scenes::GameBuildOrder());
    engine.LoadScene(0);
    engine.Frame(DT);
    sdk.FlushAndWaitForDelivery(0s); // the level start goes out, and hangs
    ASSERT_TRUE(network.WaitForRequest());

    auto press = [&](const char* name) {
        // Looked up at each press because the buttons belong to the scene active at that moment. A
        // failed ASSERT leaves only this lambda, not the test.
        auto* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name;
        const glm::vec2 at
            = object->GetComponent<engine::UIButton>()->ScreenRect(engine.screenSize()).center();
        engine.input().QueuePress(at);
        engine.Frame(DT);
        engine.input().QueueRelease(at);
        engine.Frame(DT);
        engine.Frame(DT);
    };
    press("StartButton");
    press("PlayButton");
    for (int i = 0; i < 5; ++i) engine.Frame(DT);
    sdk.Flush();
    EXPECT_EQ(engine.activeSceneName(), "Board");
    // Board has a manager too, but the one from Welcome survives and the duplicate never starts,
    // so there is 1 level start + 2 clicks = 3.
    EXPECT_EQ(sdk.accepted(), 3u) << "the level start and two clicks";
    EXPECT_EQ(network.requests(), 1) << "the first request still hangs";
    EXPECT_EQ(sdk.sent(), 0u);

    network.Release();
    sdk.FlushAndWaitForDelivery(20s);
    EXPECT_EQ(sdk.sent(), 3u);
    EXPECT_EQ(sdk.pending(), 0u);
    sdk.Shutdown();
    std::filesystem::remove_all(dir);
}

} // namespace
