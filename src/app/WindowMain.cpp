// chess3d: the game in a window. Besides playing, it can write a screenshot after a number of
// frames, run a scenario script against the real window (the script's presses go through the
// real camera ray), and time the frames of the current scene.
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/host/GlfwHost.h"
#include "platform/host/Scenario.h"
#include "scenes/Scenes.h"
#include "ui/PlayerSettings.h"

#include "app/CliCommands.h"
#include "app/ProgramInputs.h"
#include "app/Startup.h"
#include "platform/engine/Printable.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Printed on stdout with exit code 0 for --help or -h, and on stderr after the error message when
// an argument is refused. The option names are matched one by one in ParseArguments, so a new
// option has to be added in both places. --set is the exception: engine::ParseCommandLine has
// taken it out before.
constexpr const char* USAGE = R"(usage: chess3d [options]
  --size WxH            window size in screen coordinates (default 1280x720)
  --screenshot FILE     write the picture as a PNG after --frames frames, then exit
  --frames N            frames to run before the screenshot (default 60)
  --scenario FILE       run a scenario script against the window; the exit code is the script's
  --bench-frames N      render N frames without vsync; print mean, p95 and max CPU frame time
  --capture-dir DIR     F12 writes DIR/capture-N.png of the next frame
  --scene N             start in the scene of build index N (default 0)
  --no-vsync            do not wait for the display's refresh
  --on-demand           with --bench-frames, --scenario or --screenshot: draw only frames that
                        show something new, as play does (an idle frame then costs its engine
                        step and the check alone; a screenshot is always drawn afresh)
  --set key=value       a setting, e.g. log=info, msaa=0 (samples), shadow_map=0 (texels; 0 is
                        no shadows), font=FILE and bold_font=FILE (TrueType fonts of the UI)
)";

// Seconds of game time per frame in scripted runs. The default 60 frames before a screenshot are
// thus one second of the game, however fast the machine steps them.
constexpr double SCRIPTED_FRAME_DELTA = 1.0 / 60.0;

// What the command line asks for. An empty optional means that mode was not asked for. Modes can
// be combined: main runs the scenario if there is one, else the timing run, else the plain frames,
// and a screenshot is taken after whichever ran.
struct Options {
    host::WindowOptions window;
    std::optional<std::string> screenshot;
    // Counts only when the screenshot is the sole mode; a script or a timing run decides its own
    // number of frames.
    int frames = 60;
    std::optional<std::string> scenario;
    std::optional<int> benchFrames;
    // Parsing refuses only negative numbers. The upper bound is checked in main, once the engine
    // has its build order and can tell how many scenes there are.
    int scene = 0;
    bool onDemand = false;
};

