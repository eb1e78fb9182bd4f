// chess3d in the browser: the window host on the page's canvas (GLFW's calls over WebGL 2, see
// platform/host/GlfwWeb.cpp), stepped by the browser's animation frames instead of a while loop,
// one GlfwHost::Step per frame. Log records go to the browser console. The page (web/index.html)
// keeps the home folder, with the key-value store, the saved game and the analytics queue, in
// browser storage, loaded before main and copied back after every batch of writes. A quit closes
// the game as on the desktop (the engine goes, its store saved), then the page shows a card to play
// again. A setting of the address that is not understood is named in a notice over the game, which
// runs without it; a window that cannot open or a render error shows a card in place of a black
// page.
#include "ai/LevelOpponent.h"
#include "app/Startup.h"
#include "board/BoardCommands.h"
#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "platform/ads_sdk/AdLayout.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlainText.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"
#include "platform/host/GlfwHost.h"
#include "platform/host/TouchGestures.h"
#include "scenes/Scenes.h"
#include "ui/PgnOffer.h"
#include "ui/PlayerSettings.h"

#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::log::Channel;

constexpr const char* CANVAS = "#canvas";
// How many frames one "mean step" console line sums up (with the setting frame_times on).
constexpr int TIMING_FRAMES = 120;
// Without a quality setting the first drawn frames choose it: the frames after the first few
// (which load and compile) are timed, and a device slower than this at high quality gets low.
constexpr int QUALITY_SKIP_FRAMES = 3;
constexpr int QUALITY_TIMED_FRAMES = 8;
constexpr double QUALITY_SLOW_MS = 24.0;

// Info records to console.log (stdout), errors to console.error (stderr), as "[channel] text",
// one console line each: a text that ends its line itself (the computer's move does) gets no
// second line end, which the console would show as an empty line.
void RouteLogToConsole() {
    engine::log::AddListener([](const engine::log::Record& r) {
        std::FILE* out = r.level == engine::log::Level::Error ? stderr : stdout;
        std::string_view text = r.text;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        std::fprintf(out, "[%s] %.*s\n", engine::log::ChannelName(r.channel),
            static_cast<int>(text.size()), text.data());
        std::fflush(out);
    });
}

// The canvas's drawing buffer in device pixels: its CSS size times the device pixel ratio, so
// the picture is sharp on high-DPI screens (the page sizes the canvas with CSS).
glm::ivec2 CanvasPixels() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    return { std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
        std::max(1, static_cast<int>(std::lround(cssHeight * ratio))) };
}

struct Page {
    std::unique_ptr<host::GlfwHost> host;
    std::unique_ptr<host::TouchGestures> touches; // the page's fingers (chess3d_touch)
    GLFWwindow* window = nullptr;
    int frames = 0;
    double stepMsSum = 0.0;
    double stepMsTotal = 0.0;
    uint64_t drawnAtReport = 0;
    bool guardingBack = false;
    bool qualityChosen = false; // by the setting or by the first drawn frames
    std::vector<double> drawnStepMs;
    // The "mean step" line every TIMING_FRAMES frames, when asked for (?frame_times=on).
    bool frameTimes = false;
};

Page& ThePage() {
    static Page page;
    return page;
}

// Device pixels per CSS pixel of the canvas as it is drawn now.
double DevicePixelsPerCss(const Page& page) {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const glm::ivec2 size = page.host->framebufferSize();
    return cssWidth > 0.0 ? size.x / cssWidth : 1.0;
}

// The page's safe area (what a notch, rounded corners or the system's bars leave free), measured
// in CSS pixels by the page, in the canvas's pixels.
engine::Insets PageSafeInsets(double devicePixelsPerCss) {
    double css[4] = {};
    EM_ASM(
        {
            var insets = chess3dPage.safeInsets();
            for (var i = 0; i < 4; ++i) HEAPF64[($0 >> 3) + i] = insets[i];
        },
        css);
    const auto px
        = [&](double v) { return static_cast<float>(std::max(0.0, v) * devicePixelsPerCss); };
    return { px(css[0]), px(css[1]), px(css[2]), px(css[3]) };
}

// Ends the game for good: no more frames (Frame asks for none once the host is gone), the
// analytics queue written, then the engine (which saves the store) and the window.
void Stop(Page& page, const char* line) {
    engine::log::Info(Channel::Engine, line);
    app::Stop();
    page.host.reset();
    page.window = nullptr;
    EM_ASM({ chess3dPage.stopped = true; });
}

