// The durable queue: the JSON line of an event and back, a round trip through the file, lines
// torn by a crash or damaged, the size bound (sent lines go first, unsent drops are counted),
// delivery records that last across runs, batches, and a folder that cannot be written.
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/analytics_sdk/EventJson.h"
#include "platform/analytics_sdk/EventQueue.h"
#include "platform/engine/Log.h"

#include "tests/platform/engine/FacilitiesTestSupport.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <thread>

namespace {

using namespace analytics_sdk;
using engine::log::Level;
namespace fs = std::filesystem;

// The time grows with the sequence, so events of one series differ in both; sequence 3 gives
// 1798094146126. Kind and status keep the defaults of Event.
Event Design(std::string id, uint64_t seq, std::optional<float> value = std::nullopt,
    std::string session = "0123456789abcdef") {
    Event e;
    e.timeMs = 1798094146123 + static_cast<int64_t>(seq);
    e.session = std::move(session);
    e.sequence = seq;
    e.id = std::move(id);
    e.value = value;
    return e;
}

// Ids are one letter repeated idBytes times, cycling through the alphabet, which makes the line
// length predictable for the size tests. Sequences run on from firstSeq: Designs(40, 41) yields 41
// to 80.
std::vector<Event> Designs(int count, uint64_t firstSeq = 1, size_t idBytes = 20) {
    std::vector<Event> events;
    for (int i = 0; i < count; ++i)
        events.push_back(
            Design(std::string(idBytes, 'a' + static_cast<char>(i % 26)), firstSeq + i));
    return events;
}

// Lines that do not parse are left out without a word, so a test that cares about damage must also
// look at the reports. The order of the lines in the file is kept.
std::vector<Event> EventsOf(const QueueContents& contents) {
    std::vector<Event> events;
    for (const auto& line : contents.lines)
        if (auto e = ParseJsonLine(line.text)) events.push_back(*e);
    return events;
}

// Collects what a queue reports, in order and with its level, so that tests can check the exact
// wording as well as the number of messages.
struct Reports {
    std::vector<std::pair<Level, std::string>> all;
    // The returned function holds a pointer to this object, so the Reports must stay in place and
    // outlive each queue that was given it.
    Reporter reporter() {
        return [this](Level level, std::string text) { all.emplace_back(level, std::move(text)); };
    }
    // Only the Error level counts here; a notice at Info level, such as the one about writing
    // again, does not disturb a test that expects no errors.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& [level, text] : all)
            if (level == Level::Error) out.push_back(text);
        return out;
    }
};

// Gives each test a folder of its own. Queues are locals of the test bodies, so they are destroyed
// before TearDown removes the folder and before the reports member goes.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / (std::string("queue-") + info->name());
        // Clears what an aborted earlier run may have left, since old lines would change the
        // counts and the order the tests expect.
        fs::remove_all(dir);
        // Only the path is set. The analytics folder is not created, so a queue has to make it at
        // its first flush unless the test does so first.
        file = dir / "analytics" / "events.ndjson";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    fs::path file;
    Reports reports;
};

TEST(EventJson, EveryEventSurvivesItsLine) {
    Event start;
    start.timeMs = 1798094146123;
    start.session = "9deafa877784a80b";
    start.sequence = 1;
    start.kind = EventKind::Progression;
    start.status = ProgressionStatus::Start;
    start.id = "Welcome";
    Event complete = start;
    complete.status = ProgressionStatus::Complete;
    Event fail = start;
    fail.status = ProgressionStatus::Fail;
    // This is 2 to the 53rd, the end of the range in which a double holds every whole number; a
    // sequence this large must come back exact.
    fail.sequence = 9007199254740992;
    // The samples cover both kinds, each status, characters that JSON must escape, UTF-8 of two to
    // four bytes, and floats such as one third that read back equal only if enough digits are
    // written.
    const Event events[] = {
        start,
        complete,
        fail,
        Design("Welcome - StartButton -  Clicked", 2),
        Design("quote \" backslash \\ slash / tab \t line\nbreak bell \x07 del \x7f", 3),
        Design("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2", 4), // UTF-8 passes as it is
        Design("Accuracy:Board:0,5", 5, 1.0f / 3.0f),
        Design("tiny", 6, 1e-30f),
        Design("", 7, -0.0f),
    };
    for (const Event& e : events) {
        const std::string line = ToJsonLine(e);
        // A newline ends a record in the queue file, so one inside an id has to be written as an
        // escape or the event would fall apart into two damaged lines.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(ParseJsonLine(line), e) << line;
    }
    // Pins the exact text, including the key order. A progression carries its id under "name" next
    // to a status, while design lines use "id"; an event without a value has no "value" key.
    EXPECT_EQ(ToJsonLine(events[0]),
        R"({"time":"2026-12-24T06:35:46.123Z","session":"9deafa877784a80b","seq":1,)"
        R"("kind":"progression","status":"start","name":"Welcome"})");
    // A value that JSON cannot carry goes as null and comes back as none.
    EXPECT_EQ(ParseJsonLine(ToJsonLine(Design("x", 1, std::nanf(""))))->value, std::nullopt);
}

