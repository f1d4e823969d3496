/*
 * Sends the renderer's GL calls either to OpenGL ES or into a command log. One shared pointer,
 * gLog, decides: Record sets it, and a wrapper makes its GL call when Logged finds no log
 * installed. Calls that owe the caller an answer give a substitute while recording, such as
 * made-up object names or a complete framebuffer status. Shader building, uniform lookup and the
 * text queries test gLog themselves and leave no entry. The SDL context functions ignore gLog. For
 * real drawing the order is context attributes, window, context, then programs and objects.
 */
#include "engine/render/Gl.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace sling {

// The op's value is the index into the table, so SLING_GL_OPS must list the names in the order of
// the enumerators. An entry DrawArrays becomes "glDrawArrays".
const char* GlOpName(GlOp op) {
    static const char* const names[] = {
#define SLING_GL_NAME(name) "gl" #name,
        SLING_GL_OPS(SLING_GL_NAME)
#undef SLING_GL_NAME
    };
    const auto i = static_cast<size_t>(op);
    // GlOp::Count itself and any value beyond it give "?" instead of reading past the table.
    return i < static_cast<size_t>(GlOp::Count) ? names[i] : "?";
}

size_t GlCommandLog::Count(GlOp op) const {
    size_t n = 0;
    // The comparison adds 1 or 0. Each call walks the whole log, so a caller that needs many
    // totals pays one pass for each.
    for (const GlCommand& c : commands) n += c.op == op;
    return n;
}

// Counts calls, not instances: one DrawElementsInstanced of 50 instances adds 1. A wrapper for
// another kind of draw would have to be added to this sum.
size_t GlCommandLog::DrawCalls() const {
    return Count(GlOp::DrawArrays) + Count(GlOp::DrawElements) + Count(GlOp::DrawElementsInstanced);
}

