/*
 * Checks how settings are gathered from defaults, settings.ini, CHESS3D_ environment variables and
 * --set arguments, and which source wins when several give the same key. Files are written to a
 * scratch folder and read through LoadFile or LoadUserFile, where an optional string that comes
 * back is an error and nullopt is success. The tests on Settings::Global() reset it before and
 * after use, because its values outlive a test. Environment changes are held by ScopedEnv objects,
 * which have to stay in scope while the lookups that depend on them run.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"

#include "tests/platform/engine/FacilitiesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::CommandLine;
using engine::ParseCommandLine;
using engine::Settings;
using facilities_test::ScopedEnv;
using facilities_test::ScratchDir;
using facilities_test::WriteFile;

// A settings.ini that is not UTF-8 text, or not a file: refused whole, with what it is.
TEST(Settings, FilesThatAreNotUtf8TextAreRefusedWhole) {
    // Widens ASCII text to UTF-16 by pairing each character with a zero byte, in front for
    // big-endian and behind for little-endian: 'u' (0x75) becomes 00 75 or 75 00. Without the
    // mark, the position of those zeros is all there is to tell the encoding by.
    const auto utf16 = [](bool bigEndian, bool mark) {
        std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char c : std::string("utf16_key = off\nutf16_other = 7\n")) {
            if (bigEndian) bytes += '\0';
            bytes += c;
            if (!bigEndian) bytes += '\0';
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        { "UTF-16 LE", utf16(false, true), "is UTF-16 text; save it as UTF-8" },
        { "UTF-16 BE", utf16(true, true), "is UTF-16 text; save it as UTF-8" },
        { "UTF-16 LE without a mark", utf16(false, false), "is UTF-16 text; save it as UTF-8" },
        { "UTF-16 BE without a mark", utf16(true, false), "is UTF-16 text; save it as UTF-8" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteFile(dir / "settings.ini", c.bytes);
        Settings settings;
        const auto message = settings.LoadFile(dir / "settings.ini");
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find(c.message), std::string::npos) << *message;
        EXPECT_NE(message->find("none of it is used"), std::string::npos) << *message;
        // Naming lines is the report for a file that was parsed and partly kept; here no line may
        // count, so the word must not appear.
        EXPECT_EQ(message->find("line"), std::string::npos) << "refused whole: " << *message;
        EXPECT_EQ(settings.Get("utf16_key"), std::nullopt);
        EXPECT_EQ(settings.Get("utf16_other"), std::nullopt);
    }
    {
        SCOPED_TRACE("a FIFO");
        ScratchDir dir;
        // A FIFO has no end to read up to, and opening one normally waits for a writer, so
        // LoadFile has to notice the file type instead of reading it as text.
        facilities_test::UnblockedFifo fifo(dir / "settings.ini");
        Settings settings;
        EXPECT_EQ(settings.LoadFile(dir / "settings.ini"),
            "settings: cannot read " + (dir / "settings.ini").string()
                + ": not a regular file; none of it is used");
    }
}

TEST(Settings, HigherLevelsWinInEveryCombination) {
    const std::string key = "h2_precedence";
    ScratchDir dir;
    const auto file = dir / "settings.ini";
    WriteFile(file, key + " = file\n");

    // Bits: 1 default, 2 file, 4 environment, 8 command line.
    for (int mask = 0; mask < 16; ++mask) {
        // A new object for each mask, since a value given by an earlier mask would otherwise still
        // be there.
        Settings settings;
        if (mask & 1) settings.SetDefault(key, "default");
        if (mask & 2) {
            ASSERT_EQ(settings.LoadFile(file), std::nullopt);
        }
        // Passing nullopt keeps the variable unset for masks without bit 4, even if the shell
        // running the tests has defined it. It is set after the file is loaded, so the lookup must
        // see the environment as it is at the time of Get.
        ScopedEnv env(Settings::EnvironmentName(key),
            (mask & 4) ? std::optional<std::string>("env") : std::nullopt);
        if (mask & 8) settings.Set(key, "cmdline");

        // Tested from the highest level down, so the first bit found decides: mask 5 (default and
        // environment) expects "env", mask 3 expects "file", and mask 0 expects nullopt, where
        // GetOr gives its own fallback.
        std::optional<std::string> expected;
        if (mask & 8)
            expected = "cmdline";
        else if (mask & 4)
            expected = "env";
        else if (mask & 2)
            expected = "file";
        else if (mask & 1)
            expected = "default";
        EXPECT_EQ(settings.Get(key), expected) << "mask " << mask;
        EXPECT_EQ(settings.GetOr(key, "fallback"), expected.value_or("fallback"))
            << "mask " << mask;
    }
}

// The environment differs here from the file, where "empty =" stores an empty string. An empty
// variable lets the lookup go on to the lower levels.
TEST(Settings, AnEmptyEnvironmentVariableCountsAsUnset) {
    Settings settings;
    settings.SetDefault("h2_empty", "default");
    ScopedEnv env("CHESS3D_H2_EMPTY", "");
    EXPECT_EQ(settings.Get("h2_empty"), "default");
}

TEST(Settings, SwitchesReadTheUsualWordsAndFallBackOnAnythingElse) {
    struct Case {
        std::optional<std::string> value;
        bool fallback;
        bool expected;
    };
    // Recognised words are paired with the opposite fallback, so a right answer can only come from
    // the word itself. An unset or unknown value is tried with both fallbacks and must follow
    // each. Set does not trim, so " on" is not a recognised word and gives the fallback, false.
    const Case cases[] = { { "on", false, true }, { "ON", false, true }, { "true", false, true },
        { "yes", false, true }, { "1", false, true }, { "off", true, false },
        { "False", true, false }, { "no", true, false }, { "0", true, false },
        { std::nullopt, true, true }, { std::nullopt, false, false }, { "maybe", true, true },
        { "maybe", false, false }, { " on", false, false } };
    for (const Case& c : cases) {
        Settings settings;
        if (c.value) settings.Set("h12_switch", *c.value);
        EXPECT_EQ(settings.IsOn("h12_switch", c.fallback), c.expected)
            << c.value.value_or("(unset)") << " fallback " << c.fallback;
    }
}

TEST(Settings, ABadSwitchIsToldOnceAndFallsBack) {
    Settings settings;
    settings.Set("h15_switch", "maybe");
    engine::log::Capture capture;
    // A switch may be asked many times a second, so the complaint is tied to the bad value and not
    // to the call. The answer is still the fallback on all three calls.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(settings.IsOn("h15_switch", true));
    ASSERT_EQ(capture.records().size(), 1u) << "asked every frame, told once";
    EXPECT_EQ(capture.records()[0].level, engine::log::Level::Error);
    EXPECT_EQ(
        capture.records()[0].text, "settings: h15_switch takes on or off, got \"maybe\"; using on");
    // A changed value is a new mistake and is reported again, which brings the records to two.
    // With no fallback argument, a bad value reads as off.
    settings.Set("h15_switch", "perhaps");
    EXPECT_FALSE(settings.IsOn("h15_switch"));
    EXPECT_EQ(capture.records().size(), 2u) << "another bad value is told too";
}

// The name is upper-cased, '.' and '-' become '_', digits stay, and CHESS3D_ goes in front.
// Different keys can therefore share one variable: "a.b" and "a-b" would both map to CHESS3D_A_B.
TEST(Settings, EnvironmentNames) {
    EXPECT_EQ(Settings::EnvironmentName("log"), "CHESS3D_LOG");
    EXPECT_EQ(Settings::EnvironmentName("data_dir"), "CHESS3D_DATA_DIR");
    EXPECT_EQ(Settings::EnvironmentName("ad.unit-id2"), "CHESS3D_AD_UNIT_ID2");
}

TEST(Settings, FileLinesCommentsAndBlanks) {
    ScratchDir dir;
    const auto file = dir / "settings.ini";
    // The byte order mark has to be skipped before the first line is judged; otherwise that line
    // would not start with '#' and, having no '=', would be reported as malformed. Spaces and the
    // '\r' around a value are trimmed but inner spaces stay. Only the first '=' splits, so "a=b"
    // survives as a value, and '#' starts a comment only at the beginning of a line, after any
    // indent.
    WriteFile(file,
        "\xEF\xBB\xBF# chess3d settings\n"
        "\n"
        "log=error\n"
        "   data_dir   =   /var/chess3d data   \r\n"
        "  # indented comment = not a setting\n"
        "ad_unit = ca-app-pub-3940256099942544/1033173712#x\n"
        "equation = a=b\n"
        "empty =\n"
        "log = info\n");
    Settings settings;
    EXPECT_EQ(settings.LoadFile(file), std::nullopt);
    EXPECT_EQ(settings.Get("log"), "info"); // a later line wins
    EXPECT_EQ(settings.Get("data_dir"), "/var/chess3d data");
    EXPECT_EQ(settings.Get("ad_unit"), "ca-app-pub-3940256099942544/1033173712#x");
    EXPECT_EQ(settings.Get("equation"), "a=b");
    EXPECT_EQ(settings.Get("empty"), "");
    // The comment contains '=', so a parser that looked for pairs first would have stored it under
    // this key.
    EXPECT_EQ(settings.Get("# indented comment"), std::nullopt);
}

TEST(Settings, MalformedLinesAreNamedWithoutTheirContentAndTheRestLoads) {
    ScratchDir dir;
    const auto file = dir / "settings.ini";
    WriteFile(file, "good = 1\napi_secret hunter2\n= orphan value\nalso_good = 2\n");
    Settings settings;
    const auto error = settings.LoadFile(file);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("lines 2, 3"), std::string::npos) << *error;
    EXPECT_EQ(error->find("hunter2"), std::string::npos) << *error;
    EXPECT_EQ(settings.Get("good"), "1");
    EXPECT_EQ(settings.Get("also_good"), "2");
}

// Having no settings file is normal and gives no error, whereas a folder at that path is something
// the player should hear about.
TEST(Settings, MissingFileLoadsNothingAndAFolderIsAnError) {
    ScratchDir dir;
    Settings settings;
    EXPECT_EQ(settings.LoadFile(dir / "absent.ini"), std::nullopt);
    EXPECT_TRUE(settings.LoadFile(dir.path()).has_value());
}

TEST(Settings, UserFileComesFromTheConfigFolderAndReportsErrorsOnTheLog) {
    ScratchDir dir;
    // Must be set before LoadUserFile, which looks for chess3d/settings.ini below this folder; it
    // also keeps the player's own file out of the test.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().string());
    std::filesystem::create_directories(dir / "chess3d");
    WriteFile(dir / "chess3d" / "settings.ini", "h2_user = yes\nnot a pair\n");
    Settings& settings = Settings::Global();
    settings.Reset();
    engine::log::Capture capture;
    settings.LoadUserFile();
    EXPECT_EQ(settings.Get("h2_user"), "yes");
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].channel, engine::log::Channel::Engine);
    EXPECT_EQ(capture.records()[0].level, engine::log::Level::Error);
    settings.Reset();
    EXPECT_EQ(settings.Get("h2_user"), std::nullopt);
}

TEST(Settings, SecretsNeverShowInLogText) {
    Settings settings;
    // The key's name alone decides, whatever its case: "key", "secret" or "token" anywhere in it
    // hides the value. That is why keyboard_layout is hidden too.
    const struct {
        const char* key;
        bool secret;
    } cases[] = {
        { "admob_key", true },
        { "API_SECRET", true },
        { "analytics_Token", true },
        { "keyboard_layout", true }, // erring on the safe side
        { "log", false },
        { "ad_unit_interstitial", false },
    };
    for (const auto& c : cases) {
        settings.Set(c.key, "s3cr3t-value");
        EXPECT_EQ(Settings::IsSecret(c.key), c.secret) << c.key;
        EXPECT_EQ(settings.ForLog(c.key), c.secret ? "(hidden)" : "s3cr3t-value") << c.key;
    }
    EXPECT_EQ(settings.ForLog("h2_never_set"), "(unset)");
}

TEST(Settings, CommandLineTakesSetArgumentsAndLeavesTheRest) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> rest;
        bool ok;
        std::optional<std::string> a;
        std::optional<std::string> b;
    };
    // The pair may follow --set as its own argument or be joined to it with '='. The program name
    // is dropped and unknown arguments pass through in order. Errors are all or nothing: in the
    // cases ending in a bare "--set" or in "b", the valid a=1 before it is not applied either.
    // "--set==1" fails because nothing stands before the second '='.
    const Case cases[] = {
        { { "prog" }, {}, true, std::nullopt, std::nullopt },
        { { "prog", "--set", "a=1", "fen.txt", "--set=b= two words ", "--depth", "4" },
            { "fen.txt", "--depth", "4" }, true, "1", "two words" },
        { { "prog", "--set", "a=", "--set", "a=x=y" }, {}, true, "x=y", std::nullopt },
        { { "prog", "--set", "a=1", "--set" }, {}, false, std::nullopt, std::nullopt },
        { { "prog", "--set", "a=1", "--set", "b" }, {}, false, std::nullopt, std::nullopt },
        { { "prog", "--set==1" }, {}, false, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        Settings settings;
        const CommandLine parsed
            = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data(), settings);
        EXPECT_EQ(parsed.rest, c.rest) << c.args.size();
        EXPECT_EQ(!parsed.error, c.ok) << parsed.error.value_or("");
        EXPECT_EQ(settings.Get("a"), c.a);
        EXPECT_EQ(settings.Get("b"), c.b);
    }
}

TEST(Settings, CommandLineErrorDoesNotRepeatTheValue) {
    Settings settings;
    const char* args[] = { "prog", "--set", "admob_key" };
    EXPECT_TRUE(ParseCommandLine(3, args, settings).error.has_value());
    // The key is only spaces and counts as empty once trimmed. The message must describe the
    // mistake without echoing the argument, which here contains the value.
    const char* withValue[] = { "prog", "--set=   =hunter2" };
    const auto parsed = ParseCommandLine(2, withValue, settings);
    ASSERT_TRUE(parsed.error.has_value());
    EXPECT_EQ(parsed.error->find("hunter2"), std::string::npos);
}

TEST(Paths, FollowXdgWithHomeFallbacksAndTheDataDirSetting) {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    // The XDG rules accept only absolute paths, so this one is passed over and DataDir falls back
    // to the folder under HOME.
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-config");
    ScopedEnv dataDir("CHESS3D_DATA_DIR", std::nullopt);
    Settings::Global().Reset();

    EXPECT_EQ(engine::paths::StateDir(), "/home/player/.local/state/chess3d");
    EXPECT_EQ(engine::paths::DataDir(), "/home/player/.local/share/chess3d");
    EXPECT_EQ(engine::paths::ConfigDir(), "/etc/xdg-config/chess3d");
    {
        ScopedEnv absolute("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(engine::paths::DataDir(), "/srv/data/chess3d");
        // The setting beats XDG_DATA_HOME and is used as it stands, with no chess3d folder added.
        Settings::Global().Set("data_dir", "/tmp/somewhere");
        EXPECT_EQ(engine::paths::DataDir(), "/tmp/somewhere");
    }
    Settings::Global().Reset();
    // An empty variable counts as unset, so the result is the same as with nullopt above.
    ScopedEnv empty("XDG_STATE_HOME", "");
    EXPECT_EQ(engine::paths::StateDir(), "/home/player/.local/state/chess3d");
}

} // namespace
