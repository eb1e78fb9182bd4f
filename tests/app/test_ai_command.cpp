// `chess3d-cli ai`: the output of the computer's move for a FEN, and the refusals.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <sstream>

#include "app/CliCommands.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

CliRun Ai(std::vector<std::string> args) {
    engine::log::Configure("info,rules=off");
    // As chess3d-cli runs its chess commands: nothing is stored, no finished game is kept.
    engine::KeyValueStore::SetDefaultMemoryOnly();
    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int> code = app::RunChessCommand("ai", args, out, err);
    return { code.value_or(-1), out.str(), err.str() };
}

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
    const char* out;
};
// Failure output names the case instead of dumping its bytes.
void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

class AiOutput : public ::testing::TestWithParam<OutputCase> { };

TEST_P(AiOutput, RecordsThenMoveAndValue) {
    const CliRun run = Ai(GetParam().args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Ai, AiOutput,
    ::testing::Values(
        // The move's record ends in a line break of its own, hence the empty line.
        OutputCase { "QuietMove", { "--fen", "7k/8/6K1/8/8/8/6R1/8 b - - 0 1", "--no-shuffle" },
            "info: King to (1, 0) -50\n\nh8g8 -50\n" },
        // The FEN may come split at its spaces.
        OutputCase { "SplitFenAndMate",
            { "--no-shuffle", "--fen", "r5k1/5ppp/8/8/8/8/5PPP/6K1", "b", "-", "-", "0", "1" },
            "info: Rook to (7, 7) 2147483647\n\n"
            "info: Threat from Rook/Queen Right\n"
            "info: Threat from Rook/Queen Right\n"
            "info: CheckMate\n"
            "info: Average Response Time of computer (in seconds): 0\n"
            "a8a1 2147483647\n" },
        OutputCase { "Stalemated", { "--fen", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "--seed", "5" },
            "none -2147483648\n" }),
    [](const auto& info) { return info.param.name; });

TEST(AiCommand, StatsComeBeforeTheMove) {
    const CliRun run = Ai({ "--fen", "7k/8/6K1/8/8/8/6R1/8 b - - 0 1", "--no-shuffle", "--stats" });
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out,
        std::regex("info: King to \\(1, 0\\) -50\n\nnodes: [1-9][0-9]*\nms: [0-9]+\nus: "
                   "[0-9]+\nh8g8 -50\n")))
        << run.out;
}

TEST(AiCommand, RefusesWhatItCannotAnswer) {
    const std::vector<std::string> refused[] = {
        { "--fen", "7k/8/6K1/8/8/8/6R1/8 w - - 0 1" }, // white to move
        { "--fen", "7k/8/6K1/8/8/8/6R1 b - - 0 1" }, // seven ranks
        { "--fen", "7k/8/6K1/8/8/8/6R1/8 b - - 0 1", "--seed", "3", "--no-shuffle" },
        { "--fen", "7k/8/6K1/8/8/8/6R1/8 b - - 0 1", "--seed", "x" },
        { "--fen" },
        { "--depth", "3" },
    };
    for (const auto& args : refused) {
        const CliRun run = Ai(args);
        EXPECT_EQ(run.code, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        EXPECT_NE(run.err.find("chess3d-cli ai: "), std::string::npos) << args.back();
    }
}

} // namespace
