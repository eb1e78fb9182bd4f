// The scenario-script parser: any bytes give the lines of a script or one error naming a line
// of the text, never a crash.
#include "FuzzCheck.h"
#include "platform/host/Scenario.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    auto parsed = host::ParseScenario(text);
    if (auto* error = std::get_if<host::ScenarioError>(&parsed)) {
        fuzz::Require(
            error->line >= 1 && error->line <= lines, "an error names a line of the text");
        fuzz::Require(!error->message.empty(), "an error says what is wrong");
        return 0;
    }
    int previous = 0;
    for (const host::ScenarioLine& line : std::get<std::vector<host::ScenarioLine>>(parsed)) {
        fuzz::Require(line.number > previous && line.number <= lines, "lines come in order");
        fuzz::Require(!line.command.empty(), "every line has a command");
        previous = line.number;
    }
    return 0;
}
