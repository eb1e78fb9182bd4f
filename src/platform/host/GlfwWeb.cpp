// The part of GLFW 3 that GlfwHost and the page's main (WebMain.cpp) call, for the browser, on
// emscripten's html5.h: one window, the page's canvas (#canvas), with a WebGL 2 context. It
// behaves as emscripten's own GLFW did for these calls, at a fraction of its script (the page
// downloads no GLFW, no joysticks, no full screen, no pointer lock, no file drops):
// - the window's size and its framebuffer's are the canvas's drawing buffer in pixels, and the
//   cursor is in those pixels;
// - the mouse's moves, buttons, wheel and leaving or entering are the canvas's, and the keys are
//   the window's; a touch is none of these (the page hands fingers to the game itself);
// - the scroll callback gets the wheel event's own deltas (the page's sign: down is positive);
// - a held key repeats as GLFW_REPEAT; keys GlfwHost has no use for are not reported;
// - the focus callback is kept and never called (the page's focus was never reported);
// - the buffers are swapped by the browser after each animation frame, and polling and waiting
//   for events do nothing: the browser hands events over between frames.
#include <GLFW/glfw3.h>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <utility>

struct GLFWwindow {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    void* user = nullptr;
    bool shouldClose = false;
    double cursorX = 0.0, cursorY = 0.0;
    bool keysDown[GLFW_KEY_LAST + 1] = {};
    GLFWcursorposfun cursorPos = nullptr;
    GLFWcursorenterfun cursorEnter = nullptr;
    GLFWwindowfocusfun focus = nullptr;
    GLFWscrollfun scroll = nullptr;
    GLFWmousebuttonfun mouseButton = nullptr;
    GLFWkeyfun key = nullptr;
};

namespace {

constexpr const char* CANVAS = "#canvas";

struct Glfw {
    bool initialized = false;
    double startMs = 0.0;
    GLFWerrorfun error = nullptr;
    int samples = 0;
    int clientApi = GLFW_OPENGL_API;
    int majorVersion = 1;
    GLFWwindow* window = nullptr;
    GLFWwindow* current = nullptr;
};

Glfw& State() {
    static Glfw glfw;
    return glfw;
}

void Fail(int code, const std::string& description) {
    if (State().error) State().error(code, description.c_str());
}

// The mouse event's place on the canvas in the drawing buffer's pixels (its CSS pixels scaled).
void FollowMouse(GLFWwindow* window, const EmscriptenMouseEvent& event) {
    double cssWidth = 0.0, cssHeight = 0.0;
    int width = 0, height = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    emscripten_get_canvas_element_size(CANVAS, &width, &height);
    window->cursorX = cssWidth > 0.0 ? event.targetX * (width / cssWidth) : event.targetX;
    window->cursorY = cssHeight > 0.0 ? event.targetY * (height / cssHeight) : event.targetY;
}

// DOM buttons 0, 1, 2 (left, middle, right) are GLFW's 0, 2, 1.
int GlfwButton(unsigned short button) {
    return button == 0 ? GLFW_MOUSE_BUTTON_LEFT
        : button == 1  ? GLFW_MOUSE_BUTTON_MIDDLE
                       : GLFW_MOUSE_BUTTON_RIGHT;
}

// The GLFW key of a DOM key code, for the keys the game answers to; GLFW_KEY_UNKNOWN otherwise.
int GlfwKey(unsigned long code) {
    if (code >= 'A' && code <= 'Z') return GLFW_KEY_A + static_cast<int>(code - 'A');
    if (code >= '0' && code <= '9') return GLFW_KEY_0 + static_cast<int>(code - '0');
    if (code >= 0x60 && code <= 0x69) return GLFW_KEY_KP_0 + static_cast<int>(code - 0x60);
    switch (code) {
    case 0x0D:
        return GLFW_KEY_ENTER;
    case 0x20:
        return GLFW_KEY_SPACE;
    case 0x1B:
        return GLFW_KEY_ESCAPE;
    case 0x7B:
        return GLFW_KEY_F12;
    default:
        return GLFW_KEY_UNKNOWN;
    }
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* data) {
    auto* window = static_cast<GLFWwindow*>(data);
    FollowMouse(window, *event);
    if (window->cursorPos) window->cursorPos(window, window->cursorX, window->cursorY);
    return EM_FALSE;
}

EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* event, void* data) {
    auto* window = static_cast<GLFWwindow*>(data);
    FollowMouse(window, *event);
    const int action = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? GLFW_PRESS : GLFW_RELEASE;
    if (window->mouseButton) window->mouseButton(window, GlfwButton(event->button), action, 0);
    return EM_FALSE;
}