TEST(EventJson, LinesThatAreNotEventsAreRefused) {
    const std::string good = ToJsonLine(Design("id", 3, 0.5f));
    // Most entries are a valid line with one thing wrong: a missing or doubled key, sequence 0
    // although counting starts at 1, an unknown kind or status, text that is not valid UTF-8, or a
    // number in a form JSON or the sequence does not allow.
    const char* bad[] = {
        "",
        "{}",
        "[1]",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design"})", // no id
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":0,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1.5,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"shout","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"progression","status":"won","name":"x"})",
        R"({"time":"yesterday","session":"s","seq":1,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design","id":"x","value":"big"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"seq":2,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design","id":"\ud800"})",
        // What a collector's JSON reader refuses, or takes as something else than sent.
        "{\"time\":\"2026-12-24T06:35:46.123Z\",\"session\":\"s\",\"seq\":1,\"kind\":\"design\","
        "\"id\":\"W\xe1lcome\"}",
        "{\"time\":\"2026-12-24T06:35:46.123Z\",\"session\":\"s\",\"seq\":1,\"kind\":\"design\","
        "\"id\":\"\xc0\xaf\"}",
        "{\"time\":\"2026-12-24T06:35:46.123Z\",\"session\":\"s\",\"seq\":1,\"kind\":\"design\","
        "\"id\":\"\xed\xa0\x80\"}",
        "{\"time\":\"2026-12-24T06:35:46.123Z\",\"session\":\"s\",\"seq\":1,\"kind\":\"design\","
        "\"id\":\"\xf4\x90\x80\x80\"}",
        "{\"time\":\"2026-12-24T06:35:46.123Z\",\"session\":\"s\",\"seq\":1,\"kind\":\"design\","
        "\"id\":\"\xe2\x82\"}",
        "{\"time\":\"2026-12-24T06:35:46.123Z\",\"session\":\"\xff\",\"seq\":1,\"kind\":\"design\","
        "\"id\":\"x\"}",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1.0,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1e0,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":+1,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":01,"kind":"design","id":"x"})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design","id":"x","value":.5})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design","id":"x","value":1.})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design","id":"x","value":-})",
        R"({"time":"2026-12-24T06:35:46.123Z","session":"s","seq":1,"kind":"design","id":"x","value":1e})",
    };
    for (const char* line : bad) EXPECT_EQ(ParseJsonLine(line), std::nullopt) << line;
    // Cuts at 1, 8, 15 and so on; each piece lacks the closing brace. A line torn by a crash must
    // be refused and not read as an event with fewer fields.
    for (size_t cut = 1; cut < good.size(); cut += 7)
        EXPECT_EQ(ParseJsonLine(good.substr(0, cut)), std::nullopt) << "torn at " << cut;
    // Text after the object makes the line invalid, while trailing blanks and a carriage return
    // are accepted.
    EXPECT_EQ(ParseJsonLine(good + "x"), std::nullopt);
    EXPECT_NE(ParseJsonLine(good + " \r"), std::nullopt) << "a line written on Windows";
    // The key needs just session and seq, so a line without time, kind or id is enough. The
    // sequence still has to be written as a whole number: 2.0 is refused, 2 is read.
    EXPECT_EQ(ParseJsonKey(R"({"session":"s","seq":2.0})"), std::nullopt);
    EXPECT_EQ(ParseJsonKey(R"({"session":"s","seq":2})"), (EventKey { "s", 2 }));
    // Numbers of every form JSON has still read.
    for (const char* value : { "0", "-0", "0.25", "-1.5e-3", "2E+2", "1e5" })
        EXPECT_NE(ParseJsonLine(std::string(R"({"time":"2026-12-24T06:35:46.123Z","session":"s",)")
                      + R"("seq":1,"kind":"design","id":"x","value":)" + value + "}"),
            std::nullopt)
            << value;
}

