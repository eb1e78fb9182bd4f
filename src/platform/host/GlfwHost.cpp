#include "platform/host/GlfwHost.h"

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/host/FramePacer.h"
#include "platform/render/AdLayer.h"
#include "platform/render/Gl.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace host {

namespace {

using engine::log::Channel;

constexpr double FIRST_FRAME_DELTA = 1.0 / 60.0;
// A stall (a dragged window, a debugger) must not become one giant game step.
constexpr double MAX_FRAME_DELTA = 0.1;
// How long an idle loop (nothing drawn) waits for input before the next frame.
constexpr double IDLE_WAIT = 1.0 / 60.0;

std::string& LastGlfwError() {
    static std::string text;
    return text;
}

void OnGlfwError(int code, const char* description) {
    LastGlfwError() = std::string(description ? description : "unknown") + " (GLFW error "
        + std::to_string(code) + ")";
}

bool HasDisplayVariable() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#else
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
#endif
}

GlfwHost* HostOf(GLFWwindow* window) {
    return static_cast<GlfwHost*>(glfwGetWindowUserPointer(window));
}

GLFWwindow* CreateWindow(const WindowOptions& o, int samples, bool egl) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    if (egl) glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#ifndef __EMSCRIPTEN__ // the browser's GLFW has no such hints: the page sizes the canvas
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
#endif
    return glfwCreateWindow(o.size.x, o.size.y, o.title.c_str(), nullptr, nullptr);
}

} // namespace

int EngineKeyCode(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return 'A' + (key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return '0' + (key - GLFW_KEY_0);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return '0' + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        return engine::keys::Enter;
    case GLFW_KEY_SPACE:
        return engine::keys::Space;
    case GLFW_KEY_ESCAPE:
        return engine::keys::Escape;
    default:
        return 0;
    }
}

// --- Opening and closing ---

std::variant<std::unique_ptr<GlfwHost>, WindowError> GlfwHost::Open(const WindowOptions& options) {
    glfwSetErrorCallback(OnGlfwError);
    if (!HasDisplayVariable())
        return WindowError { "no display available (is DISPLAY set?)", true };
    if (!glfwInit()) return WindowError { "no display available (" + LastGlfwError() + ")", true };

    std::unique_ptr<GlfwHost> host(new GlfwHost());
    host->options_ = options;
    // Multisampling and the native context API are preferred; each falls back in turn.
    for (int samples : { std::max(options.samples, 0), 0 }) {
        for (bool egl : { false, true }) {
            if (!host->window_) host->window_ = CreateWindow(options, samples, egl);
        }
    }
    if (!host->window_) {
        std::string message = "cannot open an OpenGL ES 3.0 window: " + LastGlfwError();
        glfwTerminate();
        return WindowError { message, false };
    }
    glfwMakeContextCurrent(host->window_);
#ifndef __EMSCRIPTEN__
    // In the browser the main loop's timing (animation frames) sets the pace.
    glfwSwapInterval(options.vsync ? 1 : 0);
#endif
    glfwSetWindowUserPointer(host->window_, host.get());
    glGetIntegerv(GL_SAMPLES, &host->samples_);

    auto renderer = render::Renderer::Create(options.renderer);
    if (auto* e = std::get_if<std::string>(&renderer)) {
        engine::log::Error(Channel::Engine, *e);
        return WindowError { *e, false, true }; // the destructor closes the window
    }
    host->renderer_ = std::move(std::get<std::unique_ptr<render::Renderer>>(renderer));
    host->renderer_->SetOverlay(render::DrawAds);
    ads_sdk::Network::Get().Attach(host->engine_);
    engine::KeyValueStore::SaveDefaultThrough(host->engine_);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    engine::log::Info(Channel::Engine,
        std::string("window: ") + (version ? version : "?") + " on " + (device ? device : "?")
            + ", " + std::to_string(host->samples_) + "x multisampling");
    host->InstallCallbacks();
    host->UpdateSizes();
    return host;
}

GlfwHost::~GlfwHost() {
    if (window_) {
        glfwMakeContextCurrent(window_);
        renderer_.reset(); // its GL objects go while the context still exists
        glfwDestroyWindow(window_);
    }
    glfwTerminate();
}

void GlfwHost::InstallCallbacks() {
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        GlfwHost* host = HostOf(w);
        if (!host->options_.realInput) return;
        const glm::vec2 p = host->ToFramebuffer(x, y);
        engine::Input& input = host->engine_.input();
        input.QueuePointerMove(p);
        input.QueuePointerIsTouch(false);
        // Dragging with the right button turns the view; it never presses.
        if (host->orbitFrom_) {
            input.QueueViewDrag(p - *host->orbitFrom_);
            host->orbitFrom_ = p;
        }
    });
    // A pointer that leaves the window is over no button; a window that loses the focus
    // (another window took it, mid-press) hears no release, so it lets go of the press.
    glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) {
        GlfwHost* host = HostOf(w);
        if (host->options_.realInput && !entered) host->engine_.input().QueuePointerLeft();
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        GlfwHost* host = HostOf(w);
        if (!host->options_.realInput || focused) return;
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(w, &x, &y);
        host->engine_.input().QueueRelease(host->ToFramebuffer(x, y));
        host->orbitFrom_.reset();
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double dy) {
        GlfwHost* host = HostOf(w);
        if (host->options_.realInput) host->engine_.input().QueueWheel(static_cast<float>(dy));
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        GlfwHost* host = HostOf(w);
        if (!host->options_.realInput) return;
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(w, &x, &y);
        glm::vec2 p = host->ToFramebuffer(x, y);
        if (button == GLFW_MOUSE_BUTTON_RIGHT) {
            host->orbitFrom_ = action == GLFW_PRESS ? std::optional<glm::vec2>(p) : std::nullopt;
            return;
        }
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        host->engine_.input().QueuePointerIsTouch(false);
        if (action == GLFW_PRESS) host->engine_.input().QueuePress(p);
        if (action == GLFW_RELEASE) host->engine_.input().QueueRelease(p);
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
        GlfwHost* host = HostOf(w);
        if (action != GLFW_PRESS) return;
        if (key == GLFW_KEY_F12 && host->options_.captureDir) {
            ++host->capturesRequested_;
            return;
        }
        int code = EngineKeyCode(key);
        if (code && host->options_.realInput) host->engine_.input().QueueKey(code);
    });
}