// Times a drawn frame at high quality; once enough are timed, keeps high or turns to low. The
// median leaves out the odd frame that a garbage collection or a tab switch made slow.
void ChooseQuality(Page& page, double stepMs) {
    page.drawnStepMs.push_back(stepMs);
    if (page.drawnStepMs.size() < static_cast<size_t>(QUALITY_SKIP_FRAMES + QUALITY_TIMED_FRAMES))
        return;
    std::vector<double> timed(
        page.drawnStepMs.begin() + QUALITY_SKIP_FRAMES, page.drawnStepMs.end());
    std::sort(timed.begin(), timed.end());
    const double median = timed[timed.size() / 2];
    const bool slow = median > QUALITY_SLOW_MS;
    if (slow) page.host->renderer().SetQuality(render::Quality::Low);
    page.qualityChosen = true;
    char line[96];
    std::snprintf(line, sizeof line, "web: quality %s (drawn frames take %.1f ms)",
        slow ? "low" : "high", median);
    engine::log::Info(Channel::Engine, line);
}

// One animation frame: follow the canvas's size, then the same Step the desktop loop runs.
// Whether to go on with the next frame: not once the game has stopped.
EM_BOOL Frame(double, void* arg) {
    Page& page = *static_cast<Page*>(arg);
    if (!page.host) return EM_FALSE;
    glm::ivec2 wanted = CanvasPixels();
    int width = 0, height = 0;
    glfwGetFramebufferSize(page.window, &width, &height);
    if (wanted.x != width || wanted.y != height) glfwSetWindowSize(page.window, wanted.x, wanted.y);
    // The canvas counts device pixels, so the density is the device pixel ratio.
    page.host->SetDensityScale(static_cast<float>(emscripten_get_device_pixel_ratio()));
    page.host->engine().SetSafeInsets(PageSafeInsets(DevicePixelsPerCss(page)));

    double start = emscripten_get_now();
    if (page.touches) page.touches->Poll(start);
    const uint64_t drawnBefore = page.host->drawnFrames();
    page.host->Step();
    const double stepMs = emscripten_get_now() - start;
    if (!page.qualityChosen && page.host->drawnFrames() > drawnBefore) ChooseQuality(page, stepMs);
    page.stepMsSum += stepMs;
    page.stepMsTotal += stepMs;
    if (++page.frames == 1) {
        // performance.now() counts from the start of the page's navigation.
        const double now = emscripten_get_now();
        EM_ASM(
            {
                window.chess3dFirstFrameMs = $0;
                chess3dPage.firstFrame();
            },
            now);
        char line[64];
        std::snprintf(line, sizeof line, "web: first frame %.0f ms after the page began", now);
        engine::log::Info(Channel::Engine, line);
        // The sounds are made once the first frame is up: none can play before the player's
        // first gesture anyway (Web Audio runs from one the game takes, ResumeAudio).
        audio::Audio::Open();
    }
    if (page.frameTimes && page.frames % TIMING_FRAMES == 0) {
        char line[128];
        const uint64_t drawn = page.host->drawnFrames();
        std::snprintf(line, sizeof line,
            "web: mean step %.2f ms over %d frames (%llu drawn) at %dx%d",
            page.stepMsSum / TIMING_FRAMES, TIMING_FRAMES,
            static_cast<unsigned long long>(drawn - page.drawnAtReport), wanted.x, wanted.y);
        engine::log::Info(Channel::Engine, line);
        page.stepMsSum = 0.0;
        page.drawnAtReport = drawn;
    }
    // Back leaves the page, except on the board, where it does what Escape does.
    const bool onBoard = page.host->engine().activeSceneName() == "Board";
    if (onBoard != page.guardingBack) {
        page.guardingBack = onBoard;
        EM_ASM({ chess3dPage.guardBack(!!$0); }, onBoard);
    }
    if (page.host->renderError()) {
        const std::string reason = *page.host->renderError();
        Stop(page, "web: stopped");
        EM_ASM({ chess3dPage.failed("chess3d stopped", UTF8ToString($0)); }, reason.c_str());
    } else if (page.host->engine().quitRequested()) {
        Stop(page, "web: closing");
        EM_ASM({ chess3dPage.closed(); });
    }
    return page.host ? EM_TRUE : EM_FALSE;
}

// A short word over the running game.
void Notice(const std::string& text) {
    EM_ASM({ chess3dPage.notice(UTF8ToString($0)); }, text.c_str());
}

