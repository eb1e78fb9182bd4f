// The sender: which endpoints it takes, how it signs, how long it waits between tries, and how
// the device SDK delivers its queue through it: in batches, each event once, nothing marked sent
// before a 2xx, the main thread never waiting on the network, no secret in the log. The libcurl
// client is tried against small servers on loopback that refuse, stall, answer garbage or 503.
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/analytics_sdk/EventJson.h"
#include "platform/analytics_sdk/Hmac.h"
#include "platform/analytics_sdk/Sender.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace analytics_sdk;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(Endpoint, OnlyHttpAndHttpsUrlsWithAHostAreEndpoints) {
    const char* good[] = {
        "http://127.0.0.1:8765/events",
        "https://collector.example.com/v1/events?game=chess3d",
        "HTTPS://Collector.Example.com",
        "http://user:password@example.com/events",
        "http://[::1]:9000/",
        "http://localhost:65535",
    };
    for (const char* url : good) EXPECT_EQ(CheckEndpoint(url), std::nullopt) << url;
    const char* bad[] = {
        "",
        "example.com/events",
        "ftp://example.com/",
        "file:///etc/passwd",
        "http://",
        "http:///events",
        "http://:8080/",
        "http://example.com:/",
        "http://example.com:0/",
        "http://example.com:65536/",
        "http://example.com:80a/",
        "http://exa$mple.com/",
        "http://example.com /events",
        "http://example.com/\nX-Injected: 1",
        "http://[::1/",
        "http://[zz]/",
    };
    for (const char* url : bad) EXPECT_NE(CheckEndpoint(url), std::nullopt) << url;
}

// What the log may show of an endpoint: never a user name or password, whatever was typed, and
// a line break shown escaped so that it cannot forge a log line.
TEST(Endpoint, TheLogShowsNoUserInfoOfAnythingGiven) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        { "https://user:pw@example.com/e?x=1", "https://example.com/e?x=1" },
        { "http://example.com/a@b", "http://example.com/a@b" },
        { "ftp://user:hunter2@host/e", "ftp://host/e" },
        { "http:/user:hunter2@host/e", "http:/host/e" },
        { "htp://user:hunter2@host", "htp://host" },
        { "user:hunter2@host/e", "host/e" },
        { "ftp://user:hun/ter2@host/e", "ftp://host/e" },
        { "http://user:hunter2@host/e\r\nerror: forged", "http://host/e\\x0D\\x0Aerror: forged" },
        { "http://host/\x1b[2J", "http://host/\\x1B[2J" },
    };
    for (const auto& c : cases) EXPECT_EQ(EndpointForLog(c.given), c.shown) << c.given;
}

class SettingsScope {
public:
    ~SettingsScope() { engine::Settings::Global().Reset(); }
};

TEST(SenderSettings, SendOnlyWithAGoodEndpointASecretAndAGameKey) {
    const struct {
        const char* endpoint;
        const char* secret;
        const char* gameKey;
        bool sending;
        size_t errors;
    } cases[] = {
        { nullptr, "s3cr3t-value", "game-key-value", false, 0 },
        { "http://127.0.0.1:8765/events", "s3cr3t-value", "game-key-value", true, 0 },
        { "127.0.0.1:8765/events", "s3cr3t-value", "game-key-value", false, 1 },
        { "http://127.0.0.1:8765/events", nullptr, "game-key-value", false, 1 },
        { "http://127.0.0.1:8765/events", "s3cr3t-value", nullptr, false, 1 },
        { "http://127.0.0.1:8765/events", "s3cr3t-value", "game-key-value\r\nX-A: b", false, 1 },
    };
    for (const auto& c : cases) {
        SettingsScope scope;
        auto& settings = engine::Settings::Global();
        if (c.endpoint) settings.Set("analytics_endpoint", c.endpoint);
        if (c.secret) settings.Set("analytics_secret", c.secret);
        if (c.gameKey) settings.Set("analytics_game_key", c.gameKey);
        std::vector<std::string> errors;
        const SenderOptions options = SenderOptionsFromSettings(
            [&](engine::log::Level, std::string text) { errors.push_back(std::move(text)); });
        const std::string name = c.endpoint ? c.endpoint : "(no endpoint)";
        EXPECT_EQ(options.sending(), c.sending) << name;
        EXPECT_EQ(errors.size(), c.errors) << name;
        for (const auto& text : errors) {
            EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
            EXPECT_EQ(text.find("game-key-value"), std::string::npos) << text;
        }
    }
}

