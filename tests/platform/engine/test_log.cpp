/*
 * Exercises the log from spec to output: specs set a threshold per channel, records that pass
 * reach the registered listeners, and sinks write them to a file and to stderr. Thresholds and
 * settings are process-wide, so the fixture resets them around each test, and tests read the
 * thresholds back as one string of letters. A Capture collects what listeners receive, so it has
 * to exist before the records it should see. The sinks take nothing before InitSinks, and
 * XDG_STATE_HOME must be set by then because it decides where the log file goes.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include "tests/platform/engine/FacilitiesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace engine::log;
using facilities_test::ReadFile;
using facilities_test::ScopedEnv;
using facilities_test::ScratchDir;

// A channel added before Count lengthens what Thresholds returns, so the expected strings below
// must grow with it.
constexpr int CHANNELS = static_cast<int>(Channel::Count);

// Thresholds as one letter per channel in declaration order (board, rules, ai, highlights, ui,
// ads, analytics, engine): 'i' info, 'e' error, 'o' off.
std::string Thresholds() {
    std::string out;
    // The level's numeric value indexes the literal, so info, error and off must stay 0, 1 and 2;
    // a fourth level would pick up the terminating null.
    for (int i = 0; i < CHANNELS; ++i) out += "ieo"[static_cast<int>(g_threshold[i])];
    return out;
}

// Every test starts from the defaults and leaves the levels as it found them.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The levels are saved first, because ConfigureFromEnvironment below overwrites them.
        std::copy(std::begin(g_threshold), std::end(g_threshold), saved_.begin());
        // A leftover "log" setting would outrank the environment, so it is cleared before the
        // levels are worked out.
        engine::Settings::Global().Reset();
        // With the variable unset for the rest of SetUp, a CHESS3D_LOG in the developer's shell
        // cannot change the starting levels.
        ScopedEnv noSpec("CHESS3D_LOG", std::nullopt);
        ConfigureFromEnvironment();
    }
    void TearDown() override {
        std::copy(saved_.begin(), saved_.end(), g_threshold);
        engine::Settings::Global().Reset();
    }

private:
    std::array<Level, CHANNELS> saved_ {};
};

TEST_F(LogTest, DefaultsHaveEveryChannelAtInfoButRules) {
    EXPECT_EQ(Thresholds(), "ioiiiiii");
    EXPECT_STREQ(ChannelName(Channel::Highlights), "highlights");
    EXPECT_STREQ(ChannelName(Channel::Engine), "engine");
}

TEST_F(LogTest, ConfigureAppliesWellFormedSpecsLeftToRight) {
    struct Case {
        const char* spec;
        const char* expected;
    };
    // A bare level sets every channel and name=level sets one, so a later bare level wipes out
    // earlier items: "ai=info,off" ends all off, while "off,ai=info" keeps ai on. Letter case and
    // blanks around commas and equals signs don't matter. The last case starts from "ioiiiiii" and
    // changes positions 0, 5, 4 and 3, which gives "eoioeoii".
    const Case cases[] = {
        { "info", "iiiiiiii" },
        { "error", "eeeeeeee" },
        { "off", "oooooooo" },
        { "info,rules=off", "ioiiiiii" },
        { "off,ai=info", "ooiooooo" },
        { "ai=error", "ioeiiiii" },
        { "ai=info,off", "oooooooo" },
        { " error , engine = info ", "eeeeeeei" },
        { "INFO,Rules=Off,analytics=ERROR", "ioiiiiei" },
        { "board=error,ads=off,ui=error,highlights=off", "eoioeoii" },
    };
    for (const auto& c : cases) {
        // A spec that names single channels keeps the others as they were, so each case needs the
        // same start; "ai=error" would otherwise build on the "ooiooooo" of the case before it.
        Configure("info,rules=off");
        EXPECT_TRUE(Configure(c.spec)) << c.spec;
        EXPECT_EQ(Thresholds(), c.expected) << c.spec;
    }
}

TEST_F(LogTest, ConfigureRejectsMalformedSpecsNamingTheBadPart) {
    struct Case {
        const char* spec;
        const char* badPart;
    };
    // An empty item is an error too, also after a trailing comma, and is reported as "". For a bad
    // name or level the whole item is quoted, not just its wrong half.
    const Case cases[] = {
        { "", "" },
        { "verbose", "verbose" },
        { "info,rules=loud", "rules=loud" },
        { "info,chess=off", "chess=off" },
        { "info,,ai=off", "" },
        { "rules=", "rules=" },
        { "=off", "=off" },
        { "ai=off=on", "ai=off=on" },
        { "rules=off;ai=off", "rules=off;ai=off" },
        { "off,ai=info,", "" },
    };
    for (const auto& c : cases) {
        // A state other than the defaults shows that nothing is half-applied or reset.
        ASSERT_TRUE(Configure("error,ui=info"));
        // Created after the valid Configure, so it holds only what the rejected spec logs. The
        // engine channel is at error here, which lets that record through.
        Capture capture;
        EXPECT_FALSE(Configure(c.spec)) << c.spec;
        EXPECT_EQ(Thresholds(), "eeeeieee") << c.spec;
        // Stops the test before the first record is looked up in an empty list.
        ASSERT_EQ(capture.records().size(), 1u) << c.spec;
        const Record& record = capture.records()[0];
        EXPECT_EQ(record.channel, Channel::Engine);
        EXPECT_EQ(record.level, Level::Error);
        std::string quoted = "\"";
        // Builds the quoted form, for example "rules=loud" in "info,rules=loud", so the message
        // must show both the bad item and the full spec.
        quoted.append(c.badPart).append("\" in \"").append(c.spec).append("\"");
        EXPECT_NE(record.text.find(quoted), std::string::npos) << record.text;
    }
}

TEST_F(LogTest, ConfigureFromEnvironmentStartsFromTheDefaults) {
    ASSERT_TRUE(Configure("off"));
    {
        ScopedEnv spec("CHESS3D_LOG", "error,ui=info");
        EXPECT_TRUE(ConfigureFromEnvironment());
        EXPECT_EQ(Thresholds(), "eeeeieee");
    }
    {
        ScopedEnv spec("CHESS3D_LOG", "info,rules=chatty");
        Capture capture;
        EXPECT_FALSE(ConfigureFromEnvironment()) << "a program can refuse a bad spec";
        // The levels were "eeeeieee" before this call, so the result shows a bad spec falling back
        // to the defaults, unlike Configure, which keeps the current levels.
        EXPECT_EQ(Thresholds(), "ioiiiiii");
        EXPECT_TRUE(capture.ContainsPart("\"rules=chatty\""));
    }
    {
        // The command line outranks the environment.
        ScopedEnv spec("CHESS3D_LOG", "off");
        // A bare "info" turns rules on as well, so the result differs both from the defaults and
        // from the environment's "off".
        engine::Settings::Global().Set("log", "info");
        EXPECT_TRUE(ConfigureFromEnvironment());
        EXPECT_EQ(Thresholds(), "iiiiiiii");
    }
}

TEST_F(LogTest, ListenersGetEveryRecordInOrderWithItsTextUnchanged) {
    Capture first;
    Capture second;
    Info(Channel::Board, "CheckMate");
    Error(Channel::Ads, "interstitial ad failed to load an ad with error : ");
    Info(Channel::Ai, "Knight to (5, 2) 10\n");
    const std::vector<std::string> expected = { "CheckMate",
        "interstitial ad failed to load an ad with error : ", "Knight to (5, 2) 10\n" };
    EXPECT_EQ(first.texts(), expected);
    EXPECT_EQ(second.texts(), expected);
    ASSERT_EQ(first.records().size(), 3u);
    EXPECT_EQ(first.records()[1].channel, Channel::Ads);
    EXPECT_EQ(first.records()[1].level, Level::Error);
    EXPECT_EQ(first.records()[2].channel, Channel::Ai);
    EXPECT_EQ(first.records()[2].level, Level::Info);
    EXPECT_TRUE(first.Contains("CheckMate"));
    // Contains matches a whole record text, ContainsPart a piece of one.
    EXPECT_FALSE(first.Contains("Check"));
    EXPECT_TRUE(first.ContainsPart("Check"));
}

TEST_F(LogTest, DisabledChannelsWriteNothing) {
    // The bare "info" lifts the default off from rules, so its line is expected; off drops even
    // errors, and error drops only information.
    ASSERT_TRUE(Configure("info,ui=off,ads=error"));
    Capture capture;
    Info(Channel::Rules, "Threat from Knight");
    Info(Channel::Ui, "Quit Game!");
    Error(Channel::Ui, "ui error");
    Info(Channel::Ads, "Loading banner ad.");
    Error(Channel::Ads, "Interstitial ad is not ready yet.");
    Info(Channel::Engine, "engine info");
    EXPECT_EQ(capture.texts(),
        (std::vector<std::string> {
            "Threat from Knight", "Interstitial ad is not ready yet.", "engine info" }));
}

TEST_F(LogTest, RecordsWrittenInsideAListenerComeAfterTheCurrentOne) {
    std::vector<std::string> seenByEcho;
    const int echo = AddListener([&](const Record& r) {
        seenByEcho.push_back(r.text);
        // The test on "outer" ends the recursion: the echo also receives "inner" and must not
        // answer it with another record.
        if (r.text == "outer") Info(Channel::Engine, "inner");
    });
    Capture capture; // registered after the echo, so it sees "outer" only once the echo has run
    Info(Channel::Engine, "outer");
    Info(Channel::Engine, "last");
    RemoveListener(echo);
    Info(Channel::Engine, "after removal");

    // Delivered at once, "inner" would reach the capture before "outer"; it has to wait until all
    // listeners have had the current record.
    const std::vector<std::string> ordered = { "outer", "inner", "last" };
    EXPECT_EQ(seenByEcho, ordered);
    EXPECT_EQ(
        capture.texts(), (std::vector<std::string> { "outer", "inner", "last", "after removal" }));
}

TEST_F(LogTest, AListenerMayRemoveItselfWhileBeingCalled) {
    int calls = 0;
    int id = 0;
    // The lambda captures id by reference because AddListener returns the number only after the
    // lambda is built; it is read when the first record arrives.
    id = AddListener([&](const Record&) {
        ++calls;
        RemoveListener(id);
    });
    Capture capture;
    Info(Channel::Board, "a");
    Info(Channel::Board, "b");
    EXPECT_EQ(calls, 1);
    // The capture is registered after the listener that removes itself, so this also shows that
    // the removal doesn't make delivery skip the next one.
    EXPECT_EQ(capture.Count("a") + capture.Count("b"), 2);
}

TEST_F(LogTest, SinksWriteTheStateFileAndErrorsToStderrOnlyOnceInitialised) {
    ScratchDir state;
    ScopedEnv xdg("XDG_STATE_HOME", state.path().string());

    ::testing::internal::CaptureStderr();
    Error(Channel::Ai, "before sinks");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    InitSinks();
    ::testing::internal::CaptureStderr();
    Info(Channel::Board, "White team wins");
    Error(Channel::Ads, "App open ad is not ready yet.");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Closed before the file is read, since an information line need not be on disk as soon as it
    // is logged.
    CloseSinks();

    EXPECT_NE(errors.find("App open ad is not ready yet."), std::string::npos);
    EXPECT_EQ(errors.find("White team wins"), std::string::npos);
    const std::string file = ReadFile(state.path() / "chess3d" / "chess3d.log");
    EXPECT_NE(file.find("[board] [info] White team wins"), std::string::npos) << file;
    EXPECT_NE(file.find("[ads] [error] App open ad is not ready yet."), std::string::npos) << file;
    // Records from before InitSinks are not replayed into the file.
    EXPECT_EQ(file.find("before sinks"), std::string::npos);
}

// The file is written while the game runs, not only at exit: an error line at once, other lines
// within a second of engine frames.
TEST_F(LogTest, TheFileIsWrittenAsTheGameRuns) {
    ScratchDir state;
    ScopedEnv xdg("XDG_STATE_HOME", state.path().string());
    const std::filesystem::path file = state.path() / "chess3d" / "chess3d.log";
    InitSinks();
    engine::Engine engine;
    Info(Channel::Board, "a move was played");
    const auto start = std::chrono::steady_clock::now();
    bool written = false;
    // The limit of ten seconds only bounds a failing run; the loop ends as soon as the line shows
    // up.
    while (!written && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        engine.Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        written = ReadFile(file).find("a move was played") != std::string::npos;
    }
    EXPECT_TRUE(written) << "an information line waits for the end of the program";

    ::testing::internal::CaptureStderr();
    Info(Channel::Ads, "the line before the error");
    Error(Channel::Ads, "the error");
    ::testing::internal::GetCapturedStderr();
    // Read with no engine frame in between, so the error alone must have pushed out the
    // information line waiting before it.
    const std::string now = ReadFile(file);
    EXPECT_NE(now.find("the line before the error"), std::string::npos) << now;
    EXPECT_NE(now.find("[ads] [error] the error"), std::string::npos) << now;
    CloseSinks();
}

} // namespace