EM_BOOL OnMouseEnterOrLeave(int type, const EmscriptenMouseEvent*, void* data) {
    auto* window = static_cast<GLFWwindow*>(data);
    if (window->cursorEnter) window->cursorEnter(window, type == EMSCRIPTEN_EVENT_MOUSEENTER);
    return EM_FALSE;
}

// The wheel over the canvas scrolls the game, never the page.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* data) {
    auto* window = static_cast<GLFWwindow*>(data);
    if (window->scroll) window->scroll(window, event->deltaX, event->deltaY);
    return EM_TRUE;
}

// Backspace and Tab keep their browser meanings from the game's page (going back, moving the
// focus) as they did: those two are held back; the other keys go on to the page.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    auto* window = static_cast<GLFWwindow*>(data);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const int key = GlfwKey(event->keyCode);
    if (key != GLFW_KEY_UNKNOWN) {
        const bool repeat = down && window->keysDown[key];
        window->keysDown[key] = down;
        if (window->key)
            window->key(window, key, static_cast<int>(event->keyCode),
                repeat ? GLFW_REPEAT : (down ? GLFW_PRESS : GLFW_RELEASE), 0);
    }
    return down && (event->keyCode == 8 || event->keyCode == 9);
}

void Listen(GLFWwindow* window) {
    emscripten_set_mousemove_callback(CANVAS, window, EM_TRUE, window ? OnMouseMove : nullptr);
    emscripten_set_mousedown_callback(CANVAS, window, EM_TRUE, window ? OnMouseButton : nullptr);
    emscripten_set_mouseup_callback(CANVAS, window, EM_TRUE, window ? OnMouseButton : nullptr);
    emscripten_set_mouseenter_callback(
        CANVAS, window, EM_TRUE, window ? OnMouseEnterOrLeave : nullptr);
    emscripten_set_mouseleave_callback(
        CANVAS, window, EM_TRUE, window ? OnMouseEnterOrLeave : nullptr);
    emscripten_set_wheel_callback(CANVAS, window, EM_TRUE, window ? OnWheel : nullptr);
    emscripten_set_keydown_callback(
        EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_TRUE, window ? OnKey : nullptr);
    emscripten_set_keyup_callback(
        EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_TRUE, window ? OnKey : nullptr);
}

} // namespace