TEST(Backoff, DoublesFromTheFirstWaitToTheLastAndStartsOverAfterADelivery) {
    Backoff backoff;
    EXPECT_FALSE(backoff.failing());
    const long expected[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300 };
    for (long seconds : expected) EXPECT_EQ(backoff.Failed(), std::chrono::seconds(seconds));
    EXPECT_TRUE(backoff.failing());
    backoff.Delivered();
    EXPECT_FALSE(backoff.failing());
    EXPECT_EQ(backoff.Failed(), 1s);
}

TEST(SignedRequest, CarriesTheHmacOfItsBodyAndTheGameKey) {
    SenderOptions options;
    options.endpoint = "http://127.0.0.1:1/events";
    options.secret = "key";
    options.gameKey = "chess3d-local";
    const HttpRequest request
        = SignedRequest(options, "The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(request.url, options.endpoint);
    EXPECT_EQ(request.timeout, 10s);
    std::map<std::string, std::string> headers(request.headers.begin(), request.headers.end());
    // The HMAC-SHA256 example of the Wikipedia article on HMAC.
    EXPECT_EQ(headers["Authorization"],
        "HMAC-SHA256 f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    EXPECT_EQ(headers["X-Game-Key"], "chess3d-local");
    EXPECT_EQ(headers["Content-Type"], "application/json");
}

// The objects of a JSON array of event objects, as the sender posts them.
std::vector<Event> EventsOfBody(const std::string& body) {
    std::vector<Event> events;
    EXPECT_TRUE(body.starts_with('[') && body.ends_with(']')) << body.substr(0, 80);
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t i = 1; i + 1 < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' && depth++ == 0) {
            start = i;
        } else if (c == '}' && --depth == 0) {
            auto e = ParseJsonLine(std::string_view(body).substr(start, i + 1 - start));
            EXPECT_TRUE(e.has_value()) << body.substr(start, i + 1 - start);
            if (e) events.push_back(*e);
        }
    }
    return events;
}

// A collector in memory: records each request and answers from a list (then 200); can hold a
// request until released, as a stalled network would.
class FakeCollector : public HttpClient {
public:
    HttpResponse Post(const HttpRequest& request) override {
        if (onPost) onPost();
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        changed_.notify_all();
        changed_.wait(lock, [this] { return !hold_; });
        if (judge) return judge(request);
        if (answers_.empty()) return HttpResponse { 200, "" };
        HttpResponse answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    void Answer(std::vector<HttpResponse> answers) {
        std::lock_guard lock(mutex_);
        answers_.assign(answers.begin(), answers.end());
    }
    void Hold(bool hold) {
        std::lock_guard lock(mutex_);
        hold_ = hold;
        changed_.notify_all();
    }
    bool WaitForRequests(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return requests_.size() >= count; });
    }
    std::vector<HttpRequest> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::function<void()> onPost;
    // Answers each request by what it holds, in place of the list.
    std::function<HttpResponse(const HttpRequest&)> judge;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HttpRequest> requests_;
    std::deque<HttpResponse> answers_;
    bool hold_ = false;
};

class SenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / (std::string("sender-") + info->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    DeviceOptions Options(HttpClient& client) {
        DeviceOptions options;
        options.file = dir / "events.ndjson";
        options.background = false;
        options.sender.endpoint = "http://127.0.0.1:9/events";
        options.sender.secret = "s3cr3t-value";
        options.sender.gameKey = "game-key-value";
        options.sender.firstRetry = 5ms;
        options.sender.lastRetry = 20ms;
        options.client = &client;
        return options;
    }

    static void AddEvents(DeviceSdk& sdk, int count, size_t idBytes = 10) {
        for (int i = 0; i < count; ++i)
            sdk.AddDesignEvent(std::to_string(i) + ":" + std::string(idBytes, 'x'));
    }

    fs::path dir;
};

