/*
 * Parses a scenario script in full before running any of it, so a malformed line near the end
 * still stops the script before its first command. Run passes the parsed lines in order to
 * Execute, which queues input on the target's engine, steps frames, and checks captured log
 * records or show topics; the first failure ends the run. Extension commands are looked up in a
 * registry both while parsing and while executing, so they must be registered before Run. Execute
 * dereferences parsed numbers and key codes without testing them, relying on CheckArgs having
 * accepted the same strings.
 */
#include "platform/host/Scenario.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>

namespace host {

namespace {

struct CommandSpec {
    int minArgs;
    int maxArgs; // -1: any (the rest of the line is one text)
};

// Built-in commands and their argument counts.
const std::map<std::string, CommandSpec>& BuiltIns() {
    // tap-square's third argument is an optional height, and show's second is the object name for
    // `show panel`. The free-text commands need at least one word and have no upper limit.
    static const std::map<std::string, CommandSpec> specs = {
        { "frames", { 1, 1 } },
        { "seconds", { 1, 1 } },
        { "press", { 2, 2 } },
        { "tap-square", { 2, 3 } },
        { "click", { 1, 1 } },
        { "key", { 1, 1 } },
        { "scene", { 1, 1 } },
        { "seed", { 1, 1 } },
        { "expect-log", { 1, -1 } },
        { "expect-no-log", { 1, -1 } },
        { "expect-log-prefix", { 1, -1 } },
        { "show", { 1, 2 } },
        { "expect-show", { 1, -1 } },
    };
    return specs;
}

// A registered command. A negative maxArgs means no upper limit, as for the built-ins, and an
// empty check skips the extra test at parse time.
struct Extension {
    int minArgs;
    int maxArgs;
    ScenarioCommand run;
    ScenarioCheck check;
};

// The map is constructed on first use, so a registration made from another file's static
// initializer still finds it ready.
std::map<std::string, Extension>& Extensions() {
    static std::map<std::string, Extension> ext;
    return ext;
}

std::map<std::string, ShowTopic>& ShowTopics() {
    static std::map<std::string, ShowTopic> topics;
    return topics;
}

// Accepts the string only if all of it is consumed: "-5" parses, while "", "+5", "12x" and values
// outside long long give nullopt.
std::optional<long long> ParseInt(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// The stream's result counts if it reached the end of the string and is finite, so "1.5" and "1e3"
// pass and "1.5x" does not. Otherwise the whole-number parser decides.
std::optional<double> ParseNumber(const std::string& s) {
    std::istringstream in(s);
    double v;
    if (!(in >> v) || !in.eof() || !std::isfinite(v)) {
        auto i = ParseInt(s);
        if (i) return static_cast<double>(*i);
        return std::nullopt;
    }
    return v;
}

std::optional<int> KeyCode(const std::string& name) {
    static const std::map<std::string, int> names = {
        { "escape", engine::keys::Escape },
        { "enter", engine::keys::Enter },
        { "return", engine::keys::Enter },
        { "space", engine::keys::Space },
    };
    if (auto it = names.find(name); it != names.end()) return it->second;
    // Letters give the code of their capital: "b" becomes 'b' - 'a' + 'A' = 66. A capital in the
    // script is an unknown key.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return name[0] - 'a' + 'A';
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return name[0];
    return std::nullopt;
}

// The text of an expectation: "\\n" stands for a line break and "\\\\" for a backslash, so a log
// line that ends in a line break can be expected too.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end of the text, is kept as it
        // stands.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            // Skips the second half of the pair, so an escaped backslash followed by an n stays a
            // backslash and an n instead of becoming a line break.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Bounds that keep a script from running for days or pressing outside any screen (a value that
// does not fit a float would be undefined to convert).
constexpr long long MAX_SCRIPT_FRAMES = 216000;
// At 1/60 s a frame, 3600 s is 216000 frames, the same ceiling as MAX_SCRIPT_FRAMES. Both limits
// hold for one line, so several lines together can run longer.
constexpr int MAX_SCRIPT_SECONDS = 3600;
constexpr double MAX_PRESS_COORDINATE = 1000000.0;
constexpr double MAX_SQUARE_COORDINATE = 1000.0;

// Numeric arguments are checked at parse time so a typo is a malformed script, not a failure.
[[nodiscard]] std::optional<std::string> CheckArgs(const ScenarioLine& l) {
    // Both helpers index args directly; ParseScenario compares the argument count with the
    // command's limits before it calls CheckArgs.
    auto needInt = [&](size_t i) -> std::optional<std::string> {
        if (!ParseInt(l.args[i])) return "'" + l.args[i] + "' is not a whole number";
        return std::nullopt;
    };
    auto needNumber = [&](size_t i) -> std::optional<std::string> {
        if (!ParseNumber(l.args[i])) return "'" + l.args[i] + "' is not a number";
        return std::nullopt;
    };
    const std::string& c = l.command;
    if (c == "frames" || c == "scene" || c == "seed") {
        if (auto e = needInt(0)) return e;
        const long long n = *ParseInt(l.args[0]);
        if (c == "frames" && (n < 0 || n > MAX_SCRIPT_FRAMES))
            return "frames takes a count from 0 to " + std::to_string(MAX_SCRIPT_FRAMES)
                + " (an hour of game time)";
        // The upper bound lets Execute narrow the index to int without changing it. Whether the
        // scene exists is not known until the engine is asked, so a missing scene is a failed run
        // (1), not a malformed script (2).
        if (c == "scene" && (n < 0 || n > std::numeric_limits<int>::max()))
            return "scene takes a build index of 0 or more";
    }
    if (c == "seconds") {
        if (auto e = needNumber(0)) return e;
        const double t = *ParseNumber(l.args[0]);
        if (t < 0 || t > MAX_SCRIPT_SECONDS)
            return "seconds takes a time from 0 to " + std::to_string(MAX_SCRIPT_SECONDS);
    }
    if (c == "press" || c == "tap-square") {
        const double limit = c == "press" ? MAX_PRESS_COORDINATE : MAX_SQUARE_COORDINATE;
        for (size_t i = 0; i < l.args.size(); ++i) {
            if (auto e = needNumber(i)) return e;
            // The limit applies to the absolute value, and to tap-square's optional height as
            // well.
            if (std::abs(*ParseNumber(l.args[i])) > limit)
                return c + " takes coordinates between -" + std::to_string(static_cast<int>(limit))
                    + " and " + std::to_string(static_cast<int>(limit));
        }
    }
    // Execute dereferences KeyCode's result for this command, so an unknown name has to be stopped
    // here.
    if (c == "key" && !KeyCode(l.args[0])) return "unknown key '" + l.args[0] + "'";
    return std::nullopt;
}

} // namespace

// Registering a name again replaces the earlier entry. The parser and Execute both try the
// built-in names first, so an extension cannot override one of them.
void RegisterScenarioCommand(
    const std::string& name, int minArgs, int maxArgs, ScenarioCommand cmd, ScenarioCheck check) {
    Extensions()[name] = Extension { minArgs, maxArgs, std::move(cmd), std::move(check) };
}

// Replaces an earlier topic of the same name. `show` handles panel, scene, time and buttons itself
// before it looks here, whereas `expect-show` knows just the registered topics.
void RegisterShowTopic(const std::string& name, ShowTopic topic) {
    ShowTopics()[name] = std::move(topic);
}

// Returns the first error found and drops the lines read so far. A script of blanks and comments
// gives an empty vector, which Run counts as success.
std::variant<std::vector<ScenarioLine>, ScenarioError> ParseScenario(const std::string& text) {
    std::vector<ScenarioLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline strips the '\n' but leaves the '\r' of a Windows line end, which would otherwise
        // end up in the last word or the expected text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Editors on some systems start a text file with a byte-order mark.
        if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
        // A '#' starts a comment, except inside the free text of the log expectations (a log
        // line may hold one).
        std::string body = raw;
        size_t first = body.find_first_not_of(" \t");
        if (first == std::string::npos || body[first] == '#') continue;
        body = body.substr(first);
        std::string command = body.substr(0, body.find_first_of(" \t"));
        std::string rest = command.size() < body.size() ? body.substr(command.size()) : "";
        size_t restStart = rest.find_first_not_of(" \t");
        rest = restStart == std::string::npos ? "" : rest.substr(restStart);
        const bool freeText = command == "expect-log" || command == "expect-no-log"
            || command == "expect-log-prefix" || command == "expect-show";
        // The '#' needs no blank before it: `scene 2#menu` leaves "2" as the argument.
        if (!freeText) {
            if (size_t hash = rest.find('#'); hash != std::string::npos)
                rest = rest.substr(0, hash);
        }
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();

        // By now rest has lost its leading and trailing blanks, for free text too, so an
        // expectation cannot ask for spaces at its end. Spacing between words is kept in rest but
        // not in args.
        ScenarioLine line { number, command, {}, rest };
        std::istringstream words(rest);
        for (std::string w; words >> w;) line.args.push_back(w);

        int minArgs, maxArgs;
        const ScenarioCheck* check = nullptr;
        if (auto b = BuiltIns().find(command); b != BuiltIns().end()) {
            minArgs = b->second.minArgs;
            maxArgs = b->second.maxArgs;
        } else if (auto e = Extensions().find(command); e != Extensions().end()) {
            minArgs = e->second.minArgs;
            maxArgs = e->second.maxArgs;
            if (e->second.check) check = &e->second.check;
        } else {
            return ScenarioError { number, "unknown command '" + command + "'" };
        }
        int n = static_cast<int>(line.args.size());
        // Free-text commands have maxArgs -1, which turns the upper test off. `show a b c` is
        // refused with "show takes 1 to 2 argument(s), got 3".
        if (n < minArgs || (maxArgs >= 0 && n > maxArgs)) {
            std::string want = minArgs == maxArgs ? std::to_string(minArgs)
                : maxArgs < 0                     ? "at least " + std::to_string(minArgs)
                              : std::to_string(minArgs) + " to " + std::to_string(maxArgs);
            return ScenarioError { number,
                command + " takes " + want + " argument(s), got " + std::to_string(n) };
        }
        // Runs after the count test because it indexes args. An extension's own check comes last,
        // so it can rely on the argument count declared at registration.
        if (auto e = CheckArgs(line)) return ScenarioError { number, *e };
        if (check)
            if (auto e = (*check)(line)) return ScenarioError { number, *e };
        lines.push_back(std::move(line));
    }
    return lines;
}

// Keeps references to the target and both streams, so they must outlive the runner.
ScenarioRunner::ScenarioRunner(FrameTarget& target, std::ostream& out, std::ostream& err)
    : target_(target)
    , out_(out)
    , err_(err) {
}

// printed_ is the index of the first record not yet written, so calling this again writes just
// what was logged since the last call.
void ScenarioRunner::FlushLog() {
    auto& records = capture_.records();
    for (; printed_ < records.size(); ++printed_) {
        const auto& r = records[printed_];
        out_ << (r.level == engine::log::Level::Error ? "error: " : "info: ") << r.text << '\n';
    }
    out_.flush();
}

// Built-in commands step frames through here, so log lines appear as each frame ends and not after
// a long `frames` command has finished.
void ScenarioRunner::Frame() {
    target_.Step();
    FlushLog();
}

// capture_, printed_ and expectFrom_ are not reset, so a second Run on the same runner continues
// from the first: its expect-log starts after the earlier script's last match.
int ScenarioRunner::Run(const std::string& text) {
    auto parsed = ParseScenario(text);
    if (auto* e = std::get_if<ScenarioError>(&parsed)) {
        err_ << "line " << e->line << ": " << engine::Printable(e->message) << '\n';
        return 2;
    }
    // Writes what was captured before the first command, so those records come ahead of that
    // command's output.
    FlushLog();
    for (const auto& line : std::get<std::vector<ScenarioLine>>(parsed)) {
        auto failure = Execute(line);
        // Flushes before looking at the failure, so the records leading up to it are written
        // before the error line.
        FlushLog();
        if (failure) {
            err_ << "line " << line.number << ": " << engine::Printable(*failure) << '\n';
            return 1;
        }
    }
    return 0;
}

// Returns nullopt on success, or the message that Run prints behind the line number.
std::optional<std::string> ScenarioRunner::Execute(const ScenarioLine& l) {
    engine::Engine& eng = target_.engine();
    const std::string& c = l.command;
    // The release is queued after the press's frame has run, so it can take effect in the next
    // frame at the earliest. A script that ends on a press leaves its release queued.
    auto pressAt = [&](glm::vec2 p) {
        eng.input().QueuePress(p);
        Frame();
        eng.input().QueueRelease(p);
    };

    if (c == "frames") {
        for (long long i = *ParseInt(l.args[0]); i > 0; --i) Frame();
    } else if (c == "seconds") {
        // Rounds to the nearest frame: 0.5 s gives 30, 0.01 s is 0.6 of a frame and gives 1, 0.008
        // s is 0.48 and gives none. The count uses the headless delta whatever target is being
        // stepped.
        long long n = std::llround(*ParseNumber(l.args[0]) / HeadlessHost::FRAME_DELTA);
        for (long long i = 0; i < n; ++i) Frame();
    } else if (c == "press") {
        pressAt({ static_cast<float>(*ParseNumber(l.args[0])),
            static_cast<float>(*ParseNumber(l.args[1])) });
    } else if (c == "tap-square") {
        engine::Camera* cam = eng.MainCamera();
        if (!cam) return "tap-square: the active scene has no camera";
        const float height = l.args.size() > 2 ? static_cast<float>(*ParseNumber(l.args[2])) : 0.0f;
        // The two square arguments are world x and z; the height goes into y and is 0 when left
        // out.
        glm::vec3 world(static_cast<float>(*ParseNumber(l.args[0])), height,
            static_cast<float>(*ParseNumber(l.args[1])));
        auto p = cam->WorldToScreenPoint(world, eng.screenSize());
        if (!p)
            return "tap-square: square " + l.args[0] + "," + l.args[1] + " is behind the camera";
        pressAt(*p);
    } else if (c == "click") {
        // Among buttons of the same name the first visible one in FindAll's order is pressed, and
        // hidden ones are passed over.
        for (auto* b : eng.FindAll<engine::UIButton>()) {
            if (b->gameObject()->name == l.args[0] && b->visible()) {
                // Goes in as a pointer press at the button's centre, by the same route as `press`,
                // instead of calling the button directly.
                pressAt(b->ScreenRect(eng.screenSize()).center());
                return std::nullopt;
            }
        }
        return "click: no shown button named '" + l.args[0] + "'";
    } else if (c == "key") {
        eng.input().QueueKey(*KeyCode(l.args[0]));
        Frame();
    } else if (c == "scene") {
        int index = static_cast<int>(*ParseInt(l.args[0]));
        if (index < 0 || index >= eng.sceneCount())
            return "scene: build index " + l.args[0] + " does not exist";
        eng.LoadScene(index);
        Frame();
    } else if (c == "seed") {
        // A negative seed is accepted and wraps modulo 2^64, so -1 becomes 18446744073709551615.
        engine::random::SetSeed(static_cast<uint64_t>(*ParseInt(l.args[0])));
    } else if (c == "expect-log" || c == "expect-no-log" || c == "expect-log-prefix") {
        // expect-log matches in order: the search starts after the previous match.
        // expect-no-log looks at everything since then and moves the start to the end.
        auto& records = capture_.records();
        // The match uses the unescaped text, while the error messages quote l.rest, the way the
        // script spells it.
        const std::string text = Unescape(l.rest);
        const bool prefix = c == "expect-log-prefix";
        auto matches = [&](const std::string& record) {
            // compare clips the count to the record's length, so a record shorter than the prefix
            // simply does not match.
            return prefix ? record.compare(0, text.size(), text) == 0 : record == text;
        };
        // If expectFrom_ is 2 and record 5 matches, the next search starts at 6: records 2 to 4
        // are passed for good, and one record cannot satisfy two expectations.
        size_t i = expectFrom_;
        while (i < records.size() && !matches(records[i].text)) ++i;
        bool found = i < records.size();
        if (prefix) {
            if (!found) return "expected a log line beginning \"" + l.rest + "\"";
            expectFrom_ = i + 1;
        } else if (c == "expect-log") {
            if (!found) return "expected the log line \"" + l.rest + "\"";
            expectFrom_ = i + 1;
        } else {
            if (found) return "did not expect the log line \"" + l.rest + "\"";
            expectFrom_ = records.size();
        }
    } else if (c == "show") {
        ScenarioContext ctx { target_, out_ };
        if (l.args[0] == "panel") {
            // Any object, shown or not: a panel is the root of what it shows.
            if (l.args.size() != 2) return "show panel takes the name of a panel";
            const engine::GameObject* panel = eng.Find(l.args[1]);
            if (!panel) return "show panel: no object named '" + l.args[1] + "'";
            out_ << "panel " << l.args[1] << ": "
                 << (panel->activeInHierarchy() ? "shown" : "hidden") << '\n';
        } else if (l.args.size() > 1) {
            return "show " + l.args[0] + " takes no further word";
        } else if (l.args[0] == "scene") {
            out_ << "scene: " << eng.activeSceneIndex() << ' ' << eng.activeSceneName() << '\n';
        } else if (l.args[0] == "time") {
            out_ << "time: " << eng.time() << " scale " << eng.timeScale() << '\n';
        } else if (l.args[0] == "buttons") {
            out_ << "buttons:";
            for (auto* b : eng.FindAll<engine::UIButton>())
                if (b->visible()) out_ << ' ' << b->gameObject()->name;
            out_ << '\n';
        } else if (auto t = ShowTopics().find(l.args[0]); t != ShowTopics().end()) {
            // Topics get the context, so they can read the engine through the target and write to
            // the output themselves.
            out_ << l.args[0] << ": " << t->second(ctx) << '\n';
        } else {
            return "show: nothing called '" + l.args[0] + "' to show";
        }
    } else if (c == "expect-show") {
        // As `show WHAT` (of a game topic) would print it, "WHAT: " left out.
        auto t = ShowTopics().find(l.args[0]);
        if (t == ShowTopics().end()) return "expect-show: nothing called '" + l.args[0] + "'";
        ScenarioContext ctx { target_, out_ };
        // rest begins with the topic's name, so cutting that many characters leaves the blanks and
        // the expected text: "fen  abc" becomes "  abc", then "abc" below.
        std::string want = l.rest.substr(l.args[0].size());
        // With nothing after the topic's name, want ends up empty and the topic has to return an
        // empty string to pass.
        want.erase(0,
            want.find_first_not_of(" \t") == std::string::npos ? want.size()
                                                               : want.find_first_not_of(" \t"));
        const std::string got = t->second(ctx);
        // The comparison is exact and, unlike in the log expectations, backslash escapes are not
        // translated.
        if (got != want) return "expected " + l.args[0] + ": \"" + want + "\", got \"" + got + "\"";
    } else if (auto e = Extensions().find(c); e != Extensions().end()) {
        ScenarioContext ctx { target_, out_ };
        // Frames that an extension steps through ctx.target bypass Frame(), so their log records
        // are written when Run flushes after the command.
        return e->second.run(ctx, l);
    }
    return std::nullopt;
}

} // namespace host
