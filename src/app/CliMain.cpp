// chess3d-cli: the game without a window. Runs scenario scripts in the headless host and answers
// chess questions (legal moves, perft, the computer's move) about positions given as FEN.
#include "analytics/AnalyticsReport.h"
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/host/Headless.h"
#include "platform/host/Scenario.h"
#include "scenes/Scenes.h"

#include "app/CliCommands.h"
#include "app/ProgramInputs.h"
#include "app/Startup.h"
#include "app/UciEngine.h"
#include "platform/engine/Printable.h"

#include <iostream>
#include <variant>

namespace {

// Goes to stderr with exit code 2 when the command is missing or unknown, and to stdout with 0
// when help was asked for.
constexpr const char* USAGE = R"(usage: chess3d-cli COMMAND [options]
  run SCRIPT [--size WxH]            run a scenario script (- for standard input)
  moves --fen FEN                    legal moves of the side to move, in UCI notation
  perft --fen FEN --depth N          leaf counts per root move and in total
  san --fen FEN UCI...               each move's standard algebraic notation, one a line
  pgn --file F                       replays one game in PGN and prints the final FEN
  ai --fen FEN [--seed N | --no-shuffle] [--stats]
                                     the computer's move for black
  uci                                a UCI engine on standard input and output (levels 1-6)
  analytics [--file F]               the analytics queue: sessions, events, screen funnel
common options: --set key=value (settings, e.g. --set seed=7 or --set log=info)
)";

// Checks the arguments and reads the whole script before it builds the host, so a bad call returns
// 2 with no engine started. Otherwise the exit code is the one the runner gives.
int RunScenario(const std::vector<std::string>& args) {
    std::string script;
    glm::vec2 size { 1280.0f, 720.0f };
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            auto parsed = app::ParseScreenSize(args[++i]);
            if (auto* error = std::get_if<std::string>(&parsed)) {
                std::cerr << "chess3d-cli: " << *error << '\n';
                return 2;
            }
            const auto& [width, height] = std::get<app::ScreenSize>(parsed);
            size = { static_cast<float>(width), static_cast<float>(height) };
        } else if (script.empty()) {
            // The first word that is not a size option is the script; a second one is refused
            // below.
            script = args[i];
        } else {
            std::cerr << "chess3d-cli: unexpected argument '" << engine::Printable(args[i])
                      << "'\n";
            return 2;
        }
    }
    if (script.empty()) {
        std::cerr << "chess3d-cli: run needs a script (or - for standard input)\n";
        return 2;
    }
    auto read = app::ReadScriptFile(script);
    if (auto* error = std::get_if<std::string>(&read)) {
        std::cerr << "chess3d-cli: " << *error << '\n';
        return 2;
    }
    // A reference into `read`, which therefore has to stay alive until the runner has finished.
    const std::string& text = std::get<app::ScriptText>(read).text;
    host::HeadlessHost headless(size);
    auto& engine = headless.engine();
    app::RegisterGameScenarioCommands();
    // The build order has to be set before LoadScene(0), since that index refers to it.
    engine.SetBuildOrder(scenes::GameBuildOrder());
    host::ScenarioRunner runner(headless, std::cout, std::cerr);
    app::RunAnalyticsWith(engine);
    engine.LoadScene(0);
    const int code = runner.Run(text);
    // Called while the headless host still exists, because the host is destroyed only on return.
    // The runner's code is stored first so that it can be returned afterwards.
    app::Stop();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    auto cmd = engine::ParseCommandLine(argc, argv);
    if (cmd.error) {
        std::cerr << "chess3d-cli: " << engine::Printable(*cmd.error) << '\n';
        return 2;
    }
    // The command line keeps no log file: problems of settings.ini and of the log levels go to
    // stderr, and bad settings stop the program.
    if (!app::Start({ .program = "chess3d-cli", .captureLog = true })) return 2;
    // Tested after the start-up, so a bad setting is reported ahead of a missing command. It also
    // guards the front() and begin() + 1 below, which need at least one word.
    if (cmd.rest.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    std::string command = cmd.rest.front();
    std::vector<std::string> args(cmd.rest.begin() + 1, cmd.rest.end());
    if (command == "run") return RunScenario(args);
    // Both `run` and `analytics` return before the store is switched to memory only and the SDK is
    // silenced, so those two work with the regular ones.
    if (command == "analytics") return analytics::RunReportCommand(args, std::cout, std::cerr);
    // The chess commands answer questions; they must not count as games the player played:
    // no stored value changes and no analytics event is queued.
    engine::KeyValueStore::SetDefaultMemoryOnly();
    // Declared before `quiet`, which refers to it: locals are destroyed in reverse order, so the
    // silent SDK outlives the scope that uses it.
    analytics_sdk::SilentSdk silent;
    const analytics_sdk::ScopedSdk quiet(silent);
    // The test asks whether a code is present, not whether it is non-zero, so a successful command
    // returning 0 ends the program here too.
    if (auto code = app::RunChessCommand(command, args, std::cout, std::cerr)) return *code;
    if (command == "uci") return app::RunUciEngine(std::cin, std::cout);
    if (command == "help" || command == "--help" || command == "-h") {
        std::cout << USAGE;
        return 0;
    }
    std::cerr << "chess3d-cli: unknown command '" << engine::Printable(command) << "'\n" << USAGE;
    return 2;
}
