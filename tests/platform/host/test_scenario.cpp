// The scenario language: malformed scripts (exit 2 with the line), failed expectations (exit 1)
// and the input commands reaching the game.
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Printable.h"
#include "platform/engine/UI.h"
#include "platform/host/Scenario.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace host;

namespace {

// The outcome of one script: `code` is 0 when it ran through, 1 for a failed expectation or a
// target not found, 2 for a script that could not be read. `out` collects the printed log lines
// and `err` the messages naming a script line.
struct ScriptResult {
    int code;
    std::string out;
    std::string err;
};

// Runs a script on a host of its own, so no scene or log carries over from one call to the next.
// `build`, when given, becomes scene 0 and is loaded before the script starts; without it the
// engine has no scene at all, which is what the tests of missing buttons and cameras rely on.
ScriptResult RunScript(const std::string& script, std::function<void(engine::Engine&)> build = {}) {
    HeadlessHost h;
    if (build) {
        h.engine().SetBuildOrder({ { "Test", build } });
        h.engine().LoadScene(0);
    }
    std::ostringstream out, err;
    ScenarioRunner runner(h, out, err);
    int code = runner.Run(script);
    return { code, out.str(), err.str() };
}

TEST(Scenario, MalformedScriptsNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        { "frames 1\njump 3\n", "line 2: unknown command 'jump'" },
        { "# comment\n\nframes\n", "line 3: frames takes 1 argument(s), got 0" },
        { "frames two\n", "line 1: 'two' is not a whole number" },
        { "press 10\n", "line 1: press takes 2 argument(s), got 1" },
        { "seconds -1\n", "line 1: seconds takes a time from 0 to 3600" },
        { "key hyperspace\n", "line 1: unknown key 'hyperspace'" },
        { "expect-log\n", "line 1: expect-log takes at least 1 argument(s), got 0" },
        // Counts and times that would run for days, and values no screen coordinate can hold.
        { "frames 9223372036854775807\n",
            "line 1: frames takes a count from 0 to 216000 (an hour of game time)" },
        { "seconds 1e9\n", "line 1: seconds takes a time from 0 to 3600" },
        { "seconds 1e20\n", "line 1: seconds takes a time from 0 to 3600" },
        { "press 1e300 300\n", "line 1: press takes coordinates between -1000000 and 1000000" },
        { "tap-square 3 -1e40\n", "line 1: tap-square takes coordinates between -1000 and 1000" },
        { "scene 4294967298\n", "line 1: scene takes a build index of 0 or more" },
        // Bytes that would garble the terminal are shown, not echoed.
        { "\xff\x01jump\n", "line 1: unknown command '\\xFF\\x01jump'" },
    };
    for (const auto& c : cases) {
        ScriptResult r = RunScript(c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "a malformed script runs nothing";
    }
}

TEST(Scenario, ExpectationsFailWithExitOne) {
    // Counts its own updates from 1, so the k-th frame of a script logs "frame k" and an
    // expectation can name a single frame.
    auto logger = [](engine::Engine& e) {
        struct Logger : engine::Component {
            int n = 0;
            void Update() override {
                engine::log::Info(engine::log::Channel::Engine, "frame " + std::to_string(++n));
            }
        };
        e.CreateObject("l")->AddComponent<Logger>();
    };
    EXPECT_EQ(RunScript("frames 2\nexpect-log frame 1\nexpect-log frame 2\n", logger).code, 0);
    ScriptResult outOfOrder
        = RunScript("frames 2\nexpect-log frame 2\nexpect-log frame 1\n", logger);
    EXPECT_EQ(outOfOrder.code, 1);
    EXPECT_NE(outOfOrder.err.find("line 3: expected the log line \"frame 1\""), std::string::npos);
    EXPECT_EQ(RunScript("frames 1\nexpect-no-log frame 1\n", logger).code, 1);
    // Only the log after the last match counts for expect-no-log: here "frame 1" has already been
    // consumed, while in the script before it was still unread and failed the run.
    EXPECT_EQ(RunScript("frames 1\nexpect-log frame 1\nexpect-no-log frame 1\n", logger).code, 0);
    ScriptResult printed = RunScript("frames 2\n", logger);
    // Printed lines carry the level in front, though the expectations above match the bare text.
    EXPECT_EQ(printed.out, "info: frame 1\ninfo: frame 2\n");
}

TEST(Scenario, ExpectedTextsMayEndInALineBreak) {
    auto logger = [](engine::Engine& e) {
        struct Logger : engine::Component {
            void Start() override {
                engine::log::Info(engine::log::Channel::Engine, "Pawn to (4, 3) 0\n");
            }
        };
        e.CreateObject("l")->AddComponent<Logger>();
    };
    // The script holds a backslash and an `n` here, which expect-log turns into a line break; the
    // real line break after them ends the command. Without the escape the text differs from the
    // logged one by its last character, and a whole-text match fails.
    EXPECT_EQ(RunScript("frames 1\nexpect-log Pawn to (4, 3) 0\\n\n", logger).code, 0);
    EXPECT_EQ(RunScript("frames 1\nexpect-log Pawn to (4, 3) 0\n", logger).code, 1);
    EXPECT_EQ(RunScript("frames 1\nexpect-log-prefix Pawn to (4, \n", logger).code, 0);
    EXPECT_EQ(RunScript("frames 1\nexpect-log-prefix Knight\n", logger).code, 1);
}

// Both scripts are well formed, so they get exit 1, not 2: whether there is a target is known only
// when the command runs.
TEST(Scenario, ClickAndTapNeedSomethingToHit) {
    ScriptResult noButton = RunScript("click Play\n");
    EXPECT_EQ(noButton.code, 1);
    EXPECT_NE(noButton.err.find("no shown button named 'Play'"), std::string::npos);
    ScriptResult noCamera = RunScript("tap-square 3 4\n");
    EXPECT_EQ(noCamera.code, 1);
    EXPECT_NE(noCamera.err.find("no camera"), std::string::npos);
}

TEST(Scenario, ClickPressesTheShownButtonOnce) {
    int clicks = 0;
    auto build = [&](engine::Engine& e) {
        auto* b = e.CreateObject("Play")->AddComponent<engine::UIButton>();
        b->AddListener([&] { ++clicks; });
    };
    // The three frames after the click would bring out a press that stayed queued or was delivered
    // twice.
    EXPECT_EQ(RunScript("click Play\nframes 3\n", build).code, 0);
    EXPECT_EQ(clicks, 1);
}

TEST(Scenario, TapSquarePressesWhereTheSquareProjects) {
    glm::vec2 pressed { -1.0f };
    auto build = [&](engine::Engine& e) {
        auto* camObject = e.CreateObject("cam");
        // Looks down from the side at the point midway between squares 0 and 7 on both axes. The
        // slant matters: seen from straight above or along an axis, mistakes in the projection
        // could cancel out.
        camObject->localPosition = { 3.5f, 10.0f, 12.0f };
        camObject->localRotation = glm::quatLookAtLH(
            glm::normalize(glm::vec3(3.5f, 0, 3.5f) - camObject->localPosition), { 0, 1, 0 });
        camObject->AddComponent<engine::Camera>();
        struct Catcher : engine::Component {
            glm::vec2* out;
            void Update() override {
                auto& in = gameObject()->engine().input();
                // Copies the position only on the frame the press begins, so later frames cannot
                // overwrite it.
                if (in.PrimaryPressed()) *out = in.pointerPosition();
            }
        };
        e.CreateObject("catcher")->AddComponent<Catcher>()->out = &pressed;
    };
    // Built here rather than through RunScript because the camera and the screen size are needed
    // after the script has ended.
    HeadlessHost h;
    h.engine().SetBuildOrder({ { "T", build } });
    h.engine().LoadScene(0);
    std::ostringstream out, err;
    ASSERT_EQ(ScenarioRunner(h, out, err).Run("tap-square 2 5\n"), 0) << err.str();
    auto* cam = h.engine().MainCamera();
    auto ray = cam->ScreenPointToRay(pressed, h.engine().screenSize());
    // Follows the ray back to the ground, y = 0. With an origin 10 high and a direction falling
    // 0.5 per unit, the factor is -10 / -0.5 = 20. Square (2, 5) has its middle at x = 2, z = 5.
    glm::vec3 p = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    EXPECT_NEAR(p.x, 2.0f, 1e-3);
    EXPECT_NEAR(p.z, 5.0f, 1e-3);

    // With a height: the press is where the point that high above the square shows, on the
    // same ray as the point itself.
    ASSERT_EQ(ScenarioRunner(h, out, err).Run("tap-square 2 5 1.5\n"), 0) << err.str();
    ray = cam->ScreenPointToRay(pressed, h.engine().screenSize());
    // The same step for the plane y = 1.5: (1.5 - 10) / -0.5 = 17 in the example above. Had the
    // second tap left `pressed` unchanged, the old slanted ray would cross this plane away from
    // (2, 5) and the checks would fail.
    p = ray.origin + ray.direction * ((1.5f - ray.origin.y) / ray.direction.y);
    EXPECT_NEAR(p.x, 2.0f, 1e-3);
    EXPECT_NEAR(p.z, 5.0f, 1e-3);
}

} // namespace