// The whole text must be one number: "12" gives 12, while "", "0", "-3", "+5", "12x" and a number
// too large for int all give nullopt.
std::optional<int> PositiveInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// Fills `options` from the arguments left after --set; returns an error message.
[[nodiscard]] std::optional<std::string> ParseArguments(
    const std::vector<std::string>& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option's own name when value() moves i on, so the messages
        // below can still name it.
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. The argument is taken whatever it looks like: in "--screenshot --frames 5" the
        // file is named "--frames", and "5" is then refused as unknown.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--no-vsync") {
            options.window.vsync = false;
        } else if (a == "--on-demand") {
            options.onDemand = true;
        } else if (a == "--size" || a == "--screenshot" || a == "--frames" || a == "--scenario"
            || a == "--bench-frames" || a == "--capture-dir" || a == "--scene") {
            auto v = value();
            if (!v) return a + " needs a value";
            if (v->empty()) return a + " needs a value, got an empty one";
            if (a == "--size") {
                auto parsed = app::ParseScreenSize(*v);
                if (auto* error = std::get_if<std::string>(&parsed)) return *error;
                const auto& [width, height] = std::get<app::ScreenSize>(parsed);
                options.window.size = { width, height };
            } else if (a == "--screenshot") {
                options.screenshot = *v;
            } else if (a == "--scenario") {
                options.scenario = *v;
            } else if (a == "--capture-dir") {
                options.window.captureDir = *v;
            } else if (a == "--scene") {
                int n = -1;
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                // Not PositiveInt, since 0 is a scene here. The end check refuses trailing
                // characters, as in "1a".
                if (ec != std::errc() || end != v->data() + v->size() || n < 0)
                    return "--scene takes a build index of 0 or more, got '" + engine::Printable(*v)
                        + "'";
                options.scene = n;
            } else {
                auto n = PositiveInt(*v);
                if (!n)
                    return a + " takes a whole number of 1 or more, got '" + engine::Printable(*v)
                        + "'";
                if (a == "--frames")
                    options.frames = *n;
                else
                    options.benchFrames = *n;
            }
        } else {
            return "unknown argument '" + engine::Printable(a) + "'";
        }
    }
    // The modes are settled only after the loop, because the options may come in any order.
    if (options.scenario || options.screenshot || options.benchFrames)
        options.window.fixedDelta = SCRIPTED_FRAME_DELTA;
    // A script's presses must be the only ones, or the mouse and keyboard of whoever sits at the
    // machine could change its result.
    if (options.scenario) options.window.realInput = false;
    // Play draws on demand; timing runs, scripts and screenshots draw every frame they step
    // unless --on-demand asks them to draw as play does.
    const bool scripted = options.benchFrames || options.scenario || options.screenshot;
    options.window.renderOnDemand = scripted ? options.onDemand : true;
    // Waiting for the display would hide the cost of a frame, so a timing run turns vsync off even
    // when --no-vsync was not given.
    if (options.benchFrames) options.window.vsync = false;
    return std::nullopt;
}

// The settings "msaa" (samples, 0 for none), "shadow_map" (texels per side, 0 for no shadows),
// "font" and "bold_font" (TrueType files of the UI text).
[[nodiscard]] std::optional<std::string> ApplyRenderSettings(
    const engine::Settings& settings, host::WindowOptions& window) {
    // A setting that is absent leaves the window's default in place. The first bad value ends the
    // function, with the settings before it already written to window; main then exits without
    // opening one.
    if (auto font = settings.Get("font")) window.renderer.regularFont = *font;
    if (auto bold = settings.Get("bold_font")) {
        window.renderer.boldFont = *bold;
        window.renderer.boldFontRequired = true;
    }
    if (auto quality = settings.Get("quality")) {
        auto parsed = render::ParseQuality(*quality);
        if (!parsed) return "the setting quality takes low or high, got '" + *quality + "'";
        window.renderer.quality = *parsed;
    }
    // A whole-number setting: its key, the field it is written to and the largest value allowed,
    // itself included.
    struct Entry {
        const char* key;
        int* target;
        int max;
    };
    // Each entry is a copy, but its target points into window, so the parsed number lands there.
    // For example msaa=0 and msaa=16 are taken, while msaa=17 and msaa=4x return an error that
    // names the range.
    for (Entry e : { Entry { "msaa", &window.samples, 16 },
             Entry { "shadow_map", &window.renderer.shadowMapSize, 8192 } }) {
        auto value = settings.Get(e.key);
        if (!value) continue;
        int n = -1;
        auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
        if (ec != std::errc() || end != value->data() + value->size() || n < 0 || n > e.max)
            return std::string("the setting ") + e.key + " takes a whole number from 0 to "
                + std::to_string(e.max) + ", got '" + engine::Printable(*value) + "'";
        *e.target = n;
    }
    return std::nullopt;
}