// Event times: what IsoTime writes reads back to the millisecond, and only that form is read.
TEST(EventJson, TimesReadBackAndOnlyInTheFormWritten) {
    // The value -1 lies before 1970 and must become 23:59:59.999 of the previous day, which needs
    // rounding down, not toward zero. 951782400000 is a leap day, and the last value is the final
    // millisecond of the year 9999, the end of four-digit years.
    for (const int64_t ms : { int64_t { 0 }, int64_t { 1 }, int64_t { 999 }, int64_t { -1 },
             int64_t { 1798094146123 }, int64_t { 951782400000 }, int64_t { 253402300799999 } }) {
        const std::string text = IsoTime(ms);
        EXPECT_EQ(ParseIsoTime(text), ms) << text;
    }
    EXPECT_EQ(IsoTime(1798094146123), "2026-12-24T06:35:46.123Z");
    EXPECT_EQ(ParseIsoTime("2000-02-29T00:00:00.000Z"), int64_t { 951782400000 });
    // Each text differs from the written form in length, separator, digits or range. The sign and
    // the blank in front of 026 matter because lenient number readers would accept them.
    for (const char* text :
        { "", "2026-12-24T06:35:46.123", "2026-12-24T06:35:46.123Z ", "2026-12-24 06:35:46.123Z",
            "2026-12-24T06:35:46,123Z", "2026-12-24T06:35:46.12aZ", "+026-12-24T06:35:46.123Z",
            " 026-12-24T06:35:46.123Z", "2026-1-024T06:35:46.123Z", "2026-13-24T06:35:46.123Z",
            "2026-00-24T06:35:46.123Z", "2026-12-32T06:35:46.123Z", "2026-12-24T24:35:46.123Z",
            "2026-12-24T06:60:46.123Z", "2026-12-24T06:35:61.123Z", "2026-12-24T06:35:46.123z" })
        EXPECT_EQ(ParseIsoTime(text), std::nullopt) << "'" << text << "'";
}