namespace {

TEST(Scenario, CommentsEndEveryLineButTheLogExpectations) {
    std::vector<std::string> seen;
    // Must be registered before the script is read, since an unknown name makes it malformed. It
    // takes one argument or more, and the empty optional it returns means success.
    RegisterScenarioCommand(
        "expect-words", 1, -1, [&seen](ScenarioContext&, const ScenarioLine& l) {
            seen.push_back(l.rest);
            return std::optional<std::string>();
        });
    auto logger = [](engine::Engine& e) {
        struct Logger : engine::Component {
            void Start() override { engine::log::Info(engine::log::Channel::Engine, "move #1"); }
        };
        e.CreateObject("l")->AddComponent<Logger>();
    };
    // Were the `#1` cut off as a comment, the expectation would be for "move", which is not the
    // whole logged text, and the code would be 1.
    ScriptResult r
        = RunScript("frames 1 # one\nexpect-words a b # why\nexpect-log move #1\n", logger);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(seen, std::vector<std::string> { "a b" });
}

// A game command's own check runs when the script is read: a bad argument on line 2 is a
// malformed script, and line 1 never runs.
TEST(Scenario, RegisteredChecksRunBeforeAnything) {
    int ran = 0;
    RegisterScenarioCommand(
        "count-to", 1, 1,
        [&ran](ScenarioContext&, const ScenarioLine&) {
            ++ran;
            return std::optional<std::string>();
        },
        [](const ScenarioLine& l) -> std::optional<std::string> {
            // The returned text becomes the message after the line number, and the run ends with
            // exit 2; nullopt accepts the line.
            if (l.args[0] != "3") return "count-to takes 3, got '" + l.args[0] + "'";
            return std::nullopt;
        });
    ScriptResult bad = RunScript("count-to 3\ncount-to 4\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 2: count-to takes 3, got '4'"), std::string::npos) << bad.err;
    EXPECT_EQ(ran, 0);
    // The literal is split because a hex escape takes every hex digit that follows: joined up, the
    // `c` of `count-to` would be read as part of `\xBF`.
    ScriptResult good = RunScript("\xEF\xBB\xBF"
                                  "count-to 3\n");
    EXPECT_EQ(good.code, 0) << "a byte-order mark before the first line: " << good.err;
    EXPECT_EQ(ran, 1);
}

