// The --size argument and the scenario-script reader both programs share.
#include "app/ProgramInputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace {

// One row of the table below: an argument text and the sides it must parse to. A width of 0 can
// mark a refusal because 0 is no valid side: "0x720" is itself one of the refused rows. Refused
// rows leave the height unchecked.
struct SizeCase {
    const char* text;
    int width; // 0: refused
    int height;
};

class ScreenSizeTest : public testing::TestWithParam<SizeCase> { };

TEST_P(ScreenSizeTest, ParsesOnlyTwoSidesInBounds) {
    const SizeCase& c = GetParam();
    auto parsed = app::ParseScreenSize(c.text);
    if (c.width == 0) {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        const std::string& error = std::get<std::string>(parsed);
        // A refusal must explain the expected form, whichever way the text was wrong.
        EXPECT_NE(error.find("--size takes WIDTHxHEIGHT"), std::string::npos) << error;
        return;
    }
    // The streamed std::get runs when the assertion fails, not otherwise; on a parsed size it
    // would throw std::bad_variant_access.
    ASSERT_TRUE(std::holds_alternative<app::ScreenSize>(parsed))
        << c.text << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<app::ScreenSize>(parsed).width, c.width) << c.text;
    EXPECT_EQ(std::get<app::ScreenSize>(parsed).height, c.height) << c.text;
}

// The bound is tried from both sides: 16384 passes and 16385 is refused. 99999999999 does not fit
// a 32-bit int, so it must be refused and not wrap into range.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizeTest,
    testing::Values(SizeCase { "1280x720", 1280, 720 }, SizeCase { "390x844", 390, 844 },
        SizeCase { "1x1", 1, 1 }, SizeCase { "16384x16384", 16384, 16384 },
        SizeCase { "1280x720junk", 0, 0 }, SizeCase { "5x5junk", 0, 0 },
        SizeCase { "99999999999x1", 0, 0 }, SizeCase { "1x99999999999", 0, 0 },
        SizeCase { "16385x720", 0, 0 }, SizeCase { "0x720", 0, 0 }, SizeCase { "-5x5", 0, 0 },
        SizeCase { "+5x5", 0, 0 }, SizeCase { " 5x5", 0, 0 }, SizeCase { "5 x5", 0, 0 },
        SizeCase { "5X5", 0, 0 }, SizeCase { "5x5x5", 0, 0 }, SizeCase { "x720", 0, 0 },
        SizeCase { "1280x", 0, 0 }, SizeCase { "", 0, 0 }, SizeCase { "1280", 0, 0 }));

// Returns "" for a file that was read, so a search for error text in it finds npos and the refusal
// checks fail.
std::string ReadError(const std::string& path) {
    auto read = app::ReadScriptFile(path);
    return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "";
}

TEST(ScriptFile, ReadsAFileWhole) {
    const auto path = std::filesystem::temp_directory_path() / "chess3d-script-whole.scenario";
    const std::string text = "scene 0\n# a comment\nframes 2\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(path, std::ios::binary) << text;
    auto read = app::ReadScriptFile(path.string());
    ASSERT_TRUE(std::holds_alternative<app::ScriptText>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<app::ScriptText>(read).text, text);
    std::filesystem::remove(path);
}

TEST(ScriptFile, RefusesAFolderAMissingFileAndEndlessOrOversizedInput) {
    const auto folder = std::filesystem::temp_directory_path();
    EXPECT_NE(ReadError(folder.string()).find("a folder"), std::string::npos)
        << ReadError(folder.string());
    EXPECT_NE(
        ReadError((folder / "no-such-script").string()).find("cannot read"), std::string::npos);
    // This device has no end, so a reader that waited for one would not return; the limit has to
    // stop it while reading.
    EXPECT_NE(ReadError("/dev/zero").find("at most 16 MiB"), std::string::npos)
        << ReadError("/dev/zero");

    const auto big = folder / "chess3d-script-big.scenario";
    std::ofstream(big, std::ios::binary) << std::string(app::MAX_SCRIPT_BYTES, '#');
    EXPECT_EQ(ReadError(big.string()), "") << "exactly the largest size is read";
    // Appending one byte makes the file MAX_SCRIPT_BYTES + 1 long, the smallest size that must be
    // refused.
    std::ofstream(big, std::ios::binary | std::ios::app) << '\n';
    EXPECT_NE(ReadError(big.string()).find("at most 16 MiB"), std::string::npos);
    std::filesystem::remove(big);
}

} // namespace
