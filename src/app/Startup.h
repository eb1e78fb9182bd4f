#pragma once
// The start-up and the end every program shares (chess3d-cli, the window, the page), in this
// order: the user's settings file, the log levels, the random seed and the ad network; once the
// engine runs, the analytics SDK's diagnostics at the end of every frame; at the end the
// analytics queue written, then the log file.
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct StartOptions {
    // The program's name, and what is told of a problem with a setting (stderr as
    // "<program>: <text>" when unset).
    std::string program {};
    std::function<void(const std::string&)> tell {};
    // Whether a problem with a setting stops the program (the command line and the window), or
    // the program goes on without the setting (the page, which names it in a notice).
    bool strict = true;
    // Start-up log records are kept from the log's own sinks, and its errors told through `tell`
    // (the command line and scenario scripts, which have no log file).
    bool captureLog = false;
    // Opens the log file in the state folder and errors on stderr, from before the settings are
    // read so that their problems are logged too: engine::log::InitSinks for the window in play.
    // A function handed in, not a flag, so that a program without a log file (the page, which
    // logs to the browser console) links none of the log file's code, about 50 KB of its wasm.
    void (*openLogFile)() = nullptr;
};

// False when the program must stop (exit code 2); what went wrong has been told.
bool Start(const StartOptions& options);
// The analytics SDK's diagnostics reach the log at the end of every frame of `engine`.
void RunAnalyticsWith(engine::Engine& engine);
// Writes the analytics queue (its background work stopped first) and the log file out.
void Stop();

} // namespace app