// Times engine frame plus render submission (not the buffer swap, which waits for the GPU and
// the display) and the whole frame with the swap, and prints the figures. The first frame's end
// is also the program's startup time, counted from the start of main.
void Bench(host::GlfwHost& window, int frames, std::chrono::steady_clock::time_point launched) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // For each frame, total holds engine plus render time and whole adds the swap. Both get one
    // entry per pass, so they have the same length.
    std::vector<double> total, whole;
    total.reserve(static_cast<size_t>(frames));
    whole.reserve(static_cast<size_t>(frames));
    double engineSum = 0.0, renderSum = 0.0, startup = 0.0;
    // A render error ends the run early, so the figures below divide by the frames timed, not by
    // the number asked for.
    for (int i = 0; i < frames && !window.renderError(); ++i) {
        // Polled before the clock starts, so the handling of window events is in none of the frame
        // times.
        window.PollInput();
        auto start = Clock::now();
        window.RunEngineFrame();
        auto engineDone = Clock::now();
        window.RenderFrame();
        auto end = Clock::now();
        window.Present();
        auto presented = Clock::now();
        if (i == 0) startup = ms(launched, presented);
        total.push_back(ms(start, end));
        whole.push_back(ms(start, presented));
        engineSum += ms(start, engineDone);
        renderSum += ms(engineDone, end);
    }
    // Without a single timed frame the means would divide by zero and sorted.back() would have
    // nothing to read. No figures are printed then, and main turns the render error into exit code
    // 2.
    if (total.empty()) return;
    double n = static_cast<double>(total.size());
    double mean = 0.0;
    for (double t : total) mean += t;
    mean /= n;
    // The nearest-rank percentile: with 30 frames, 0.95 * 30 = 28.5 rounds up to rank 29, which is
    // index 28 of the sorted times. One frame gives index 0. The vector is passed by value, so
    // sorting leaves the caller's in frame order.
    auto p95 = [n](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<size_t>(std::ceil(0.95 * n)) - 1)];
    };
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    const auto& stats = window.renderer().stats();
    std::printf("frames: %zu\nmean_ms: %.3f\np95_ms: %.3f\nmax_ms: %.3f\n", total.size(), mean,
        p95(total), sorted.back());
    double wholeSum = 0.0;
    for (double t : whole) wholeSum += t;
    std::printf("engine_mean_ms: %.3f\nrender_mean_ms: %.3f\nframe_whole_mean_ms: %.3f\n",
        engineSum / n, renderSum / n, wholeSum / n);
    // The first figure is p95_ms again in microseconds (1.5 ms prints as 1500.0); the second is
    // the percentile of the whole frame, swap included.
    std::printf("frame_cpu_p95_us: %.1f\nframe_llvmpipe_p95_ms: %.3f\nstartup_ms: %.1f\n",
        p95(total) * 1000.0, p95(whole), startup);
    std::printf("size: %dx%d\nsamples: %d\nmesh_draws: %d\ntriangles: %lld\nshadow_draws: %d\n",
        window.framebufferSize().x, window.framebufferSize().y, window.samples(), stats.meshDraws,
        stats.triangles, stats.shadowDraws);
    std::printf("reflection_draws: %d\nquality: %s\n", stats.reflectionDraws,
        window.renderer().quality() == render::Quality::High ? "high" : "low");
    // Can be lower than the frames figure with --on-demand, where a frame that shows nothing new
    // is stepped but not drawn.
    std::printf("drawn_frames: %llu\n", static_cast<unsigned long long>(window.drawnFrames()));
}

} // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the startup time in Bench covers the settings, the window's
    // opening and the scene's loading.
    const auto launched = std::chrono::steady_clock::now();
    auto& settings = engine::Settings::Global();
    auto cmd = engine::ParseCommandLine(argc, argv, settings);
    if (cmd.error) {
        std::cerr << "chess3d: " << engine::Printable(*cmd.error) << '\n';
        return 2;
    }
    // Looked for before the other arguments are checked, so "--frames x --help" prints the usage
    // and returns 0 instead of complaining about x.
    if (std::find_if(
            cmd.rest.begin(), cmd.rest.end(), [](auto& a) { return a == "--help" || a == "-h"; })
        != cmd.rest.end()) {
        std::cout << USAGE;
        return 0;
    }
    Options options;
    if (auto e = ParseArguments(cmd.rest, options)) {
        std::cerr << "chess3d: " << engine::Printable(*e) << '\n' << USAGE;
        return 2;
    }
    // Read before the window opens, so a script that cannot be read ends the program without one
    // appearing.
    std::optional<std::string> script;
    if (options.scenario) {
        auto read = app::ReadScriptFile(*options.scenario);
        if (auto* error = std::get_if<std::string>(&read)) {
            std::cerr << "chess3d: " << *error << '\n';
            return 2;
        }
        script = std::move(std::get<app::ScriptText>(read).text);
    }

    // A script prints the log itself; otherwise the log goes to its file and errors to stderr,
    // from before settings.ini is read so that its problems are told too.
    if (!app::Start({ .program = "chess3d",
            .captureLog = options.scenario.has_value(),
            .openLogFile = options.scenario ? nullptr : &engine::log::InitSinks }))
        return 2;

    // Has to follow app::Start, which reads settings.ini, and come before Open, which takes the
    // finished options.
    if (auto e = ApplyRenderSettings(settings, options.window)) {
        std::cerr << "chess3d: " << *e << '\n';
        return 2;
    }
    auto opened = host::GlfwHost::Open(options.window);
    if (auto* e = std::get_if<host::WindowError>(&opened)) {
        // A logged error has reached stderr through the log's sinks already (not so for scripts).
        if (!e->logged || options.scenario) std::cerr << "chess3d: " << e->message << '\n';
        return 2;
    }
    // Only a reference: opened owns the window until main returns, and the callbacks and commands
    // below rely on that.
    auto& window = *std::get<std::unique_ptr<host::GlfwHost>>(opened);
    auto& engine = window.engine();
    engine.SetBuildOrder(scenes::GameBuildOrder());
    if (options.scene >= engine.sceneCount()) {
        std::cerr << "chess3d: --scene " << options.scene << ": the build has "
                  << engine.sceneCount() << " scene(s)\n";
        return 2;
    }
    // Analytics: its diagnostics reach the log at the end of every frame, and its queue is
    // written when the window goes to the background and at the end.
    app::RunAnalyticsWith(engine);
    if (GLFWwindow* glfw = glfwGetCurrentContext()) {
        // GLFW takes plain function pointers, so these lambdas capture nothing and reach the
        // analytics through its global instance.
        glfwSetWindowFocusCallback(glfw, [](GLFWwindow*, int focused) {
            if (!focused) analytics_sdk::DeviceSdk::Instance().Flush();
        });
        glfwSetWindowIconifyCallback(glfw, [](GLFWwindow*, int iconified) {
            if (iconified) analytics_sdk::DeviceSdk::Instance().Flush();
        });
    }
    ui::PlayerSettings::Apply();
    engine.LoadScene(options.scene);
    // Sound for the player; a timing run and a screenshot have no listener.
    if (!options.benchFrames && !options.screenshot) audio::Audio::Open();

    int code = 0;
    if (options.scenario) {
        // The commands must be registered before the runner meets them in the script.
        app::RegisterGameScenarioCommands();
        host::RegisterScenarioCommand(
            "screenshot", 1, 1, [&window](host::ScenarioContext&, const host::ScenarioLine& line) {
                return window.Screenshot(line.args[0]);
            });
        host::ScenarioRunner runner(window, std::cout, std::cerr);
        code = runner.Run(*script);
    } else if (options.benchFrames) {
        Bench(window, *options.benchFrames, launched);
    } else if (options.screenshot) {
        // Stops at the first render error, and the screenshot below is then skipped.
        for (int i = 0; i < options.frames && !window.renderError(); ++i) window.Step();
    } else {
        code = window.Run();
    }
    // Runs after any mode, so with --scenario the picture shows the state in which the script left
    // the game.
    if (options.screenshot && !window.renderError()) {
        if (auto e = window.Screenshot(*options.screenshot)) {
            std::cerr << "chess3d: " << *e << '\n';
            // A failed screenshot does not hide an earlier failure: a script's code 1 stays 1, and
            // only 0 becomes 2.
            code = code ? code : 2;
        }
    }
    // A render error outranks the script's own result, since what was on screen cannot be relied
    // on.
    if (window.renderError()) code = 2;
    audio::Audio::Close();
    // Called while the window still exists; it is destroyed with opened when main returns.
    app::Stop();
    return code;
}