// --- The frame ---

void GlfwHost::UpdateSizes() {
    glfwGetFramebufferSize(window_, &framebuffer_.x, &framebuffer_.y);
    glfwGetWindowSize(window_, &windowSize_.x, &windowSize_.y);
    // A minimised window has no pixels; the engine keeps the last real size.
    if (framebuffer_.x > 0 && framebuffer_.y > 0) engine_.SetScreenSize(glm::vec2(framebuffer_));
    const float pixelsPerPoint = windowSize_.x > 0 && framebuffer_.x > 0
        ? static_cast<float>(framebuffer_.x) / static_cast<float>(windowSize_.x)
        : 1.0f;
    engine_.SetScreenDensity(pixelsPerPoint * densityScale_);
}

glm::vec2 GlfwHost::ToFramebuffer(double x, double y) const {
    glm::dvec2 scale(1.0);
    if (windowSize_.x > 0 && windowSize_.y > 0)
        scale = glm::dvec2(framebuffer_) / glm::dvec2(windowSize_);
    return glm::vec2(x * scale.x, y * scale.y);
}

void GlfwHost::PollInput() {
    glfwPollEvents();
    UpdateSizes();
}

void GlfwHost::RunEngineFrame() {
    double now = glfwGetTime();
    double delta
        = firstFrame_ ? FIRST_FRAME_DELTA : std::clamp(now - lastTime_, 0.0, MAX_FRAME_DELTA);
    if (options_.fixedDelta) delta = *options_.fixedDelta;
    lastTime_ = now;
    firstFrame_ = false;
    engine_.Frame(delta);
}

void GlfwHost::RenderFrame() {
    drewLastFrame_ = false;
    if (renderError_ || framebuffer_.x <= 0 || framebuffer_.y <= 0) return;
    if (!engine_.sceneReady()) return;
    // A capture needs a frame drawn into the back buffer to read.
    const bool capture = capturesWritten_ < capturesRequested_;
    if (auto error
        = renderer_->Render(engine_, framebuffer_, options_.renderOnDemand && !capture)) {
        renderError_ = error;
        engine::log::Error(Channel::Engine, *error);
        return;
    }
    if (renderer_->stats().skipped) return;
    drewLastFrame_ = true;
    ++drawnFrames_;
    while (capturesWritten_ < capturesRequested_) {
        ++capturesWritten_;
        auto file = *options_.captureDir / ("capture-" + std::to_string(capturesWritten_) + ".png");
        if (auto e = WriteCapture(file)) engine::log::Error(Channel::Engine, *e);
    }
}

void GlfwHost::Present() {
    // An undrawn back buffer is never shown: the screen keeps the last frame.
    if (!drewLastFrame_) return;
    const double before = glfwGetTime();
    glfwSwapBuffers(window_);
    lastSwapSeconds_ = glfwGetTime() - before;
}

void GlfwHost::Step() {
    PollInput();
    RunEngineFrame();
    RenderFrame();
    Present();
}

bool GlfwHost::closeRequested() const {
    return glfwWindowShouldClose(window_);
}

int GlfwHost::Run() {
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    FramePacer pacer(options_.vsync, mode ? static_cast<double>(mode->refreshRate) : 0.0);
    while (!closeRequested() && !engine_.quitRequested() && !renderError_) {
        const double start = glfwGetTime();
        Step();
        // Nothing drawn, so no swap waited for the display: wait for input or a frame's time.
        // A scene loaded in this frame is drawn by the next, without waiting.
        if (!drewLastFrame_) {
            if (engine_.sceneReady()) glfwWaitEventsTimeout(IDLE_WAIT);
            continue;
        }
        // A moving picture (the menu's turntable, a piece's slide) runs at the display's rate
        // where the swap waits for it, and at 60 frames a second where it does not. Input that
        // comes in the meantime is taken in, but draws no frame before its time.
        pacer.Drawn(start, lastSwapSeconds_);
        for (double now = glfwGetTime(); now < pacer.nextStart(); now = glfwGetTime())
            glfwWaitEventsTimeout(pacer.nextStart() - now);
    }
    return renderError_ ? 2 : 0;
}

// --- Screenshots ---

std::optional<std::string> GlfwHost::WriteCapture(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return "screenshot: " + file.string() + " is a folder, not a file name";
    if (auto e = render::WritePng(file, renderer_->ReadPixels(framebuffer_)))
        return "screenshot: " + *e;
    engine::log::Info(Channel::Engine, "screenshot: wrote " + file.string());
    return std::nullopt;
}

std::optional<std::string> GlfwHost::Screenshot(const std::filesystem::path& file) {
    if (renderError_) return *renderError_;
    UpdateSizes();
    if (framebuffer_.x <= 0 || framebuffer_.y <= 0)
        return "screenshot: the window has no pixels (minimised?)";
    if (auto error = renderer_->Render(engine_, framebuffer_)) {
        renderError_ = error;
        engine::log::Error(Channel::Engine, *error);
        return error;
    }
    return WriteCapture(file);
}

} // namespace host