namespace gl {

namespace {
// Not owned: the log must outlive the recording, until Record is given null or another log. It is
// a plain global without a lock.
GlCommandLog* gLog = nullptr;
GLuint gStandIn = 0x40000000u;  ///< names handed out while recording, far from GL's own

/// True when the call went into the log (and must not reach GL).
bool Logged(GlOp op, int64_t a = 0, int64_t b = 0, int64_t c = 0) {
    if (!gLog) return false;
    // Arguments a wrapper leaves out are stored as 0, so a 0 in the log can mean "not recorded" as
    // well as a real zero.
    gLog->commands.push_back({op, a, b, c});
    return true;
}

// With a buffer bound, GL's pointer parameter is really a byte offset into it. It is turned into a
// number for the log and never dereferenced.
int64_t Offset(const void* p) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
}

// Counts up before handing out, so the first name is 0x40000001. Record does not reset the
// counter, so objects made under different logs get different names.
void StandIns(GLsizei n, GLuint* out) {
    for (GLsizei i = 0; i < n; ++i) out[i] = ++gStandIn;
}

// Returns a shader the caller must delete, or 0 with GL's message in `log`. It calls GL without
// asking Logged, so BuildProgram has to turn back first while recording.
GLuint Compile(GLenum kind, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* text = src.c_str();
    // The null length array tells GL that the text ends at its first zero byte.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    // Starting at 0 makes a status query that writes nothing count as a failed compile.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zero byte keeps the buffer a terminated string even when GL reports a length
        // of 0; the message is then empty.
        std::vector<char> buf(static_cast<size_t>(len) + 1, '\0');
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        // Deleted only after the message has been read, since the info log goes with the shader.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// GL returns null when it cannot answer, for instance without a current context, and a std::string
// must not be built from null.
std::string String(GLenum name) {
    if (gLog) return "";
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
}  // namespace

// Does not clear the log, so new commands follow what it already holds. Recordings do not nest: to
// restore an outer one, keep recording() beforehand and pass it back.
void Record(GlCommandLog* log) {
    gLog = log;
}

GlCommandLog* recording() {
    return gLog;
}

void RequestContextAttributes() {
    // The version numbers below mean OpenGL ES 3.0 only together with this profile; without it
    // they could be taken as a desktop GL version.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn into the renderer's own multisampled target: the window needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

// The window travels as void*, which keeps SDL out of the header. It must be an SDL_Window created
// for OpenGL.
void* CreateContext(void* sdlWindow, int swapInterval, std::string& error) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval applies to the current context, so this has to come before it is set.
    SDL_GL_MakeCurrent(window, ctx);
    SDL_GL_SetSwapInterval(swapInterval);
    return ctx;
}

// Null is ignored, so the result of a failed CreateContext can be passed in.
void DeleteContext(void* context) {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

std::string RendererName() {
    return String(GL_RENDERER);
}

std::string VersionText() {
    return String(GL_VERSION);
}

// Compiles both stages, links them and gives the caller a program to free with DeleteProgram. On
// failure it deletes what it made, and the error names the stage, as in "shader water (fragment):
// ..." for a program called water. On success `error` is left as it was.
GLuint BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                    std::string& error) {
    // Must come before the first Compile, which would otherwise reach GL in the middle of a
    // recording.
    if (gLog) {
        error = std::string("shader ") + name + ": GL calls are being recorded";
        return 0;
    }
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string("shader ") + name + " (vertex): " + log;
        return 0;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        // The vertex shader has already compiled by now and would leak on this way out.
        glDeleteShader(vs);
        error = std::string("shader ") + name + " (fragment): " + log;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion and frees it with the program. Doing this
    // before the link check covers success and failure alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<size_t>(len) + 1, '\0');
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        error = std::string("shader ") + name + " (link): " + buf.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// GL itself answers -1 for a uniform it does not know and ignores values set at -1, so set-up code
// can carry on while recording.
GLint GetUniformLocation(GLuint program, const char* name) {
    return gLog ? -1 : glGetUniformLocation(program, name);
}

std::string TakeError() {
    if (gLog) return "";
    GLenum e = glGetError();
    std::string out;
    if (e != GL_NO_ERROR) out = "GL error 0x" + std::to_string(static_cast<unsigned>(e));
    // GL may hold several error flags and each glGetError clears one. The rest are dropped so that
    // the next call reports only later errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    return out;
}

// The wrappers. Recorded arguments: names and enums as they are; draws keep (first or byte
// offset, count, instances); buffer uploads their size in bytes.

void ActiveTexture(GLenum unit) {
    // Logged both records and answers, so the GL call belongs in its false branch; the wrappers
    // below follow the same form.
    if (!Logged(GlOp::ActiveTexture, unit)) glActiveTexture(unit);
}
void BindBuffer(GLenum target, GLuint buffer) {
    if (!Logged(GlOp::BindBuffer, target, buffer)) glBindBuffer(target, buffer);
}
void BindFramebuffer(GLenum target, GLuint framebuffer) {
    if (!Logged(GlOp::BindFramebuffer, target, framebuffer)) glBindFramebuffer(target, framebuffer);
}
void BindRenderbuffer(GLenum target, GLuint renderbuffer) {
    if (!Logged(GlOp::BindRenderbuffer, target, renderbuffer)) glBindRenderbuffer(target, renderbuffer);
}
void BindTexture(GLenum target, GLuint texture) {
    if (!Logged(GlOp::BindTexture, target, texture)) glBindTexture(target, texture);
}
void BindVertexArray(GLuint vao) {
    if (!Logged(GlOp::BindVertexArray, vao)) glBindVertexArray(vao);
}
void BlendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    // The alpha factors are not logged: two calls that differ only there look the same in the log.
    if (!Logged(GlOp::BlendFuncSeparate, srcRgb, dstRgb))
        glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}
void BlitFramebuffer(GLint x0, GLint y0, GLint x1, GLint y1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                     GLbitfield mask, GLenum filter) {
    // Logs the size of the source rectangle, not its position or the destination. From x0 = 100 to
    // x1 = 740 is logged as 640, and a mirrored source gives a negative number.
    if (!Logged(GlOp::BlitFramebuffer, x1 - x0, y1 - y0, mask))
        glBlitFramebuffer(x0, y0, x1, y1, dx0, dy0, dx1, dy1, mask, filter);
}
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (!Logged(GlOp::BufferData, target, size)) glBufferData(target, size, data, usage);
}
void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (!Logged(GlOp::BufferSubData, target, offset, size)) glBufferSubData(target, offset, size, data);
}
GLenum CheckFramebufferStatus(GLenum target) {
    // Answers "complete" so that set-up code which checks its framebuffer goes on and its later
    // calls are recorded too.
    if (Logged(GlOp::CheckFramebufferStatus, target)) return GL_FRAMEBUFFER_COMPLETE;
    return glCheckFramebufferStatus(target);
}
void Clear(GLbitfield mask) {
    if (!Logged(GlOp::Clear, mask)) glClear(mask);
}
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    // The log's arguments are integers, so the colour is dropped and only the call is kept.
    if (!Logged(GlOp::ClearColor)) glClearColor(r, g, b, a);
}
void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    if (!Logged(GlOp::ColorMask)) glColorMask(r, g, b, a);
}
void CullFace(GLenum face) {
    if (!Logged(GlOp::CullFace, face)) glCullFace(face);
}
void DeleteBuffers(GLsizei n, const GLuint* buffers) {
    // Logs how many are deleted, not which; the array is not read while recording. DeleteProgram,
    // which takes a single name, does log it.
    if (!Logged(GlOp::DeleteBuffers, n)) glDeleteBuffers(n, buffers);
}
void DeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    if (!Logged(GlOp::DeleteFramebuffers, n)) glDeleteFramebuffers(n, framebuffers);
}
void DeleteProgram(GLuint program) {
    if (!Logged(GlOp::DeleteProgram, program)) glDeleteProgram(program);
}
void DeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    if (!Logged(GlOp::DeleteRenderbuffers, n)) glDeleteRenderbuffers(n, renderbuffers);
}
void DeleteTextures(GLsizei n, const GLuint* textures) {
    if (!Logged(GlOp::DeleteTextures, n)) glDeleteTextures(n, textures);
}
void DeleteVertexArrays(GLsizei n, const GLuint* vaos) {
    if (!Logged(GlOp::DeleteVertexArrays, n)) glDeleteVertexArrays(n, vaos);
}
void DepthFunc(GLenum func) {
    if (!Logged(GlOp::DepthFunc, func)) glDepthFunc(func);
}
void DepthMask(GLboolean on) {
    if (!Logged(GlOp::DepthMask, on)) glDepthMask(on);
}
void Disable(GLenum cap) {
    if (!Logged(GlOp::Disable, cap)) glDisable(cap);
}
void DisableVertexAttribArray(GLuint index) {
    if (!Logged(GlOp::DisableVertexAttribArray, index)) glDisableVertexAttribArray(index);
}
void DrawArrays(GLenum mode, GLint first, GLsizei count) {
    // The 1 stands for one instance, so plain and instanced draws can be totalled alike as count
    // times instances.
    if (!Logged(GlOp::DrawArrays, first, count, 1)) glDrawArrays(mode, first, count);
}
void DrawBuffers(GLsizei n, const GLenum* buffers) {
    if (!Logged(GlOp::DrawBuffers, n)) glDrawBuffers(n, buffers);
}
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
    if (!Logged(GlOp::DrawElements, Offset(offset), count, 1)) glDrawElements(mode, count, type, offset);
}
void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances) {
    // Drawing 36 indices from byte 0 for 50 instances is logged as (0, 36, 50), which comes to
    // 1800 indices.
    if (!Logged(GlOp::DrawElementsInstanced, Offset(offset), count, instances))
        glDrawElementsInstanced(mode, count, type, offset, instances);
}
void Enable(GLenum cap) {
    if (!Logged(GlOp::Enable, cap)) glEnable(cap);
}
void EnableVertexAttribArray(GLuint index) {
    if (!Logged(GlOp::EnableVertexAttribArray, index)) glEnableVertexAttribArray(index);
}
void Finish() {
    if (!Logged(GlOp::Finish)) glFinish();
}
void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer) {
    if (!Logged(GlOp::FramebufferRenderbuffer, attachment, renderbuffer))
        glFramebufferRenderbuffer(target, attachment, rbTarget, renderbuffer);
}
void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level) {
    if (!Logged(GlOp::FramebufferTexture2D, attachment, texture))
        glFramebufferTexture2D(target, attachment, texTarget, texture, level);
}
void FrontFace(GLenum mode) {
    if (!Logged(GlOp::FrontFace, mode)) glFrontFace(mode);
}
void GenBuffers(GLsizei n, GLuint* buffers) {
    // The caller's array has to be filled in either case, because later binds use the names. The
    // log keeps only the count.
    if (Logged(GlOp::GenBuffers, n))
        StandIns(n, buffers);
    else
        glGenBuffers(n, buffers);
}
void GenFramebuffers(GLsizei n, GLuint* framebuffers) {
    if (Logged(GlOp::GenFramebuffers, n))
        StandIns(n, framebuffers);
    else
        glGenFramebuffers(n, framebuffers);
}
void GenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    if (Logged(GlOp::GenRenderbuffers, n))
        StandIns(n, renderbuffers);
    else
        glGenRenderbuffers(n, renderbuffers);
}
void GenTextures(GLsizei n, GLuint* textures) {
    if (Logged(GlOp::GenTextures, n))
        StandIns(n, textures);
    else
        glGenTextures(n, textures);
}
void GenVertexArrays(GLsizei n, GLuint* vaos) {
    if (Logged(GlOp::GenVertexArrays, n))
        StandIns(n, vaos);
    else
        glGenVertexArrays(n, vaos);
}
void GenerateMipmap(GLenum target) {
    if (!Logged(GlOp::GenerateMipmap, target)) glGenerateMipmap(target);
}
void GetIntegerv(GLenum name, GLint* value) {
    // Recording answers 1 (one sample, one of anything): the smallest value every query allows.
    if (Logged(GlOp::GetIntegerv, name))
        *value = 1;
    else
        glGetIntegerv(name, value);
}
void PixelStorei(GLenum name, GLint value) {
    if (!Logged(GlOp::PixelStorei, name, value)) glPixelStorei(name, value);
}
void PolygonOffset(GLfloat factor, GLfloat units) {
    if (!Logged(GlOp::PolygonOffset)) glPolygonOffset(factor, units);
}
void ReadBuffer(GLenum source) {
    if (!Logged(GlOp::ReadBuffer, source)) glReadBuffer(source);
}
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    // While recording, `pixels` is left untouched, so the caller finds in it whatever was there
    // before.
    if (!Logged(GlOp::ReadPixels, width, height)) glReadPixels(x, y, width, height, format, type, pixels);
}
void RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    if (!Logged(GlOp::RenderbufferStorage, format, width, height))
        glRenderbufferStorage(target, format, width, height);
}
void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                    GLsizei height) {
    // The sample count takes the place that RenderbufferStorage gives to the format, so the first
    // argument means different things for the two ops.
    if (!Logged(GlOp::RenderbufferStorageMultisample, samples, width, height))
        glRenderbufferStorageMultisample(target, samples, format, width, height);
}
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    // Only the size is logged; moving the rectangle without resizing it does not show.
    if (!Logged(GlOp::Scissor, width, height)) glScissor(x, y, width, height);
}
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
    // The mip level is not logged; levels of one texture can be told apart only by their sizes.
    if (!Logged(GlOp::TexImage2D, internalFormat, width, height))
        glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
