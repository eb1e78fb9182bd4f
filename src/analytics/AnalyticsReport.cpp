/*
 * Turns an analytics queue file into a text report of totals, sessions, event counts and a screen
 * funnel. RunReportCommand settles which file to read and hands its contents to QueueReport, which
 * goes through the lines once, filling one summary per session and one count per distinct event,
 * and then lays the results out with Table. Funnel() gives the screens in order, and
 * SessionSummary::reached uses the same indexes, so a change to one needs the same change to the
 * other.
 */
#include "analytics/AnalyticsReport.h"

#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/analytics_sdk/EventJson.h"
#include "platform/engine/Printable.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

namespace analytics {

namespace {

using analytics_sdk::Event;
using analytics_sdk::EventKind;

// Which events show that a session reached a screen: events sent from it (click ids begin with
// the scene's name), and the clicks that lead to it. The game over is seen from the clicks on
// the game-over card, the only buttons that show only then.
struct FunnelStep {
    const char* screen;
    const char* scene; // progression names and click-id prefix; none for the game over
    std::vector<std::string> clicks;
};

// The click ids are compared whole, including the two blanks before "Clicked" that
// OnClickAnalytics writes. Renaming a scene or a button object without changing this table makes
// its step miss those clicks.
const std::array<FunnelStep, 4>& Funnel() {
    static const std::array<FunnelStep, 4> steps = { {
        { "Welcome", "Welcome", {} },
        { "MainMenu", "MainMenu", { "Welcome - StartButton -  Clicked" } },
        { "Board", "Board",
            { "MainMenu - PlayButton -  Clicked", "MainMenu - ContinueButton -  Clicked" } },
        { "game over", nullptr,
            { "Board - MainMenuButton -  Clicked", "Board - QuitButton -  Clicked",
                "Board - FoldButton -  Clicked", "Board - UnfoldButton -  Clicked" } },
    } };
    return steps;
}

bool Reaches(const FunnelStep& step, const Event& e) {
    // The game over has no scene, and building a std::string from its null pointer would be
    // undefined, so that step is judged by its clicks alone.
    if (step.scene) {
        if (e.kind == EventKind::Progression && e.id == step.scene) return true;
        // The separator is part of the prefix, so "Board" matches "Board - QuitButton -  Clicked"
        // but not an id that merely begins with the same letters.
        if (e.kind == EventKind::Design && e.id.starts_with(std::string(step.scene) + " - "))
            return true;
    }
    // A click that leads to a screen counts as reaching it, even when the screen itself sent no
    // event.
    return e.kind == EventKind::Design
        && std::find(step.clicks.begin(), step.clicks.end(), e.id) != step.clicks.end();
}

// Columns padded to their widest cell, two blanks apart; the last column is not padded.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            // The list of widths grows as longer rows turn up, so rows may differ in length.
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], row[i].size());
        }
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            text += row[i];
            // In a column 7 wide, a cell of 2 characters is followed by 7 - 2 + 2 = 7 blanks,
            // which puts the next column at offset 9.
            if (i + 1 < row.size()) text += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        text += '\n';
    }
    return text;
}

// What one pass over the queue gathers for a session. The times are in milliseconds and mean
// nothing until a first event has set them. Each flag in `reached` is set on its own, without
// regard to the screens before it.
struct SessionSummary {
    int64_t first = 0, last = 0;
    size_t events = 0, sent = 0;
    std::array<bool, 4> reached {};
};

} // namespace