// A setting of the address that is not used: logged and named on the page.
void SettingNotUsed(const std::string& problem) {
    engine::log::Error(Channel::Engine, "chess3d: " + problem);
    // Without the "random: " of the part that found it.
    std::string text = problem;
    if (const size_t colon = text.find(": "); colon != std::string::npos
        && std::all_of(text.begin(), text.begin() + static_cast<long>(colon),
            [](char c) { return c >= 'a' && c <= 'z'; }))
        text.erase(0, colon + 2);
    Notice("Setting not used: " + text);
}

} // namespace

// The sound's Web Audio context (platform/audio/AudioWeb.cpp) starts suspended where the browser
// waits for a gesture, as phone browsers do. So the game resumes it itself, from within the
// handler of a gesture the browser counts (a finger lifted, a mouse button or a key going down).
// The state: 0 no context, 1 suspended, 2 running, 3 closed.
EM_JS(void, ResumeAudio, (), {
    var audio = Module.chess3dAudio;
    if (audio && audio.context.state == 'suspended') audio.context.resume();
});
EM_JS(int, AudioState, (), {
    var audio = Module.chess3dAudio;
    if (!audio) return 0;
    var state = audio.context.state;
    return state == 'suspended' ? 1 : state == 'running' ? 2 : 3;
});

// A gesture on the page the game takes (the page calls it from its mouse and key handlers).
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_gesture() {
    ResumeAudio();
}

// One finger's touch on the canvas, from the page: phase 0 begins, 1 moves, 2 ends or is
// cancelled; the place in CSS pixels from the canvas's top-left corner, the time in the page's
// milliseconds (performance.now()).
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_touch(
    int phase, int finger, double cssX, double cssY, double ms) {
    Page& page = ThePage();
    if (!page.host || !page.touches) return;
    const double css = DevicePixelsPerCss(page);
    const glm::vec2 at(static_cast<float>(cssX * css), static_cast<float>(cssY * css));
    if (phase == 0)
        page.touches->Begin(finger, at, ms);
    else if (phase == 1)
        page.touches->Move(finger, at, ms);
    else
        page.touches->End(finger, at, ms);
    // A finger lifted is a gesture the browser lets resume the sound (a touch beginning is not).
    if (phase == 2) ResumeAudio();
}

