#pragma once
// The one place that includes the OpenGL ES 3.0 API. Desktop (through GLFW's ES context) and
// the browser (WebGL 2) share it, so only ES 3.0 calls and GLSL ES 3.00 shaders are used.
#include <GLES3/gl3.h>

#include <string>

namespace render {

// "GL_INVALID_ENUM (0x500)" and the like, for error messages.
std::string GlErrorName(GLenum error);

} // namespace render
