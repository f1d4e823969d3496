// The one place the render module includes OpenGL ES 3, with the small helpers every GL file
// shares. Nothing outside engine/render includes this.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace sling::gl {

/// A linked program with its source's name for error lines; 0 when it failed (error filled).
GLuint BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                    std::string& error);

/// The first GL error since the last call, as text ("" when none).
std::string TakeError();

}  // namespace sling::gl