TEST_F(SenderTest, EveryEventArrivesOnceInSignedBatchesOfAtMost100EventsOr64KiB) {
    const struct {
        int events;
        size_t idBytes;
        size_t batches;
    } cases[] = { { 250, 10, 3 }, { 40, 10 * 1024, 7 } };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        FakeCollector collector;
        {
            DeviceSdk sdk;
            sdk.Configure(Options(collector));
            sdk.Initialize();
            AddEvents(sdk, c.events, c.idBytes);
            sdk.FlushAndWaitForDelivery(20s);
            EXPECT_EQ(sdk.pending(), 0u);
            EXPECT_EQ(sdk.sent(), static_cast<uint64_t>(c.events));
            const auto requests = collector.requests();
            EXPECT_EQ(requests.size(), c.batches) << c.events << " events";
            uint64_t next = 1;
            for (const auto& request : requests) {
                EXPECT_LE(request.body.size(), 64u * 1024);
                std::map<std::string, std::string> headers(
                    request.headers.begin(), request.headers.end());
                EXPECT_EQ(headers["Authorization"],
                    SIGNATURE_SCHEME + Hex(HmacSha256("s3cr3t-value", request.body)));
                const auto events = EventsOfBody(request.body);
                EXPECT_LE(events.size(), 100u);
                for (const auto& e : events) EXPECT_EQ(e.sequence, next++);
            }
            EXPECT_EQ(next, static_cast<uint64_t>(c.events) + 1) << "each event once, in order";
            sdk.Shutdown();
        }
        // The next run finds them delivered.
        FakeCollector later;
        DeviceSdk nextRun;
        nextRun.Configure(Options(later));
        nextRun.Initialize();
        nextRun.FlushAndWaitForDelivery(2s);
        EXPECT_EQ(nextRun.pending(), 0u);
        EXPECT_TRUE(later.requests().empty());
    }
}

TEST_F(SenderTest, AFailedBatchStaysQueuedAndGoesAgainUntilTheCollectorAnswers2xx) {
    engine::log::Capture log;
    FakeCollector collector;
    collector.Answer({ { 503, "" }, { 0, "Connection refused" }, { 401, "" }, { 302, "" } });
    DeviceSdk sdk;
    std::vector<size_t> pendingAtPost;
    collector.onPost = [&] { pendingAtPost.push_back(sdk.pending()); };
    sdk.Configure(Options(collector));
    sdk.Initialize();
    AddEvents(sdk, 30);
    sdk.FlushAndWaitForDelivery(20s);
    sdk.Pump();
    const auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 5u);
    for (const auto& request : requests) EXPECT_EQ(request.body, requests[0].body);
    EXPECT_EQ(pendingAtPost, std::vector<size_t>(5, 30)) << "nothing counts as sent before a 2xx";
    EXPECT_EQ(sdk.pending(), 0u);
    EXPECT_EQ(sdk.sent(), 30u);

    int errors = 0, retries = 0;
    for (const auto& record : log.records()) {
        EXPECT_EQ(record.text.find("s3cr3t"), std::string::npos) << record.text;
        EXPECT_EQ(record.text.find("game-key-value"), std::string::npos) << record.text;
        if (record.text.find("events failed") == std::string::npos) continue;
        (record.level == engine::log::Level::Error ? errors : retries)++;
    }
    EXPECT_EQ(errors, 1) << "one error for the outage";
    EXPECT_EQ(retries, 3);
    EXPECT_TRUE(log.Contains("analytics: the collector takes events again"));
    EXPECT_TRUE(log.Contains("analytics: sending 30 events failed (the collector answered 503); "
                             "they stay queued, next try in 0.005 s"));
}