TEST_F(QueueTest, WrittenEventsComeBackInOrderAndAsOneBatch) {
    const auto events = Designs(3);
    {
        EventQueue queue(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
        queue.Append(events);
        // pending() counts events waiting in memory as well as unsent ones in the file, so the
        // flush moves the three without changing the count.
        EXPECT_EQ(queue.pending(), 3u);
        ASSERT_TRUE(queue.Flush());
        EXPECT_EQ(queue.pending(), 3u);
    }
    EXPECT_EQ(EventsOf(ReadQueueFile(file, reports.reporter())), events);
    EventQueue later(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
    // Nothing was appended to this queue; after the flush its count covers the three lines the
    // first queue left in the file.
    ASSERT_TRUE(later.Flush());
    EXPECT_EQ(later.pending(), 3u);
    // The two limits are the number of events and the bytes of the body. Three short lines stay
    // far below both, so everything comes in one batch.
    auto batch = later.NextBatch(100, 64 * 1024);
    ASSERT_TRUE(batch);
    // The body is a JSON array of the stored lines joined by commas, in file order.
    EXPECT_EQ(batch->body,
        "[" + ToJsonLine(events[0]) + "," + ToJsonLine(events[1]) + "," + ToJsonLine(events[2])
            + "]");
    EXPECT_TRUE(reports.all.empty());
}

// A crash mid-write leaves half a line at the end; damage can hit any line. Each is skipped with
// one error naming the file and line, and what comes after a torn end starts on a line of its own.
TEST_F(QueueTest, TornAndDamagedLinesAreSkippedWithTheirLineNumber) {
    const auto events = Designs(3);
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        out << ToJsonLine(events[0]) << "\n{\"time\":garbage\n"
            << ToJsonLine(events[1]) << "\n"
            << ToJsonLine(events[2]).substr(0, 40);
    }
    EventQueue queue(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
    queue.Append({ Design("after the crash", 4) });
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(reports.errors(),
        (std::vector<std::string> { "analytics: " + file.string() + ":2: a damaged line is skipped",
            "analytics: " + file.string() + ":4: an unfinished last line is skipped" }));

    Reports again;
    const auto contents = ReadQueueFile(file, again.reporter());
    EXPECT_EQ(EventsOf(contents),
        (std::vector<Event> { events[0], events[1], Design("after the crash", 4) }));
    EXPECT_EQ(again.errors().size(), 2u);
    EXPECT_EQ(again.errors()[1], "analytics: " + file.string() + ":4: a damaged line is skipped");
    // Two good lines from before and the new event; the damaged ones are not counted.
    EXPECT_EQ(queue.pending(), 3u);
}

TEST_F(QueueTest, DeliveredEventsStayDeliveredInTheNextRun) {
    {
        EventQueue queue(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
        queue.Append(Designs(250));
        ASSERT_TRUE(queue.Flush());
        auto first = queue.NextBatch(100, 64 * 1024);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->keys.size(), 100u);
        // Asking again returns the same events from sequence 1, so a batch whose delivery failed
        // can simply be fetched anew.
        EXPECT_EQ(queue.NextBatch(100, 64 * 1024)->keys.front().sequence, 1u)
            << "nothing counts as sent before MarkSent";
        queue.MarkSent(*first);
        EXPECT_EQ(queue.pending(), 150u);
    }
    // A fresh queue on the same file stands for the next run. It can know that 1 to 100 were
    // delivered only from what MarkSent left on disk.
    EventQueue next(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
    ASSERT_TRUE(next.Flush());
    EXPECT_EQ(next.pending(), 150u);
    auto second = next.NextBatch(100, 64 * 1024);
    EXPECT_EQ(second->keys.front().sequence, 101u);
    next.MarkSent(*second);
    auto third = next.NextBatch(100, 64 * 1024);
    // 250 events leave 50 after two batches of 100; once these are marked there is no batch at
    // all, rather than an empty one.
    EXPECT_EQ(third->keys.size(), 50u);
    next.MarkSent(*third);
    EXPECT_FALSE(next.NextBatch(100, 64 * 1024));
    EXPECT_EQ(next.pending(), 0u);
    EXPECT_TRUE(reports.errors().empty());
}

TEST_F(QueueTest, BatchesKeepUnderTheirByteBound) {
    EventQueue queue(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
    queue.Append(Designs(40, 1, 4000)); // lines of about 4.1 KB
    ASSERT_TRUE(queue.Flush());
    std::vector<size_t> sizes;
    // MarkSent inside the loop is what moves it forward. Without it NextBatch would return the
    // same lines each time and the loop would not end.
    while (auto batch = queue.NextBatch(100, 64 * 1024)) {
        EXPECT_LE(batch->body.size(), 64u * 1024);
        EXPECT_EQ(batch->body.front(), '[');
        EXPECT_EQ(batch->body.back(), ']');
        sizes.push_back(batch->keys.size());
        queue.MarkSent(*batch);
    }
    // The ids of 16 lines alone take 64000 of the 65536 bytes, and the other fields, commas and
    // brackets push them over. So 40 events split into 15, 15 and 10.
    EXPECT_EQ(sizes, (std::vector<size_t> { 15, 15, 10 })) << "16 lines would pass 64 KiB";
}

// The bound holds the file; delivered lines make room first and their loss is no error.
TEST_F(QueueTest, RotationDropsSentLinesFirstAndCountsUnsentDrops) {
    constexpr size_t BOUND = 8192;
    EventQueue queue(file, BOUND, reports.reporter());
    queue.Append(Designs(40)); // ~120 bytes a line: about 4.8 KB
    ASSERT_TRUE(queue.Flush());
    auto batch = queue.NextBatch(30, 64 * 1024);
    queue.MarkSent(*batch); // 1..30 delivered, 31..40 not
    // 80 lines of nearly 120 bytes make about 9.4 KB against a bound of 8192, so roughly a dozen
    // must go. Thirty are delivered, which is more than enough, and no unsent line has to be
    // touched.
    queue.Append(Designs(40, 41)); // past the bound
    ASSERT_TRUE(queue.Flush());
    EXPECT_LE(fs::file_size(file), BOUND);
    EXPECT_TRUE(reports.errors().empty());
    // 10 left from the first series plus the 40 new ones.
    EXPECT_EQ(queue.pending(), 50u) << "every unsent event is kept";
    const auto afterFirst = EventsOf(ReadQueueFile(file, reports.reporter()));
    EXPECT_GT(afterFirst.front().sequence, 1u) << "the oldest sent lines went";
    EXPECT_EQ(afterFirst.back().sequence, 80u);

    // Now 110 events are unsent, about 13 KB, so dropping every delivered line no longer suffices.
    queue.Append(Designs(60, 81)); // far more than the bound: the oldest unsent go too
    ASSERT_TRUE(queue.Flush());
    EXPECT_LE(fs::file_size(file), BOUND);
    // The slack of 200 bytes is less than two lines, which catches a rotation that clears more
    // unsent events than it must.
    EXPECT_GT(fs::file_size(file), BOUND - 200) << "no more unsent lines go than the bound needs";
    ASSERT_EQ(reports.errors().size(), 1u);
    const auto kept = EventsOf(ReadQueueFile(file, reports.reporter()));
    // 110 is the 50 pending before plus the 60 just added. The delivered lines are all gone by
    // now, so what was kept is unsent only.
    const size_t dropped = 110 - kept.size();
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(reports.errors()[0],
        "analytics: " + std::to_string(dropped) + " unsent events dropped: the queue file "
            + file.string() + " is over its bound of 8192 bytes");
    EXPECT_EQ(kept.back().sequence, 140u);
    // Unsent events began at 31, so dropping n of them leaves 31 + n in front. With 41 dropped,
    // for example, 69 are kept and the first is 72.
    EXPECT_EQ(kept.front().sequence, 31u + dropped) << "the oldest unsent went first";
    EXPECT_EQ(queue.pending(), kept.size());
}

// The rewrite and the delivery record go through the store's whole-file writer, under names of
// their own: what stands at a fixed temporary name (another program's, an old crash's) is no
// obstacle.
TEST_F(QueueTest, RotationAndDeliveryRecordWriteUnderNamesOfTheirOwn) {
    fs::create_directories(file.parent_path());
    // Folders stand at both fixed names, so a writer that used either as its temporary file could
    // not open it.
    for (const char* temporary : { ".tmp", ".sent.tmp" })
        fs::create_directories(file.string() + temporary);
    EventQueue queue(file, 4096, reports.reporter());
    queue.Append(Designs(20));
    ASSERT_TRUE(queue.Flush());
    queue.MarkSent(*queue.NextBatch(20, 64 * 1024));
    // 50 lines come to about 5.9 KB against 4096 bytes, but the 30 unsent ones need only some 3.5
    // KB. Removing delivered lines is enough, hence no error and 30 pending.
    queue.Append(Designs(30, 21)); // past the bound: the file is rewritten
    ASSERT_TRUE(queue.Flush());
    EXPECT_TRUE(reports.errors().empty()) << reports.errors().front();
    EXPECT_LE(fs::file_size(file), 4096u);
    EXPECT_EQ(queue.pending(), 30u);
    const auto contents = ReadQueueFile(file, reports.reporter());
    ASSERT_FALSE(contents.lines.empty());
    EXPECT_FALSE(contents.lines.back().sent);
    EXPECT_EQ(EventsOf(contents).back().sequence, 50u);
    // Adds one for each name containing ".tmp-". The two folders made above end in ".tmp" without
    // the dash and are not counted.
    size_t stray = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        stray += entry.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(stray, 0u) << "no temporary file is left behind";
}

// Two programs on one queue file: one rewrites it (its delivered lines go) while the other goes on
// appending; every event of both stays in the file, once.
TEST_F(QueueTest, TwoQueuesOnOneFileKeepEveryEventOfBoth) {
    constexpr size_t BOUND = 16384; // lines of about 100 bytes
    EventQueue first(file, BOUND, reports.reporter());
    EventQueue second(file, BOUND, reports.reporter());
    // The session name marks which queue an event came from; its first letter is used below to
    // sort the lines of the shared file.
    const auto session = [](const char* name, int count, uint64_t from) {
        std::vector<Event> events;
        for (int i = 0; i < count; ++i)
            events.push_back(Design("event", from + static_cast<uint64_t>(i), std::nullopt, name));
        return events;
    };
    first.Append(session("aaaaaaaaaaaaaaaa", 100, 1));
    ASSERT_TRUE(first.Flush());
    // These 100 delivered lines are the only ones that may make room. The 120 events added below
    // take about 12 KB and fit the bound on their own, so any unsent loss would be a fault and not
    // a matter of space.
    first.MarkSent(*first.NextBatch(100, 64 * 1024));
    uint64_t next = 1;
    for (int round = 0; round < 12; ++round) {
        // After the first queue has rewritten the file, these lines must land in the new one.
        // Going on with the replaced file would leave gaps in the second session's sequences.
        second.Append(session("bbbbbbbbbbbbbbbb", 5, next));
        next += 5;
        ASSERT_TRUE(second.Flush());
        // Five events a round, continuing after the delivered 100: round 0 adds 101 to 105, round
        // 11 adds 156 to 160.
        first.Append(session("aaaaaaaaaaaaaaaa", 5, 101 + static_cast<uint64_t>(round) * 5));
        ASSERT_TRUE(first.Flush()); // now and then past the bound: the file is rewritten
    }
    EXPECT_TRUE(reports.errors().empty()) << reports.errors().front();
    EXPECT_LE(fs::file_size(file), BOUND);
    std::vector<uint64_t> ofFirst, ofSecond;
    for (const Event& e : EventsOf(ReadQueueFile(file, reports.reporter())))
        (e.session[0] == 'a' ? ofFirst : ofSecond).push_back(e.sequence);
    // Twelve rounds of five give 1 to 60. Comparing the whole list finds a lost, a repeated and a
    // misplaced event alike.
    std::vector<uint64_t> expected(60);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(ofSecond, expected) << "the second program's events, each once";
    ASSERT_FALSE(ofFirst.empty());
    EXPECT_EQ(ofFirst.back(), 160u);
    EXPECT_GT(ofFirst.front(), 1u) << "delivered lines make room";
    // No gaps after the first kept line: delivered lines go from the oldest end only, and none of
    // the events 101 to 160 is missing.
    for (size_t i = 1; i < ofFirst.size(); ++i) EXPECT_EQ(ofFirst[i], ofFirst[i - 1] + 1);
}

// A folder that cannot be created (a file stands in its place, which stops root too): one error,
// events wait in memory and are written once the folder can be made.
TEST_F(QueueTest, AnUnwritableFolderKeepsEventsInMemoryAndRetries) {
    fs::create_directories(dir);
    std::ofstream(dir / "analytics") << "in the way";
    // The larger bound leaves room for MAX_WAITING events at once, so that the limit on waiting
    // events is what drops some, not the size of the file.
    EventQueue queue(file, 4 * EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
    queue.Append(Designs(5));
    EXPECT_FALSE(queue.Flush());
    queue.Append(Designs(5, 6));
    EXPECT_FALSE(queue.Flush());
    // The second failed flush adds no error: a lasting fault is reported once, not at each try.
    EXPECT_EQ(reports.errors().size(), 1u);
    EXPECT_EQ(queue.pending(), 10u);

    // With 10 events already waiting, MAX_WAITING more exceed the limit by exactly 10. The oldest
    // are dropped within Append, before any further flush, and reported as one error with their
    // number.
    queue.Append(Designs(EventQueue::MAX_WAITING, 11));
    EXPECT_EQ(reports.errors().size(), 2u);
    EXPECT_EQ(reports.errors().back(),
        "analytics: 10 unsent events dropped: too many wait for the queue file to be writable");

    // Once the obstacle is gone, the same queue object creates the folder and writes what it held.
    // The file starts at 11, because 1 to 10 were dropped.
    fs::remove(dir / "analytics");
    EXPECT_TRUE(queue.Flush());
    const auto written = EventsOf(ReadQueueFile(file, reports.reporter()));
    ASSERT_EQ(written.size(), EventQueue::MAX_WAITING);
    EXPECT_EQ(written.front().sequence, 11u);
    // The end of the fault is reported too, as the last message and at Info level, so it does not
    // count as an error.
    EXPECT_EQ(reports.all.back(),
        std::pair(Level::Info, "analytics: writing " + file.string() + " again"));
}

// A FIFO where the queue or its delivery record lives would block the open, and with it the
// quit: neither is opened, the events wait in memory, and the queue works once it is a file.
TEST_F(QueueTest, AFifoInPlaceOfTheQueueOrItsRecordBlocksNothing) {
    fs::create_directories(file.parent_path());
    {
        facilities_test::UnblockedFifo fifo(file);
        EventQueue queue(file, EventQueue::DEFAULT_MAX_BYTES, reports.reporter());
        queue.Append(Designs(3));
        EXPECT_FALSE(queue.Flush());
        EXPECT_EQ(queue.pending(), 3u);
        EXPECT_EQ(reports.errors(),
            std::vector<std::string> { "analytics: cannot write " + file.string()
                + " (not a regular file); events are kept in memory and the write is tried "
                  "again" });
        // Removes the FIFO while the queue lives on; its next flush writes the three waiting
        // events to a regular file.
        fs::remove(file);
        EXPECT_TRUE(queue.Flush());
    }
    // Drops the messages of the first half, so that the check below sees only what reading with a
    // FIFO as the record reports.
    reports.all.clear();
    // The delivery record sits beside the queue file, under its name with ".sent" added.
    const fs::path cursor = file.string() + ".sent";
    facilities_test::UnblockedFifo fifo(cursor);
    // An unreadable record does not cost the queue itself: all three events are still returned,
    // with a single error about the record.
    EXPECT_EQ(EventsOf(ReadQueueFile(file, reports.reporter())).size(), 3u);
    EXPECT_EQ(reports.errors(),
        std::vector<std::string> { "analytics: cannot read " + cursor.string()
            + " (not a regular file); every queued event counts as unsent" });
}

TEST_F(QueueTest, TheDeviceSdkQueuesEveryEventItAccepts) {
    engine::log::Capture log;
    DeviceSdk sdk;
    DeviceOptions options;
    options.file = file;
    // Turns off the background flusher; otherwise it could write the file before the check that
    // nothing has been written yet.
    options.background = false;
    // Configuring before Initialize lets the log line about the session start already name the
    // queue file.
    sdk.Configure(options);
    sdk.Initialize();
    sdk.AddProgressionEvent(ProgressionStatus::Start, "Welcome");
    sdk.AddDesignEvent("Stars:Board:3");
    sdk.AddDesignEvent("Ad", 2.5f);
    EXPECT_FALSE(fs::exists(file)) << "written at the flush, not at once";
    EXPECT_EQ(sdk.pending(), 3u);
    sdk.Flush();
    const auto events = EventsOf(ReadQueueFile(file, reports.reporter()));
    ASSERT_EQ(events.size(), 3u);
    // The file must hold the same events as recent(), in the same order and with equal fields, so
    // the session, sequence and time stamps are checked as well.
    EXPECT_EQ(std::vector<Event>(sdk.recent().begin(), sdk.recent().end()), events);
    EXPECT_TRUE(
        log.Contains("analytics: session " + sdk.session() + " started, queue " + file.string()));
}

TEST_F(QueueTest, TheFlusherWritesWithoutBeingAsked) {
    DeviceSdk sdk;
    DeviceOptions options;
    // The background option keeps its default here, and the test calls no Flush, so only the
    // flusher can bring the event into the file.
    options.file = file;
    sdk.Configure(options);
    sdk.Initialize();
    sdk.AddDesignEvent("MainMenu - PlayButton -  Clicked");
    // About a second; the generous limit only keeps a broken flusher from hanging the test on
    // a loaded machine. Until the line is whole, a look may find it cut short: that look counts
    // for nothing.
    const Reporter quiet = [](engine::log::Level, std::string) {};
    // At most 600 looks 50 ms apart, about 30 seconds; the loop ends at the first look that finds
    // a whole event.
    for (int i = 0; i < 600 && EventsOf(ReadQueueFile(file, quiet)).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Read once more with the real reporter, to make sure that the one accepted event was written
    // exactly once.
    EXPECT_EQ(EventsOf(ReadQueueFile(file, reports.reporter())).size(), 1u);
}

} // namespace
