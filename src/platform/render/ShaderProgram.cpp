/*
 * Builds GL programs from source text and manages their lifetime. Create() compiles both stages
 * through Compile(), links them, and returns either a program or a readable message, deleting the
 * shaders and program it made when a stage or the link fails. A ShaderProgram then owns its id
 * alone: moving hands it over and leaves 0 behind, which the destructor skips.
 */
#include "platform/render/ShaderProgram.h"

#include <cstdio>
#include <vector>

namespace render {

// The hex code is appended even for known names, so an unlisted error can still be identified:
// 0x0502 reads "GL_INVALID_OPERATION (0x502)".
std::string GlErrorName(GLenum error) {
    const char* name = "unknown error";
    switch (error) {
    case GL_INVALID_ENUM:
        name = "GL_INVALID_ENUM";
        break;
    case GL_INVALID_VALUE:
        name = "GL_INVALID_VALUE";
        break;
    case GL_INVALID_OPERATION:
        name = "GL_INVALID_OPERATION";
        break;
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        name = "GL_INVALID_FRAMEBUFFER_OPERATION";
        break;
    case GL_OUT_OF_MEMORY:
        name = "GL_OUT_OF_MEMORY";
        break;
    default:
        break;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", error);
    return std::string(name) + " (" + code + ")";
}

namespace {

// GL counts the terminating zero in the log length, so the buffer ends in one that must go. A log
// with nothing else in it becomes "no log".
std::string Trimmed(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0' || log.back() == ' '))
        log.pop_back();
    return log.empty() ? "no log" : log;
}

// On success the caller owns the shader and must delete it. The length is passed explicitly, so
// `source` need not be zero-terminated.
[[nodiscard]] std::variant<GLuint, std::string> Compile(GLenum stage, std::string_view source) {
    GLuint shader = glCreateShader(stage);
    if (!shader) return std::string("glCreateShader failed: ") + GlErrorName(glGetError());
    const char* text = source.data();
    auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint size = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
    // Some drivers may report length 0; one byte keeps the buffer non-empty, and Trimmed() removes
    // it.
    std::string log(static_cast<size_t>(size > 0 ? size : 1), '\0');
    glGetShaderInfoLog(shader, size, nullptr, log.data());
    glDeleteShader(shader);
    return Trimmed(log);
}

} // namespace

std::variant<ShaderProgram, std::string> ShaderProgram::Create(
    std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    auto vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    if (auto* e = std::get_if<std::string>(&vertex))
        return std::string(name) + ": vertex stage: " + *e;
    auto fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (auto* e = std::get_if<std::string>(&fragment)) {
        // The vertex stage has already compiled here and would leak on this early return.
        glDeleteShader(std::get<GLuint>(vertex));
        return std::string(name) + ": fragment stage: " + *e;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, std::get<GLuint>(vertex));
    glAttachShader(program, std::get<GLuint>(fragment));
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program. Doing it
    // before the link check covers both outcomes.
    glDeleteShader(std::get<GLuint>(vertex));
    glDeleteShader(std::get<GLuint>(fragment));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
        std::string log(static_cast<size_t>(size > 0 ? size : 1), '\0');
        glGetProgramInfoLog(program, size, nullptr, log.data());
        glDeleteProgram(program);
        return std::string(name) + ": link: " + Trimmed(log);
    }
    return ShaderProgram(program);
}

// The old program is deleted before the new id is taken. Without the self-check, that would delete
// the very program being kept.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

// Needs the GL context that made the program to be current, unless the id is 0.
ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

} // namespace render
