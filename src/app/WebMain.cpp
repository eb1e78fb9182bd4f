// chess3d in the browser: the window host on the page's canvas (emscripten's GLFW over WebGL 2),
// stepped by the browser's main loop instead of a while loop, one GlfwHost::Step per animation
// frame. Log records go to the browser console; the key-value store lives in emscripten's
// in-memory file system, so it lasts as long as the page.
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"
#include "platform/host/GlfwHost.h"
#include "scenes/Scenes.h"

#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

using engine::log::Channel;

constexpr const char* CANVAS = "#canvas";
// How many frames one "frame time" console line sums up.
constexpr int TIMING_FRAMES = 120;

// Info records to console.log (stdout), errors to console.error (stderr), as "[channel] text".
void RouteLogToConsole() {
    engine::log::AddListener([](const engine::log::Record& r) {
        std::FILE* out = r.level == engine::log::Level::Error ? stderr : stdout;
        std::fprintf(out, "[%s] %s\n", engine::log::ChannelName(r.channel), r.text.c_str());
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
    GLFWwindow* window = nullptr;
    int frames = 0;
    double stepMsSum = 0.0;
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

// One animation frame: follow the canvas's size, then the same Step the desktop loop runs.
void Frame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    glm::ivec2 wanted = CanvasPixels();
    int width = 0, height = 0;
    glfwGetFramebufferSize(page.window, &width, &height);
    if (wanted.x != width || wanted.y != height) glfwSetWindowSize(page.window, wanted.x, wanted.y);
    // The canvas counts device pixels, so the density is the device pixel ratio.
    page.host->SetDensityScale(static_cast<float>(emscripten_get_device_pixel_ratio()));

    double start = emscripten_get_now();
    page.host->Step();
    page.stepMsSum += emscripten_get_now() - start;
    if (++page.frames == 1) {
        // performance.now() counts from the start of the page's navigation.
        const double now = emscripten_get_now();
        EM_ASM({ window.chess3dFirstFrameMs = $0; }, now);
        char line[64];
        std::snprintf(line, sizeof line, "web: first frame %.0f ms after the page began", now);
        engine::log::Info(Channel::Engine, line);
    }
    if (page.frames % TIMING_FRAMES == 0) {
        char line[96];
        std::snprintf(line, sizeof line, "web: mean step %.2f ms over %d frames at %dx%d",
            page.stepMsSum / TIMING_FRAMES, TIMING_FRAMES, wanted.x, wanted.y);
        engine::log::Info(Channel::Engine, line);
        page.stepMsSum = 0.0;
    }
    if (page.host->renderError() || page.host->engine().quitRequested()) {
        engine::log::Info(Channel::Engine, "web: stopped");
        analytics_sdk::DeviceSdk::Instance().Shutdown();
        emscripten_cancel_main_loop();
        engine::log::FlushSinks();
    }
}

} // namespace

// What the page's checks ask the running game, as JSON in CSS pixels of the canvas:
//   "frame"        {"frames":N,"scene":"Board"}
//   "ui NAME"      the screen rectangle of the UI element on the object NAME, and whether it shows
//   "square X Y"   where the centre of square (X, Y) is drawn
// null when the thing asked for is not there. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chess3d_probe(const char* query) {
    static std::string answer;
    answer = "null";
    Page& page = ThePage();
    if (!page.host || !query) return answer.c_str();
    engine::Engine& engine = page.host->engine();
    const double css = DevicePixelsPerCss(page);
    std::istringstream in(query);
    std::string what;
    in >> what;
    std::ostringstream out;
    if (what == "frame") {
        out << "{\"frames\":" << page.frames << ",\"scene\":\"" << engine.activeSceneName()
            << "\"}";
    } else if (what == "ui") {
        std::string name;
        in >> name;
        engine::GameObject* object = engine.Find(name);
        auto* element = object ? object->GetComponent<engine::UIElement>() : nullptr;
        if (!element) return answer.c_str();
        const engine::Rect r = element->ScreenRect(engine.screenSize());
        out << "{\"x\":" << r.min.x / css << ",\"y\":" << r.min.y / css
            << ",\"w\":" << r.size().x / css << ",\"h\":" << r.size().y / css
            << ",\"visible\":" << (element->visible() ? "true" : "false") << "}";
    } else if (what == "square") {
        float x = 0.0f, y = 0.0f;
        in >> x >> y;
        const engine::Camera* camera = engine.MainCamera();
        auto p = camera ? camera->WorldToScreenPoint({ x, 0.0f, y }, engine.screenSize())
                        : std::nullopt;
        if (!p) return answer.c_str();
        out << "{\"x\":" << p->x / css << ",\"y\":" << p->y / css << "}";
    } else {
        return answer.c_str();
    }
    answer = out.str();
    return answer.c_str();
}

int main(int argc, char** argv) {
    RouteLogToConsole();
    auto& settings = engine::Settings::Global();
    auto cmd = engine::ParseCommandLine(argc, argv, settings);
    if (cmd.error) {
        engine::log::Error(Channel::Engine, "chess3d: " + *cmd.error);
        return 2;
    }
    settings.LoadUserFile();
    engine::log::ConfigureFromEnvironment();
    if (auto err = engine::random::SeedFromSettings()) {
        engine::log::Error(Channel::Engine, "chess3d: " + *err);
        return 2;
    }
    if (auto err = ads_sdk::ConfigureFromSettings()) {
        engine::log::Error(Channel::Engine, "chess3d: " + *err);
        return 2;
    }

    host::WindowOptions options;
    options.size = CanvasPixels();
    options.title = "chess3d";
    auto opened = host::GlfwHost::Open(options);
    if (auto* e = std::get_if<host::WindowError>(&opened)) {
        if (!e->logged) engine::log::Error(Channel::Engine, "chess3d: " + e->message);
        return 2;
    }
    // The page outlives main: the browser calls Frame until the game stops.
    Page& page = ThePage();
    page.host = std::move(std::get<std::unique_ptr<host::GlfwHost>>(opened));
    page.window = glfwGetCurrentContext();
    page.host->engine().SetBuildOrder(scenes::GameBuildOrder());
    // Analytics: diagnostics at the end of every frame; the queue is written when the page is
    // hidden (a phone's browser may be closed from there without notice).
    analytics_sdk::DeviceSdk::Instance().PumpEveryFrame(page.host->engine());
    emscripten_set_visibilitychange_callback(
        nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
            if (e->hidden) analytics_sdk::DeviceSdk::Instance().Flush();
            return false;
        });
    page.host->engine().LoadScene(0);
    emscripten_set_main_loop_arg(Frame, &page, 0, false);
    return 0;
}