// expect-show compares what `show` would print of a game's topic, the whole text after the
// topic's name, '#' and all.
TEST(Scenario, ExpectShowComparesATopicsWholeText) {
    int frames = 0;
    // The text is made when the topic is asked for, so it shows the frames run up to that line.
    RegisterShowTopic("counted",
        [&frames](ScenarioContext&) { return std::to_string(frames) + " frames # so far"; });
    auto counter = [&frames](engine::Engine& e) {
        struct Counter : engine::Component {
            int* n;
            void Update() override { ++*n; }
        };
        e.CreateObject("c")->AddComponent<Counter>()->n = &frames;
    };
    struct Case {
        const char* script;
        int code;
        const char* message;
    } cases[] = {
        { "frames 2\nexpect-show counted 2 frames # so far\n", 0, "" },
        { "frames 2\nexpect-show counted 2 frames\n", 1,
            "line 2: expected counted: \"2 frames\", got \"2 frames # so far\"" },
        { "expect-show nothing-such 1\n", 1, "line 1: expect-show: nothing called 'nothing-such'" },
    };
    for (const Case& c : cases) {
        // The cases share this counter: without the reset the second would report 4 frames instead
        // of 2.
        frames = 0;
        ScriptResult r = RunScript(c.script, counter);
        EXPECT_EQ(r.code, c.code) << c.script << r.err;
        // An empty message is found in any text, so for the passing case only the code decides.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Well-formed UTF-8 passes through unchanged; control characters and bytes that form no valid
// character become `\x` and two capital hex digits, byte by byte.
TEST(Printable, ShowsWholeCharactersAndEscapesTheRest) {
    const struct {
        // A std::string with an explicit length, since a plain literal would end at the zero byte
        // in one of the cases.
        std::string in;
        std::string out;
    } cases[] = {
        { "plain e2e4", "plain e2e4" },
        { "caf\xC3\xA9 \xE2\x99\x9E", "caf\xC3\xA9 \xE2\x99\x9E" }, // é and a knight stay
        { std::string("a\0b", 3), "a\\x00b" }, { "tab\there\n", "tab\\x09here\\x0A" },
        { "\x1B[31mred", "\\x1B[31mred" }, { "half \xC3", "half \\xC3" }, // a character cut short
        { "\xC0\xAF", "\\xC0\\xAF" }, // an overlong form
        { "\xED\xA0\x80", "\\xED\\xA0\\x80" }, // a surrogate
        { "\xEF\xBB\xBFkey", "\\xEF\\xBB\\xBFkey" }, // the invisible byte-order mark
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Printable(c.in), c.out) << c.out;
}

} // namespace
