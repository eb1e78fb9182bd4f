#pragma once
// A linked GLSL ES 3.00 program. Creation returns the compiler's or linker's log as an error
// instead of leaving a half-made program behind, so the host can report it and stop cleanly.
#include "platform/render/Gl.h"

#include <string>
#include <string_view>
#include <variant>

namespace render {

class ShaderProgram {
public:
    // `name` appears in error messages ("scene shader: fragment: 0:12: ...").
    [[nodiscard]] static std::variant<ShaderProgram, std::string> Create(
        std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);

    ShaderProgram() = default;
    ShaderProgram(ShaderProgram&& other) noexcept
        : id_(other.id_) {
        other.id_ = 0;
    }
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    GLuint id() const { return id_; }
    // -1 when the uniform does not exist or was optimised away (setting -1 is a no-op in GL).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void Use() const { glUseProgram(id_); }

private:
    explicit ShaderProgram(GLuint id)
        : id_(id) { }
    GLuint id_ = 0;
};

} // namespace render