// What the page's checks ask the running game, as JSON in CSS pixels of the canvas:
//   "frame"        {"frames":N,"drawn":D,"stepMs":T,"scene":"Board"}: frames stepped, frames
//                  drawn, and the sum of their step times
//   "ui NAME"      the screen rectangle of the UI element on the object NAME, and whether it shows
//   "square X Y H" where the point H world units above the centre of square (X, Y) is drawn (H
//                  0 when left out: the square itself)
//   "selected"     "X,Y": the square of the selected piece, or "none"
//   "top X Y"      {"h":H}: the height of the highest point of the piece on square (X, Y) as it
//                  is drawn (null when the square is empty)
//   "status"       {"text":"..."}: the status line (null off the board scene)
//   "fen FEN"      {"ok":B}: sets up the board's position from FEN (null off the board scene)
//   "store KEY"    {"value":N,"saved":B}: the integer KEY of the key-value store (null when it has
//                  none), and whether the store has no unsaved change
//   "ads"          {"banner":R,"fullscreen":{"format":"Rewarded","closable":B,"card":R,
//                  "close":R}}: the rectangles of the banner that shows an ad and of the
//                  full-screen ad that is up (each null when there is none)
//   "data"         {"dir":"..."}: the data folder (store, saved game, analytics queue)
//   "audio"        {"state":"running","started":N}: the sound's Web Audio context
//                  ("suspended", "running", "closed", or "none") and how many sounds it started
// null when the thing asked for is not there. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chess3d_probe(const char* query) {
    static std::string answer;
    answer = "null";
    Page& page = ThePage();
    if (!page.host || !query) return answer.c_str();
    engine::Engine& engine = page.host->engine();
    const double css = DevicePixelsPerCss(page);
    engine::text::Words in(query);
    const std::string_view what = in.Next();
    engine::text::Writer out;
    if (what == "frame") {
        out << "{\"frames\":" << page.frames << ",\"drawn\":" << page.host->drawnFrames()
            << ",\"stepMs\":" << page.stepMsTotal << ",\"scene\":\"" << engine.activeSceneName()
            << "\"}";
    } else if (what == "ui") {
        engine::GameObject* object = engine.Find(in.Next());
        auto* element = object ? object->GetComponent<engine::UIElement>() : nullptr;
        if (!element) return answer.c_str();
        const engine::Rect r = element->ScreenRect(engine.screenSize());
        out << "{\"x\":" << r.min.x / css << ",\"y\":" << r.min.y / css
            << ",\"w\":" << r.size().x / css << ",\"h\":" << r.size().y / css
            << ",\"visible\":" << (element->visible() ? "true" : "false") << "}";
    } else if (what == "opponent") {
        // The computer at the levels that think off the frame: searching now, the parts of the
        // frames its search held (see LevelOpponent), and how long its last answer took.
        const ai::LevelOpponent* opponent = ai::LevelOpponent::Instance;
        if (!opponent) return answer.c_str();
        out << "{\"level\":" << ai::LevelOpponent::CurrentLevel()
            << ",\"thinking\":" << (opponent->Thinking() ? "true" : "false")
            << ",\"slices\":" << opponent->Slices()
            << ",\"slicesOver4ms\":" << opponent->SlicesOver4ms()
            << ",\"longestSliceUs\":" << opponent->LongestSliceMicros()
            << ",\"sliceP50Us\":" << opponent->SlicePercentileMicros(50)
            << ",\"sliceP95Us\":" << opponent->SlicePercentileMicros(95)
            << ",\"answers\":" << opponent->Answers()
            << ",\"lastAnswerUs\":" << opponent->LastAnswerMicros() << "}";
    } else if (what == "fen") {
        // Sets up the board scene's position, as the scenario command `fen` does.
        board::BoardManager* board = board::BoardManager::Instance;
        const std::string fen(in.Rest());
        if (!board) return answer.c_str();
        const auto error = board->LoadFen(fen);
        out << "{\"ok\":" << (error ? "false" : "true") << "}";
    } else if (what == "square") {
        float x = 0.0f, y = 0.0f, h = 0.0f;
        engine::text::ParseFloat(in.Next(), x);
        engine::text::ParseFloat(in.Next(), y);
        engine::text::ParseFloat(in.Next(), h);
        const engine::Camera* camera = engine.MainCamera();
        auto p
            = camera ? camera->WorldToScreenPoint({ x, h, y }, engine.screenSize()) : std::nullopt;
        if (!p) return answer.c_str();
        out << "{\"x\":" << p->x / css << ",\"y\":" << p->y / css << "}";
    } else if (what == "selected") {
        const board::BoardManager* board = board::BoardManager::Instance;
        if (!board) return answer.c_str();
        out << '"' << board::SelectedText(*board) << '"';
    } else if (what == "top") {
        int x = -1, y = -1;
        engine::text::ParseInt(in.Next(), x);
        engine::text::ParseInt(in.Next(), y);
        const board::BoardManager* board = board::BoardManager::Instance;
        const rules::Chessman* piece = board ? board->Chessmans->AtOrNone(x, y) : nullptr;
        const auto* look = piece && piece->gameObject()
            ? piece->gameObject()->GetComponent<engine::MeshRenderer>()
            : nullptr;
        if (!look || !look->mesh) return answer.c_str();
        const glm::mat4 model = look->DrawnModel();
        float top = 0.0f;
        for (const engine::Vertex& v : look->mesh->vertices)
            top = std::max(top, (model * glm::vec4(v.position, 1.0f)).y);
        out << "{\"h\":" << top << "}";
    } else if (what == "status") {
        // The status line's words hold no character that needs escaping in JSON.
        const board::BoardManager* board = board::BoardManager::Instance;
        if (!board) return answer.c_str();
        out << "{\"text\":\"" << board::StatusText(*board) << "\"}";
    } else if (what == "audio") {
        static const char* const STATES[] = { "none", "suspended", "running", "closed" };
        out << "{\"state\":\"" << STATES[std::clamp(AudioState(), 0, 3)]
            << "\",\"started\":" << audio::Audio::StartedCount() << "}";
    } else if (what == "data") {
        // Folder names of the game's own making: no character needs escaping in JSON.
        out << "{\"dir\":\"" << engine::paths::DataDir().string() << "\"}";
    } else if (what == "store") {
        const std::string key(in.Next());
        const auto& store = engine::KeyValueStore::Default();
        out << "{\"value\":";
        if (store.HasKey(key))
            out << store.GetInt(key);
        else
            out << "null";
        out << ",\"saved\":" << (store.dirty() ? "false" : "true") << "}";
    } else if (what == "ads") {
        const ads_sdk::Network& network = ads_sdk::Network::Get();
        const glm::vec2 screen = engine.screenSize();
        const float density = engine.screenDensity();
        auto rect = [&](const engine::Rect& r) {
            out << "{\"x\":" << r.min.x / css << ",\"y\":" << r.min.y / css
                << ",\"w\":" << r.size().x / css << ",\"h\":" << r.size().y / css << "}";
        };
        const auto banners = network.Banners();
        out << "{\"banner\":";
        if (banners.empty())
            out << "null";
        else
            rect(ads_sdk::BannerRect(
                banners[0].size, banners[0].position, screen, density, engine.safeInsets()));
        out << ",\"fullscreen\":";
        if (auto shown = network.FullScreen()) {
            const ads_sdk::FullScreenLayout layout
                = ads_sdk::LayoutFullScreen(screen, density, engine.safeInsets());
            out << "{\"format\":\"" << ads_sdk::FormatName(shown->format)
                << "\",\"closable\":" << (shown->closable() ? "true" : "false") << ",\"card\":";
            rect(layout.card);
            out << ",\"close\":";
            rect(layout.closeButton);
            out << "}";
        } else {
            out << "null";
        }
        out << "}";
    } else {
        return answer.c_str();
    }
    answer = out.str();
    return answer.c_str();
}