// A collector that refuses every batch holding one of two events: a refusal for good (4xx but
// 401, 403, 408 and 429) has the two set aside, with one error naming their count, and every
// other event delivered once, in order; the other answers keep the whole queue waiting.
TEST_F(SenderTest, EventsTheCollectorRefusesAreSetAsideAndTheRestIsDelivered) {
    const struct {
        long status;
        bool forGood;
    } cases[] = { { 400, true }, { 413, true }, { 422, true }, { 401, false }, { 403, false },
        { 408, false }, { 429, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        fs::remove_all(dir);
        engine::log::Capture log;
        FakeCollector collector;
        std::vector<uint64_t> taken;
        collector.judge = [&](const HttpRequest& request) {
            const auto events = EventsOfBody(request.body);
            for (const auto& e : events)
                if (e.sequence == 17 || e.sequence == 140) return HttpResponse { c.status, "" };
            for (const auto& e : events) taken.push_back(e.sequence);
            return HttpResponse { 200, "" };
        };
        DeviceSdk sdk;
        sdk.Configure(Options(collector));
        sdk.Initialize();
        AddEvents(sdk, 250);
        sdk.FlushAndWaitForDelivery(c.forGood ? 20s : 300ms);
        sdk.Shutdown();
        const fs::path refused = dir / "events.ndjson.refused";
        size_t errors = 0;
        for (const auto& record : log.records())
            errors += record.level == engine::log::Level::Error;
        if (!c.forGood) {
            EXPECT_EQ(sdk.pending(), 250u);
            EXPECT_TRUE(taken.empty());
            EXPECT_FALSE(fs::exists(refused));
            continue;
        }
        EXPECT_EQ(sdk.pending(), 0u);
        std::vector<uint64_t> expected;
        for (uint64_t seq = 1; seq <= 250; ++seq)
            if (seq != 17 && seq != 140) expected.push_back(seq);
        EXPECT_EQ(taken, expected) << "every other event once, in order";
        std::ifstream in(refused);
        std::vector<uint64_t> aside;
        for (std::string line; std::getline(in, line);)
            if (auto e = ParseJsonLine(line)) aside.push_back(e->sequence);
        EXPECT_EQ(aside, (std::vector<uint64_t> { 17, 140 }));
        EXPECT_EQ(errors, 2u) << "one error for each refused batch's events";
        EXPECT_TRUE(log.Contains("analytics: the collector refuses 1 event (it answered "
            + std::to_string(c.status) + "); set aside in " + refused.string()
            + ", the others are sent"));
        EXPECT_LE(collector.requests().size(), 3u + 2 * 2 * 8)
            << "halving, not one event at a time";
    }
}

TEST_F(SenderTest, TheMainThreadGoesOnWhileARequestHangs) {
    FakeCollector collector;
    collector.Hold(true);
    DeviceSdk sdk;
    sdk.Configure(Options(collector));
    sdk.Initialize();
    AddEvents(sdk, 5);
    sdk.FlushAndWaitForDelivery(0s);
    ASSERT_TRUE(collector.WaitForRequests(1));
    // The request hangs; events, writes and diagnostics go on all the same.
    AddEvents(sdk, 100);
    sdk.Flush();
    sdk.Pump();
    EXPECT_EQ(sdk.pending(), 105u);
    EXPECT_EQ(collector.requests().size(), 1u);
    EXPECT_EQ(sdk.sent(), 0u);
    collector.Hold(false);
    sdk.FlushAndWaitForDelivery(20s);
    EXPECT_EQ(sdk.pending(), 0u);
    EXPECT_EQ(sdk.sent(), 105u);
}

TEST_F(SenderTest, WithoutAnEndpointNothingIsSentAndTheQueueIsStillWritten) {
    FakeCollector collector;
    DeviceOptions options = Options(collector);
    options.sender = SenderOptions {};
    DeviceSdk sdk;
    sdk.Configure(options);
    sdk.Initialize();
    AddEvents(sdk, 3);
    sdk.FlushAndWaitForDelivery(20s);
    EXPECT_FALSE(sdk.sending());
    EXPECT_EQ(sdk.pending(), 3u);
    EXPECT_TRUE(collector.requests().empty());
    engine::log::Capture quiet;
    EXPECT_EQ(ReadQueueFile(options.file, [](engine::log::Level, std::string) {}).lines.size(), 3u);
}

// A loopback server that answers each connection the same way: not at all (closes, or keeps it
// open in silence), with bytes that are no HTTP, or with a status line.
class LoopbackServer {
public:
    enum class Mode { Silent, Garbage, Status503 };
    explicit LoopbackServer(Mode mode)
        : mode_(mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (int c : clients_) ::close(c);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }

private:
    void Serve() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[4096];
            (void)::recv(client, buffer, sizeof buffer, 0);
            const char* answer = mode_ == Mode::Garbage ? "\x01\x02 not http at all\r\n\r\n"
                : mode_ == Mode::Status503 ? "HTTP/1.1 503 Service Unavailable\r\nContent-Length: "
                                             "0\r\nConnection: close\r\n\r\n"
                                           : nullptr;
            if (answer) {
                (void)::send(client, answer, std::strlen(answer), MSG_NOSIGNAL);
                ::close(client);
            } else {
                clients_.push_back(client);
            }
        }
    }
    Mode mode_;
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
    std::thread thread_;
};

TEST(CurlClient, NoAnswerASlowAnswerAndGarbageAreFailuresWithAReason) {
    std::atomic<bool> cancel { false };
    auto client = NewCurlClient(cancel);
    HttpRequest request;
    request.body = "[]";
    request.timeout = 300ms;

    request.url = "http://127.0.0.1:1/events"; // nothing listens on port 1
    HttpResponse refused = client->Post(request);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    for (auto mode : { LoopbackServer::Mode::Silent, LoopbackServer::Mode::Garbage }) {
        LoopbackServer server(mode);
        request.url = server.url();
        const HttpResponse response = client->Post(request);
        EXPECT_EQ(response.status, 0) << response.error;
        EXPECT_FALSE(response.error.empty());
        EXPECT_FALSE(Delivered(response));
    }
    LoopbackServer busy(LoopbackServer::Mode::Status503);
    request.url = busy.url();
    EXPECT_EQ(client->Post(request).status, 503);
}

} // namespace
