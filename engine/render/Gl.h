// The GL boundary: the one place the engine calls OpenGL ES 3. Every GL call of the renderer and
// the window goes through these wrappers, one per GL entry point, so that a frame can be recorded
// into a GlCommandLog instead of being made (gl::Record). Only the submit layer (GlSubmit, the
// render targets) and the window's context set-up include this.
//
// While recording nothing reaches GL: names made meanwhile (buffers, textures) are stand-ins and
// queries answer neutral values (no error, a complete framebuffer). Record only to measure or to
// inspect; a renderer that made objects while recording is not fit to draw for real afterwards.
#pragma once

#include <GLES3/gl3.h>

#include <string>

#include "engine/render/GlCommands.h"

namespace sling::gl {

/// Sends the calls that follow into `log` instead of GL; null makes them again.
void Record(GlCommandLog* log);
GlCommandLog* recording();

// --- the context (SDL makes it; these keep its GL side here) -------------------------------------
/// Asks for an OpenGL ES 3.0 context of 8-bit colour and no depth buffer of its own; before the
/// window is created.
void RequestContextAttributes();
/// Makes the context of SDL window `sdlWindow` current, with `swapInterval` (1 = vsync); null with
/// `error` when there is none to be had. DeleteContext frees it.
void* CreateContext(void* sdlWindow, int swapInterval, std::string& error);
void DeleteContext(void* context);
/// GL_RENDERER and GL_VERSION of the current context ("" when unknown).
std::string RendererName();
std::string VersionText();

// --- programs -------------------------------------------------------------------------------------
/// A linked program with its source's name for error lines; 0 when it failed (error filled).
GLuint BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                    std::string& error);
GLint GetUniformLocation(GLuint program, const char* name);
/// The first GL error since the last call, as text ("" when none).
std::string TakeError();

// --- one wrapper per entry point ------------------------------------------------------------------
void ActiveTexture(GLenum unit);
void BindBuffer(GLenum target, GLuint buffer);
void BindFramebuffer(GLenum target, GLuint framebuffer);
void BindRenderbuffer(GLenum target, GLuint renderbuffer);
void BindTexture(GLenum target, GLuint texture);
void BindVertexArray(GLuint vao);
void BlendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
void BlitFramebuffer(GLint x0, GLint y0, GLint x1, GLint y1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                     GLbitfield mask, GLenum filter);
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
GLenum CheckFramebufferStatus(GLenum target);
void Clear(GLbitfield mask);
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void CullFace(GLenum face);
void DeleteBuffers(GLsizei n, const GLuint* buffers);
void DeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
void DeleteProgram(GLuint program);
void DeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);
void DeleteTextures(GLsizei n, const GLuint* textures);
void DeleteVertexArrays(GLsizei n, const GLuint* vaos);
void DepthFunc(GLenum func);
void DepthMask(GLboolean on);
void Disable(GLenum cap);
void DisableVertexAttribArray(GLuint index);
void DrawArrays(GLenum mode, GLint first, GLsizei count);
void DrawBuffers(GLsizei n, const GLenum* buffers);
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset);
void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances);
void Enable(GLenum cap);
void EnableVertexAttribArray(GLuint index);
void Finish();
void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer);
void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level);
void FrontFace(GLenum mode);
void GenBuffers(GLsizei n, GLuint* buffers);
void GenFramebuffers(GLsizei n, GLuint* framebuffers);
void GenRenderbuffers(GLsizei n, GLuint* renderbuffers);
void GenTextures(GLsizei n, GLuint* textures);
void GenVertexArrays(GLsizei n, GLuint* vaos);
void GenerateMipmap(GLenum target);
void GetIntegerv(GLenum name, GLint* value);
void PixelStorei(GLenum name, GLint value);
void PolygonOffset(GLfloat factor, GLfloat units);
void ReadBuffer(GLenum source);
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height);
void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                    GLsizei height);
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void TexParameteri(GLenum target, GLenum name, GLint value);
void Uniform1f(GLint location, GLfloat x);
void Uniform1i(GLint location, GLint x);
void Uniform2f(GLint location, GLfloat x, GLfloat y);
void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
void Uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void UseProgram(GLuint program);
void VertexAttribDivisor(GLuint index, GLuint divisor);
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                         const void* offset);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);

}  // namespace sling::gl