void TexParameteri(GLenum target, GLenum name, GLint value) {
    if (!Logged(GlOp::TexParameteri, name, value)) glTexParameteri(target, name, value);
}
void Uniform1f(GLint location, GLfloat x) {
    if (!Logged(GlOp::Uniform1f, location)) glUniform1f(location, x);
}
void Uniform1i(GLint location, GLint x) {
    // An integer value fits the log and is kept, unlike those of the float uniforms, which log
    // their location alone.
    if (!Logged(GlOp::Uniform1i, location, x)) glUniform1i(location, x);
}
void Uniform2f(GLint location, GLfloat x, GLfloat y) {
    if (!Logged(GlOp::Uniform2f, location)) glUniform2f(location, x, y);
}
void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    if (!Logged(GlOp::Uniform3f, location)) glUniform3f(location, x, y, z);
}
void Uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    if (!Logged(GlOp::Uniform4f, location)) glUniform4f(location, x, y, z, w);
}
void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    // `count` is in matrices, not floats: 4 means GL reads 64 floats from `value`. The values
    // themselves are not logged.
    if (!Logged(GlOp::UniformMatrix4fv, location, count))
        glUniformMatrix4fv(location, count, transpose, value);
}
void UseProgram(GLuint program) {
    if (!Logged(GlOp::UseProgram, program)) glUseProgram(program);
}
void VertexAttribDivisor(GLuint index, GLuint divisor) {
    if (!Logged(GlOp::VertexAttribDivisor, index, divisor)) glVertexAttribDivisor(index, divisor);
}
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                         const void* offset) {
    // `offset` counts from the start of the buffer bound to GL_ARRAY_BUFFER at the time of the
    // call, so that buffer must be bound first. Component count and type are not logged.
    if (!Logged(GlOp::VertexAttribPointer, index, stride, Offset(offset)))
        glVertexAttribPointer(index, size, type, normalized, stride, offset);
}
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!Logged(GlOp::Viewport, width, height)) glViewport(x, y, width, height);
}

}  // namespace gl
}  // namespace sling
