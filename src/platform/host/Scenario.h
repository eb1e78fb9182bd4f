#pragma once
// Scenario scripts: a small line language that drives the game through a host, for tests, the
// command line and the window (see docs/scenarios.md for the language).
//
// Every log record is printed as "info: <text>" or "error: <text>" in order. Run() returns 0 on
// success, 1 on a failed expectation (with the line number and what was expected) and 2 on a
// malformed script (with the line number). Game folders add commands (`fen`) and `show` topics
// through the registries.
#include "platform/engine/Log.h"
#include "platform/host/Headless.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

struct ScenarioLine {
    int number;
    std::string command;
    std::vector<std::string> args; // words after the command
    std::string rest; // everything after the command, spaces kept
};

struct ScenarioError {
    int line;
    std::string message;
};

// Splits a script into command lines; comments (#) and blank lines dropped. Unknown commands and
// wrong argument counts are errors.
[[nodiscard]] std::variant<std::vector<ScenarioLine>, ScenarioError> ParseScenario(
    const std::string& text);

// Context passed to extension commands.
struct ScenarioContext {
    FrameTarget& target;
    std::ostream& out;
};

// An extension command returns an error message when it fails (exit code 1).
using ScenarioCommand
    = std::function<std::optional<std::string>(ScenarioContext&, const ScenarioLine&)>;
// Checks a line's arguments when the script is read, before anything runs: an error message
// makes the script malformed (exit code 2).
using ScenarioCheck = std::function<std::optional<std::string>(const ScenarioLine&)>;
// A show topic returns the text printed after "WHAT: ".
using ShowTopic = std::function<std::string(ScenarioContext&)>;

void RegisterScenarioCommand(const std::string& name, int minArgs, int maxArgs, ScenarioCommand cmd,
    ScenarioCheck check = {});
void RegisterShowTopic(const std::string& name, ShowTopic topic);

class ScenarioRunner {
public:
    ScenarioRunner(FrameTarget& target, std::ostream& out, std::ostream& err);
    int Run(const std::string& text);

private:
    [[nodiscard]] std::optional<std::string> Execute(const ScenarioLine& line);
    void Frame();
    void FlushLog();

    FrameTarget& target_;
    std::ostream& out_;
    std::ostream& err_;
    engine::log::Capture capture_;
    size_t printed_ = 0;
    size_t expectFrom_ = 0; // records before this index are not searched by expect-log
};

} // namespace host
