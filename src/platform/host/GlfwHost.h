#pragma once
// The desktop host: a GLFW window with an OpenGL ES 3.0 context, the frame loop, and the real
// pointer and keys fed to the engine's input. It is a FrameTarget, so the scenario runner can
// drive the real window: Step() polls events, runs one engine frame and renders and presents it.
//
// The engine's screen is the framebuffer in pixels; pointer positions arrive in window
// coordinates and are scaled to framebuffer pixels, so high-DPI screens and the camera ray agree.
//
// Implemented (desktop GLFW 3.3, and emscripten's GLFW on the browser's canvas):
//  [x] An OpenGL ES 3.0 context (WebGL 2), multisampled where the platform offers it, vsync.
//  [x] Run() draws a moving picture at most at the display's rate, and at most 60 frames a
//      second where the swaps are not seen to wait for the display (FramePacer).
//  [x] Mouse: pointer moves, left press and release, right-button drag (turns the view), wheel
//      (zooms it). In the browser the page's touches reach the game through TouchGestures.
//  [x] Keys: letters, digits, Enter, Space and Escape; F12 writes a capture when a capture
//      folder is set.
//  [x] Resizes and high-DPI framebuffers; a minimised window keeps the last size.
//  [x] Screenshots and captures read back from the framebuffer and written as PNG.
// Known limits:
//  [ ] No gamepad, no clipboard, no text input, no cursor shapes, no other mouse buttons.
//  [ ] Input is sampled once per frame: two presses in one frame become one, and a press lands
//      where the pointer is at the end of its frame.
//  [ ] The renderer asks glGetError once at the end of every frame; an error ends the run
//      (renderError) rather than being traced to its call.
#include "platform/host/Headless.h"
#include "platform/render/Renderer.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct GLFWwindow;

namespace host {

struct WindowOptions {
    glm::ivec2 size { 1280, 720 }; // window size in screen coordinates
    std::string title = "chess3d";
    bool vsync = true;
    int samples = 4; // multisampling; falls back to none where the platform has no such visual
    // A fixed frame time (scripts, screenshots, benchmarks) instead of the measured one.
    std::optional<double> fixedDelta;
    // Whether the real mouse and keyboard reach the engine; scripts turn it off so only the
    // script's input counts.
    bool realInput = true;
    // Draw a frame only when it would show something new (Renderer::Render's onlyIfChanged); the
    // engine still steps every frame. Idle, Run waits for input or a frame's time instead of
    // spinning, and nothing is presented.
    bool renderOnDemand = false;
    // F12 writes captureDir/capture-N.png (N = 1, 2, ...) of the next presented frame.
    std::optional<std::filesystem::path> captureDir;
    render::RendererOptions renderer;
};

// Why the window could not be opened; `noDisplay` tells "nothing to open it on" apart from a
// broken graphics stack.
struct WindowError {
    std::string message;
    bool noDisplay = false;
    bool logged = false; // already written as an error on the engine log channel
};

class GlfwHost : public FrameTarget {
public:
    [[nodiscard]] static std::variant<std::unique_ptr<GlfwHost>, WindowError> Open(
        const WindowOptions& options);
    ~GlfwHost() override;
    GlfwHost(const GlfwHost&) = delete;
    GlfwHost& operator=(const GlfwHost&) = delete;

    engine::Engine& engine() override { return engine_; }
    void Step() override;

    // Runs frames until the window is closed, the game quits or rendering fails. Returns the
    // program's exit code (0, or 2 after a render error).
    int Run();

    // The parts of one Step, for callers that time them separately (the frame benchmark).
    void PollInput();
    void RunEngineFrame();
    void RenderFrame();
    void Present();

    // Renders the current state again and writes it as a PNG (the written file appears whole:
    // it is renamed into place). Runs no engine frame.
    [[nodiscard]] std::optional<std::string> Screenshot(const std::filesystem::path& file);

    bool closeRequested() const;
    // The first render error; the host stops stepping the engine after it.
    const std::optional<std::string>& renderError() const { return renderError_; }
    glm::ivec2 framebufferSize() const { return framebuffer_; }
    // Frames rendered and presented so far (with renderOnDemand, fewer than the steps).
    uint64_t drawnFrames() const { return drawnFrames_; }
    int samples() const { return samples_; }
    render::Renderer& renderer() { return *renderer_; }
    // Screen pixels per window point are the density; a page whose canvas already counts device
    // pixels gives the device pixel ratio here.
    void SetDensityScale(float scale) { densityScale_ = scale > 0.0f ? scale : 1.0f; }

private:
    GlfwHost() = default;
    void UpdateSizes();
    glm::vec2 ToFramebuffer(double x, double y) const;
    [[nodiscard]] std::optional<std::string> WriteCapture(const std::filesystem::path& file);
    void InstallCallbacks();

    GLFWwindow* window_ = nullptr;
    engine::Engine engine_;
    std::unique_ptr<render::Renderer> renderer_;
    WindowOptions options_;
    glm::ivec2 framebuffer_ { 1, 1 };
    glm::ivec2 windowSize_ { 1, 1 };
    int samples_ = 0;
    float densityScale_ = 1.0f;
    double lastTime_ = 0.0;
    bool firstFrame_ = true;
    bool drewLastFrame_ = false;
    double lastSwapSeconds_ = 0.0; // how long the last swap took (for the FramePacer)
    uint64_t drawnFrames_ = 0;
    int capturesRequested_ = 0;
    int capturesWritten_ = 0;
    std::optional<std::string> renderError_;
    std::optional<glm::vec2> orbitFrom_; // the right button is down: the last drag point
};

// Maps a GLFW key to the engine's key code: letters 'A'..'Z', digits '0'..'9', Enter 13,
// Space 32, Escape 27; 0 for keys the game does not use.
int EngineKeyCode(int glfwKey);

} // namespace host
