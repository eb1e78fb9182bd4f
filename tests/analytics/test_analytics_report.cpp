// The queue report of chess3d-cli: sessions, counts by kind and id, and the screen funnel, from a
// queue with three sessions (one whose first lines are gone), a sent prefix and a damaged line.
#include "analytics/AnalyticsReport.h"
#include "platform/analytics_sdk/EventJson.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace analytics_sdk;
using analytics::QueueReport;

// Builds a queue line whose JSON text and key come from the same session and sequence, so the two
// agree. The event's status is left at its default, which the report prints as "start".
QueueLine Line(const char* session, uint64_t seq, EventKind kind, std::string id, bool sent) {
    Event e;
    // The sequence also sets the clock, one second per step: sequence 1 is 06:35:47, sequence 6 is
    // 06:35:52 and sequence 7 is 06:35:53.
    e.timeMs = 1798094146000 + static_cast<int64_t>(seq) * 1000;
    e.session = session;
    e.sequence = seq;
    e.kind = kind;
    e.id = std::move(id);
    return QueueLine { ToJsonLine(e), EventKey { session, seq }, sent };
}

TEST(AnalyticsReport, SessionsCountsAndTheFunnelOfAQueue) {
    const char* A = "aaaaaaaaaaaaaaaa";
    const char* B = "bbbbbbbbbbbbbbbb";
    const char* C = "cccccccccccccccc";
    const auto design = EventKind::Design;
    QueueContents contents;
    // The damaged line has no key and sits in the middle of session A, whose six events must still
    // be counted as one session.
    contents.lines = {
        Line(A, 1, EventKind::Progression, "Welcome", true),
        Line(A, 2, design, "Welcome - StartButton -  Clicked", true),
        Line(A, 3, design, "MainMenu - PlayButton -  Clicked", true),
        Line(A, 4, design, "Board - ResumeButton -  Clicked", false),
        QueueLine { R"({"time":"2026-12-24T06:3)", std::nullopt, false },
        Line(A, 5, design, "Board - MainMenuButton -  Clicked", false),
        Line(A, 6, design, "Welcome - StartButton -  Clicked", false),
        Line(B, 1, EventKind::Progression, "Welcome", false),
        Line(B, 2, design, "Welcome - StartButton -  Clicked", false),
        Line(B, 3, design, "MainMenu - QuitButton -  Clicked", false),
        // A session whose first lines went with a rotation: it reached the board, but the
        // funnel cannot show how.
        Line(C, 7, design, "MainMenu - PlayButton -  Clicked", false),
    };
    // Ten readable events less 3 sent leave 7 pending, and the damaged line is counted apart. The
    // event table counts clicks while the funnel counts sessions: StartButton has 3 (twice in A,
    // once in B), but Welcome has 2. The click of C is part of PlayButton's 2, yet C adds nothing
    // to the funnel, so MainMenu's 2 are A and B. Within a kind the rows follow the id, not the
    // count.
    EXPECT_EQ(QueueReport(contents, "q.ndjson"),
        "queue q.ndjson: 10 events, 3 sent, 7 pending, 1 unreadable lines skipped\n"
        "\n"
        "session           first                     last                      events  sent\n"
        "aaaaaaaaaaaaaaaa  2026-12-24T06:35:47.000Z  2026-12-24T06:35:52.000Z  6       3\n"
        "bbbbbbbbbbbbbbbb  2026-12-24T06:35:47.000Z  2026-12-24T06:35:49.000Z  3       0\n"
        "cccccccccccccccc  2026-12-24T06:35:53.000Z  2026-12-24T06:35:53.000Z  1       0\n"
        "\n"
        "kind         event                              count\n"
        "progression  start Welcome                      2\n"
        "design       Board - MainMenuButton -  Clicked  1\n"
        "design       Board - ResumeButton -  Clicked    1\n"
        "design       MainMenu - PlayButton -  Clicked   2\n"
        "design       MainMenu - QuitButton -  Clicked   1\n"
        "design       Welcome - StartButton -  Clicked   3\n"
        "\n"
        "screen     sessions\n"
        "Welcome    2\n"
        "MainMenu   2\n"
        "Board      1\n"
        "game over  1\n");
}

// Both refusals return 2 and name the offending argument or path on the error stream.
TEST(AnalyticsReport, TheCommandRefusesStrayArgumentsAndAMissingFile) {
    std::ostringstream out, err;
    EXPECT_EQ(analytics::RunReportCommand({ "--verbose" }, out, err), 2);
    EXPECT_NE(err.str().find("--verbose"), std::string::npos);
    // Empties the first message so that the next search sees the second one alone.
    err.str("");
    EXPECT_EQ(analytics::RunReportCommand({ "--file", "/nonexistent/events.ndjson" }, out, err), 2);
    EXPECT_NE(err.str().find("/nonexistent/events.ndjson"), std::string::npos);
    // Both runs share this stream, so one check covers them both.
    EXPECT_TRUE(out.str().empty());
}

} // namespace