extern "C" {

GLFWerrorfun glfwSetErrorCallback(GLFWerrorfun callback) {
    GLFWerrorfun previous = State().error;
    State().error = callback;
    return previous;
}

int glfwInit() {
    Glfw& glfw = State();
    if (!glfw.initialized) glfw.startMs = emscripten_get_now();
    glfw.initialized = true;
    return GLFW_TRUE;
}

void glfwTerminate() {
    Glfw& glfw = State();
    if (glfw.window) glfwDestroyWindow(glfw.window);
    glfw.initialized = false;
}

void glfwDefaultWindowHints() {
    Glfw& glfw = State();
    glfw.samples = 0;
    glfw.clientApi = GLFW_OPENGL_API;
    glfw.majorVersion = 1;
}

void glfwWindowHint(int hint, int value) {
    Glfw& glfw = State();
    if (hint == GLFW_SAMPLES) glfw.samples = value;
    if (hint == GLFW_CLIENT_API) glfw.clientApi = value;
    if (hint == GLFW_CONTEXT_VERSION_MAJOR) glfw.majorVersion = value;
}

GLFWwindow* glfwCreateWindow(int width, int height, const char*, GLFWmonitor*, GLFWwindow*) {
    Glfw& glfw = State();
    if (!glfw.initialized) {
        Fail(GLFW_NOT_INITIALIZED, "GLFW is not initialized");
        return nullptr;
    }
    if (glfw.window) {
        Fail(GLFW_PLATFORM_ERROR, "the page has one window, and it is open");
        return nullptr;
    }
    if (glfw.clientApi != GLFW_OPENGL_ES_API || glfw.majorVersion != 3) {
        Fail(GLFW_VERSION_UNAVAILABLE, "the page draws with OpenGL ES 3.0 (WebGL 2) only");
        return nullptr;
    }
    emscripten_set_canvas_element_size(CANVAS, width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.antialias = glfw.samples > 1;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.alpha = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context
        = emscripten_webgl_create_context(CANVAS, &attributes);
    if (context <= 0) {
        Fail(GLFW_API_UNAVAILABLE, "the browser gives this page no WebGL 2");
        return nullptr;
    }
    auto* window = new GLFWwindow();
    window->context = context;
    glfw.window = window;
    Listen(window);
    return window;
}

void glfwDestroyWindow(GLFWwindow* window) {
    Glfw& glfw = State();
    if (!window || window != glfw.window) return;
    Listen(nullptr);
    if (glfw.current == window) {
        emscripten_webgl_make_context_current(0);
        glfw.current = nullptr;
    }
    emscripten_webgl_destroy_context(window->context);
    glfw.window = nullptr;
    delete window;
}

void glfwMakeContextCurrent(GLFWwindow* window) {
    Glfw& glfw = State();
    emscripten_webgl_make_context_current(window ? window->context : 0);
    glfw.current = window;
}

GLFWwindow* glfwGetCurrentContext() {
    return State().current;
}

void glfwSetWindowUserPointer(GLFWwindow* window, void* pointer) {
    window->user = pointer;
}

void* glfwGetWindowUserPointer(GLFWwindow* window) {
    return window->user;
}

GLFWcursorposfun glfwSetCursorPosCallback(GLFWwindow* window, GLFWcursorposfun callback) {
    return std::exchange(window->cursorPos, callback);
}

GLFWcursorenterfun glfwSetCursorEnterCallback(GLFWwindow* window, GLFWcursorenterfun callback) {
    return std::exchange(window->cursorEnter, callback);
}

GLFWwindowfocusfun glfwSetWindowFocusCallback(GLFWwindow* window, GLFWwindowfocusfun callback) {
    return std::exchange(window->focus, callback);
}

GLFWscrollfun glfwSetScrollCallback(GLFWwindow* window, GLFWscrollfun callback) {
    return std::exchange(window->scroll, callback);
}

GLFWmousebuttonfun glfwSetMouseButtonCallback(GLFWwindow* window, GLFWmousebuttonfun callback) {
    return std::exchange(window->mouseButton, callback);
}

GLFWkeyfun glfwSetKeyCallback(GLFWwindow* window, GLFWkeyfun callback) {
    return std::exchange(window->key, callback);
}

void glfwGetCursorPos(GLFWwindow* window, double* x, double* y) {
    if (x) *x = window->cursorX;
    if (y) *y = window->cursorY;
}

void glfwGetFramebufferSize(GLFWwindow*, int* width, int* height) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(CANVAS, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void glfwGetWindowSize(GLFWwindow* window, int* width, int* height) {
    glfwGetFramebufferSize(window, width, height);
}

void glfwSetWindowSize(GLFWwindow*, int width, int height) {
    emscripten_set_canvas_element_size(CANVAS, width, height);
}

int glfwWindowShouldClose(GLFWwindow* window) {
    return window->shouldClose;
}

void glfwPollEvents() {
}

void glfwWaitEventsTimeout(double) {
}

void glfwSwapBuffers(GLFWwindow*) {
}

double glfwGetTime() {
    return (emscripten_get_now() - State().startMs) / 1000.0;
}

GLFWmonitor* glfwGetPrimaryMonitor() {
    return nullptr;
}

const GLFWvidmode* glfwGetVideoMode(GLFWmonitor*) {
    return nullptr;
}

} // extern "C"
