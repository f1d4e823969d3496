// The command log of the GL boundary: while a log is attached (gl::Record), the calls the
// renderer would make are written here instead of being made. The benchmark uses it to tell the
// renderer's own CPU cost from the driver's (a software rasteriser does its vertex work inside the
// draw calls), tests to see what a frame asks of GL. GL-free: anything may include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sling {

// Every GL entry point the engine uses, once.
#define SLING_GL_OPS(X)               \
    X(ActiveTexture)                  \
    X(BindBuffer)                     \
    X(BindFramebuffer)                \
    X(BindRenderbuffer)               \
    X(BindTexture)                    \
    X(BindVertexArray)                \
    X(BlendFuncSeparate)              \
    X(BlitFramebuffer)                \
    X(BufferData)                     \
    X(BufferSubData)                  \
    X(CheckFramebufferStatus)         \
    X(Clear)                          \
    X(ClearColor)                     \
    X(ColorMask)                      \
    X(CullFace)                       \
    X(DeleteBuffers)                  \
    X(DeleteFramebuffers)             \
    X(DeleteProgram)                  \
    X(DeleteRenderbuffers)            \
    X(DeleteTextures)                 \
    X(DeleteVertexArrays)             \
    X(DepthFunc)                      \
    X(DepthMask)                      \
    X(Disable)                        \
    X(DisableVertexAttribArray)       \
    X(DrawArrays)                     \
    X(DrawBuffers)                    \
    X(DrawElements)                   \
    X(DrawElementsInstanced)          \
    X(Enable)                         \
    X(EnableVertexAttribArray)        \
    X(Finish)                         \
    X(FramebufferRenderbuffer)        \
    X(FramebufferTexture2D)           \
    X(FrontFace)                      \
    X(GenBuffers)                     \
    X(GenFramebuffers)                \
    X(GenRenderbuffers)               \
    X(GenTextures)                    \
    X(GenVertexArrays)                \
    X(GenerateMipmap)                 \
    X(GetIntegerv)                    \
    X(PixelStorei)                    \
    X(PolygonOffset)                  \
    X(ReadBuffer)                     \
    X(ReadPixels)                     \
    X(RenderbufferStorage)            \
    X(RenderbufferStorageMultisample) \
    X(Scissor)                        \
    X(TexImage2D)                     \
    X(TexParameteri)                  \
    X(Uniform1f)                      \
    X(Uniform1i)                      \
    X(Uniform2f)                      \
    X(Uniform3f)                      \
    X(Uniform4f)                      \
    X(UniformMatrix4fv)               \
    X(UseProgram)                     \
    X(VertexAttribDivisor)            \
    X(VertexAttribPointer)            \
    X(Viewport)

enum class GlOp : uint8_t {
#define SLING_GL_ENUM(name) name,
    SLING_GL_OPS(SLING_GL_ENUM)
#undef SLING_GL_ENUM
        Count
};

/// The GL entry point's own name: "gl" and the op's name.
const char* GlOpName(GlOp op);

/// One call as recorded: the entry point and up to three of its integer arguments (for a draw:
/// the first vertex or index byte offset, the count, the instances; see Gl.cpp for each).
struct GlCommand {
    GlOp op;
    int64_t a = 0, b = 0, c = 0;
};

struct GlCommandLog {
    std::vector<GlCommand> commands;  ///< keeps its capacity across Clear
    void Clear() { commands.clear(); }
    size_t Count(GlOp op) const;
    /// Draw calls of any kind.
    size_t DrawCalls() const;
};

}  // namespace sling