std::string QueueReport(const analytics_sdk::QueueContents& contents, const std::string& file) {
    std::map<std::string, SessionSummary> sessions;
    std::map<std::pair<int, std::string>, size_t> counts; // (kind, text) -> events
    size_t events = 0, sent = 0, skipped = 0;
    for (const auto& line : contents.lines) {
        // A line without a key is not parsed at all; it counts as skipped, just like one whose
        // text does not parse.
        const auto e = line.key ? analytics_sdk::ParseJsonLine(line.text) : std::nullopt;
        if (!e) {
            ++skipped;
            continue;
        }
        ++events;
        sent += line.sent ? 1 : 0;
        auto [it, fresh] = sessions.try_emplace(e->session);
        SessionSummary& s = it->second;
        // The first event of a session must set both ends, because the initial 0 would otherwise
        // stay the earliest time. After that the lines may come in any time order.
        if (fresh || e->timeMs < s.first) s.first = e->timeMs;
        if (fresh || e->timeMs > s.last) s.last = e->timeMs;
        ++s.events;
        s.sent += line.sent ? 1 : 0;
        for (size_t i = 0; i < Funnel().size(); ++i)
            s.reached[i] = s.reached[i] || Reaches(Funnel()[i], *e);
        const bool progression = e->kind == EventKind::Progression;
        // The 0 or 1 in front makes the map list progression events before design events, each
        // group sorted by text. The status is part of the text, so the start and the completion of
        // one scene are counted apart.
        ++counts[{ progression ? 0 : 1,
            progression ? std::string(analytics_sdk::StatusName(e->status)) + " " + e->id
                        : e->id }];
    }

    std::string text = "queue " + file + ": " + std::to_string(events) + " events, "
        + std::to_string(sent) + " sent, " + std::to_string(events - sent) + " pending";
    if (skipped) text += ", " + std::to_string(skipped) + " unreadable lines skipped";
    text += "\n\n";

    // The map is ordered by session id, so its entries are copied out to be sorted by first event.
    // The stable sort leaves sessions with equal times in id order.
    std::vector<std::pair<std::string, SessionSummary>> ordered(sessions.begin(), sessions.end());
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    std::vector<std::vector<std::string>> rows { { "session", "first", "last", "events", "sent" } };
    for (const auto& [id, s] : ordered)
        rows.push_back({ id, analytics_sdk::IsoTime(s.first), analytics_sdk::IsoTime(s.last),
            std::to_string(s.events), std::to_string(s.sent) });
    text += Table(rows) + "\n";

    rows = { { "kind", "event", "count" } };
    for (const auto& [key, count] : counts)
        rows.push_back(
            { key.first == 0 ? "progression" : "design", key.second, std::to_string(count) });
    text += Table(rows) + "\n";

    // A session counts for a screen when it reached that screen and every one before it.
    rows = { { "screen", "sessions" } };
    // Step i needs flags 0 to i all set. A session with the flags yes, no, yes, no counts for
    // Welcome only, so the numbers can never rise from one row to the next.
    for (size_t i = 0; i < Funnel().size(); ++i) {
        size_t reached = 0;
        for (const auto& [id, s] : sessions)
            if (std::all_of(s.reached.begin(),
                    s.reached.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    [](bool r) { return r; }))
                ++reached;
        rows.push_back({ Funnel()[i].screen, std::to_string(reached) });
    }
    text += Table(rows);
    return text;
}

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path file;
    for (size_t i = 0; i < args.size(); ++i) {
        // A --file with nothing after it fails this test and is refused below. When the option is
        // repeated, the last file wins.
        if (args[i] == "--file" && i + 1 < args.size()) {
            file = args[++i];
        } else {
            err << "chess3d-cli: analytics takes only --file FILE, got '"
                << engine::Printable(args[i]) << "'\n";
            return 2;
        }
    }
    const analytics_sdk::Reporter report = [&err](engine::log::Level level, std::string text) {
        err << (level == engine::log::Level::Error ? "error: " : "info: ") << text << '\n';
    };
    if (file.empty()) {
        // Only the file is wanted here: the sender's settings are not this command's business.
        const analytics_sdk::Reporter quiet = [](engine::log::Level, std::string) {};
        file = analytics_sdk::OptionsFromSettings(quiet).file;
    }
    std::error_code ec;
    // The overload with an error code does not throw for a path that cannot be examined; it
    // returns false, so such a path gets the same message as a missing file or a directory.
    if (!std::filesystem::is_regular_file(file, ec)) {
        err << "chess3d-cli: no analytics queue file at " << engine::Printable(file.string())
            << '\n';
        return 2;
    }
    // What the reader reports goes to `err`, so `out` receives the report alone.
    out << QueueReport(analytics_sdk::ReadQueueFile(file, report), file.string());
    return 0;
}

} // namespace analytics