// The phone's back gesture on the board: the key the pause menu answers to.
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_back() {
    if (Page& page = ThePage(); page.host)
        page.host->engine().input().QueueKey(engine::keys::Escape);
}

// The page is being hidden (another app, a closed tab): no more frames may come, so what there is
// gets written now (the page then copies it to browser storage).
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_hidden() {
    if (!ThePage().host) return;
    engine::KeyValueStore::SaveDefaultIfOpen();
    analytics_sdk::DeviceSdk::Instance().Flush();
}

// The network is back: queued analytics events go now instead of at the next retry.
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_online() {
    if (ThePage().host) analytics_sdk::DeviceSdk::Instance().RetryNow();
}

// The browser took the WebGL context away; the page shows a card with a reload button.
extern "C" EMSCRIPTEN_KEEPALIVE void chess3d_context_lost() {
    if (Page& page = ThePage(); page.host) Stop(page, "web: stopped, the WebGL context is lost");
}

// Hands a text file to the player as a download: a link to the text, clicked at once.
EM_JS(void, OfferDownload, (const char* name, const char* text), {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([UTF8ToString(text)], {
        type:
            "application/x-chess-pgn"
    }));
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(
        function() { URL.revokeObjectURL(link.href); }, 10000);
});

int main(int argc, char** argv) {
    RouteLogToConsole();
    auto& settings = engine::Settings::Global();
    auto cmd = engine::ParseCommandLine(argc, argv, settings);
    if (cmd.error) SettingNotUsed(*cmd.error);
    // The messages name the setting and its value; the game goes on without it.
    app::Start({ .program = "chess3d", .tell = SettingNotUsed, .strict = false });

    host::WindowOptions options;
    options.size = CanvasPixels();
    options.title = "chess3d";
    // A frame is drawn only when it shows something new: an idle board costs a phone no GPU
    // work. On a dense screen the pixels are too small for jagged edges to show, so there is no
    // multisampling either.
    options.renderOnDemand = true;
    if (emscripten_get_device_pixel_ratio() >= 2.0) options.samples = 0;
    bool qualitySet = false;
    if (auto quality = settings.Get("quality")) {
        if (auto parsed = render::ParseQuality(*quality)) {
            options.renderer.quality = *parsed;
            qualitySet = true;
        } else {
            SettingNotUsed("the setting quality takes low or high, got '" + *quality + "'");
        }
    }
    auto opened = host::GlfwHost::Open(options);
    if (auto* e = std::get_if<host::WindowError>(&opened)) {
        if (!e->logged) engine::log::Error(Channel::Engine, "chess3d: " + e->message);
        EM_ASM({ chess3dPage.failed("chess3d cannot draw here", UTF8ToString($0)); },
            e->message.c_str());
        return 2;
    }
    // The page outlives main: the browser calls Frame until the game stops.
    Page& page = ThePage();
    page.host = std::move(std::get<std::unique_ptr<host::GlfwHost>>(opened));
    page.touches = std::make_unique<host::TouchGestures>(page.host->engine().input());
    page.window = glfwGetCurrentContext();
    page.qualityChosen = qualitySet;
    page.frameTimes = settings.IsOn("frame_times");
    // The game-over card offers the finished game as a download.
    ui::PgnOffer::download = [](const std::string& name, const std::string& text) {
        OfferDownload(name.c_str(), text.c_str());
    };
    ui::PlayerSettings::Apply();
    page.host->engine().SetBuildOrder(scenes::GameBuildOrder());
    // Analytics: diagnostics at the end of every frame; the queue is written when the page is
    // hidden (chess3d_hidden).
    app::RunAnalyticsWith(page.host->engine());
    page.host->engine().LoadScene(0);
    emscripten_request_animation_frame_loop(Frame, &page);
    return 0;
}
