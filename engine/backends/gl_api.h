/*
 * Declares the GL types, constants and function table the renderer needs, without a system GL
 * header. Two macro lists are the single source of the functions: Api expands each row into a
 * pointer, and Load() expands the same rows into lookups of the name with "gl" in front. A new
 * function therefore takes one row, in the required list if its absence must make Load() fail, or
 * else in the optional one. The constants are the API's own numbers without the GL_ prefix, handed
 * to the driver as they are, so their values must not change.
 */
#pragma once
// The OpenGL ES 3.0 / desktop GL 3.3 core functions the renderer uses, loaded at run time through the
// window's GetProcAddress. Only the common subset of both is listed, so code using it runs on either.
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// GL entry points on Windows use this calling convention; on 32-bit builds a pointer declared
// without it would leave the stack unbalanced after a call. It stands inside each pointer
// declarator of Api.
#define SKY_GLAPI __stdcall
#else
#define SKY_GLAPI
#endif

namespace sky::gl {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

// What GetError returns when no error is recorded; reading an error also clears it.
inline constexpr GLenum NoError = 0;
// One byte wide. As the norm argument of VertexAttribPointer, True maps a byte 0..255 to 0..1 in
// the shader; as the DepthMask argument it allows depth writes.
inline constexpr GLboolean False = 0, True = 1;
// Bits, not plain enum values: they are combined with |, as in 0x4100 for both, and the same bits
// serve Clear and BlitFramebuffer.
inline constexpr GLbitfield DEPTH_BUFFER_BIT = 0x00000100, COLOR_BUFFER_BIT = 0x00004000;
// Each three indices or vertices form a separate triangle, so counts are multiples of 3.
inline constexpr GLenum TRIANGLES = 0x0004;
// Blend factors: the result is source times the first plus destination times the second. Many GL
// constants share numbers, as ZERO does with NoError, so the parameter decides what a value means.
inline constexpr GLenum ZERO = 0, ONE = 1, SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303;
// FrontFace takes CW or CCW and says which winding counts as the front; CullFace takes FRONT or
// BACK and says which side is dropped.
inline constexpr GLenum FRONT = 0x0404, BACK = 0x0405, CW = 0x0900, CCW = 0x0901;
// Switches for Enable and Disable. They stay as set across draws and frames, so a pass has to set
// those it depends on.
inline constexpr GLenum CULL_FACE = 0x0B44, DEPTH_TEST = 0x0B71, BLEND = 0x0BE2, SCISSOR_TEST = 0x0C11;
// LEQUAL also passes a fragment at exactly the stored depth, such as one at the far plane over a
// cleared buffer; LESS would reject it.
inline constexpr GLenum LESS = 0x0201, LEQUAL = 0x0203;
// As index types these set the reach and size of an index: UNSIGNED_SHORT takes 2 bytes and
// reaches vertex 65535, UNSIGNED_INT takes 4 bytes.
inline constexpr GLenum UNSIGNED_BYTE = 0x1401, UNSIGNED_SHORT = 0x1403, UNSIGNED_INT = 0x1405,
                        FLOAT = 0x1406;
// RGBA describes the pixels in our memory, RGBA8 the storage inside GL. TexStorage2D and
// RenderbufferStorage accept just the sized one.
inline constexpr GLenum RGBA = 0x1908, RGBA8 = 0x8058;
// Extensions are read one at a time: NUM_EXTENSIONS through GetIntegerv, then EXTENSIONS with an
// index through GetStringi. A desktop core context rejects GetString(EXTENSIONS).
inline constexpr GLenum VENDOR = 0x1F00, RENDERER = 0x1F01, VERSION = 0x1F02, EXTENSIONS = 0x1F03,
                        SHADING_LANGUAGE_VERSION = 0x8B8C, NUM_EXTENSIONS = 0x821D;
// ActiveTexture takes TEXTURE0 + n, while BindSampler and a sampler uniform take the plain n for
// the same unit.
inline constexpr GLenum TEXTURE_2D = 0x0DE1, TEXTURE0 = 0x84C0;
// The mipmap modes are valid for the MIN filter alone; MAG takes NEAREST or LINEAR.
inline constexpr GLenum TEXTURE_MAG_FILTER = 0x2800, TEXTURE_MIN_FILTER = 0x2801;
// Each axis has its own wrap mode, so both must be set. A bound sampler object overrides the
// values stored in the texture.
inline constexpr GLenum TEXTURE_WRAP_S = 0x2802, TEXTURE_WRAP_T = 0x2803;
// LINEAR_MIPMAP_NEAREST blends 4 texels of one level, LINEAR_MIPMAP_LINEAR blends 4 from each of
// two levels. A texture without its full chain of levels cannot be sampled with either.
inline constexpr GLenum NEAREST = 0x2600, LINEAR = 0x2601, LINEAR_MIPMAP_NEAREST = 0x2701,
                        LINEAR_MIPMAP_LINEAR = 0x2703;
// A coordinate of 1.25 reads at 0.25 with REPEAT and at the last texel with CLAMP_TO_EDGE.
inline constexpr GLenum REPEAT = 0x2901, CLAMP_TO_EDGE = 0x812F;
// The ELEMENT_ARRAY_BUFFER binding is stored in the bound vertex array, so binding one changes
// that array. ARRAY_BUFFER is global and is captured per attribute when VertexAttribPointer is
// called.
inline constexpr GLenum ARRAY_BUFFER = 0x8892, ELEMENT_ARRAY_BUFFER = 0x8893;
// Hints on how often the data is replaced; they guide where the driver puts it and do not restrict
// later uploads.
inline constexpr GLenum STATIC_DRAW = 0x88E4, DYNAMIC_DRAW = 0x88E8, STREAM_DRAW = 0x88E0;
// A drawable program here links one shader of each kind.
inline constexpr GLenum FRAGMENT_SHADER = 0x8B30, VERTEX_SHADER = 0x8B31;
// COMPILE_STATUS is asked of a shader with GetShaderiv, LINK_STATUS of a program with
// GetProgramiv; zero means failure.
inline constexpr GLenum COMPILE_STATUS = 0x8B81, LINK_STATUS = 0x8B82, INFO_LOG_LENGTH = 0x8B84;
// Row alignment of pixels in our memory, PACK for reads and UNPACK for uploads. GL starts with 4;
// with 1, rows follow each other without padding.
inline constexpr GLenum PACK_ALIGNMENT = 0x0D05, UNPACK_ALIGNMENT = 0x0CF5;
// SAMPLES is read for the bound draw framebuffer and is 0 when it is not multisampled.
inline constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33, SAMPLES = 0x80A9;
// Binding FRAMEBUFFER sets the read and the draw target together; a blit between two targets needs
// the separate names. Name 0 is the window.
inline constexpr GLenum FRAMEBUFFER = 0x8D40, READ_FRAMEBUFFER = 0x8CA8, DRAW_FRAMEBUFFER = 0x8CA9,
                        RENDERBUFFER = 0x8D41, COLOR_ATTACHMENT0 = 0x8CE0, DEPTH_ATTACHMENT = 0x8D00,
                        DEPTH_COMPONENT24 = 0x81A6, FRAMEBUFFER_COMPLETE = 0x8CD5;

// clang-format off
// X(return type, name, parameter list)
#define SKY_GL_FUNCTIONS(X)                                                                                  \
    X(const GLubyte*, GetString, (GLenum name))                                                              \
    X(const GLubyte*, GetStringi, (GLenum name, GLuint index))                                               \
    X(GLenum, GetError, (void))                                                                              \
    X(void, GetIntegerv, (GLenum pname, GLint* data))                                                        \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                              \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h))                                               \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                        \
    X(void, Clear, (GLbitfield mask))                                                                        \
    X(void, Enable, (GLenum cap))                                                                            \
    X(void, Disable, (GLenum cap))                                                                           \
    X(void, BlendFunc, (GLenum s, GLenum d))                                                                 \
    X(void, BlendFuncSeparate, (GLenum sRgb, GLenum dRgb, GLenum sA, GLenum dA))                             \
    X(void, DepthFunc, (GLenum f))                                                                           \
    X(void, DepthMask, (GLboolean on))                                                                       \
    X(void, CullFace, (GLenum mode))                                                                         \
    X(void, FrontFace, (GLenum mode))                                                                        \
    X(GLuint, CreateShader, (GLenum type))                                                                   \
    X(void, ShaderSource, (GLuint s, GLsizei n, const GLchar* const* src, const GLint* len))                 \
    X(void, CompileShader, (GLuint s))                                                                       \
    X(void, GetShaderiv, (GLuint s, GLenum pname, GLint* out))                                               \
    X(void, GetShaderInfoLog, (GLuint s, GLsizei max, GLsizei* len, GLchar* log))                            \
    X(void, DeleteShader, (GLuint s))                                                                        \
    X(GLuint, CreateProgram, (void))                                                                         \
    X(void, AttachShader, (GLuint p, GLuint s))                                                              \
    X(void, BindAttribLocation, (GLuint p, GLuint index, const GLchar* name))                                \
    X(void, LinkProgram, (GLuint p))                                                                         \
    X(void, GetProgramiv, (GLuint p, GLenum pname, GLint* out))                                              \
    X(void, GetProgramInfoLog, (GLuint p, GLsizei max, GLsizei* len, GLchar* log))                           \
    X(void, DeleteProgram, (GLuint p))                                                                       \
    X(void, UseProgram, (GLuint p))                                                                          \
    X(GLint, GetUniformLocation, (GLuint p, const GLchar* name))                                             \
    X(void, Uniform1i, (GLint loc, GLint v))                                                                 \
    X(void, Uniform1f, (GLint loc, GLfloat v))                                                               \
    X(void, Uniform2f, (GLint loc, GLfloat x, GLfloat y))                                                    \
    X(void, Uniform3f, (GLint loc, GLfloat x, GLfloat y, GLfloat z))                                         \
    X(void, Uniform4f, (GLint loc, GLfloat x, GLfloat y, GLfloat z, GLfloat w))                              \
    X(void, UniformMatrix4fv, (GLint loc, GLsizei n, GLboolean transpose, const GLfloat* m))                 \
    X(void, GenBuffers, (GLsizei n, GLuint* out))                                                            \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* b))                                                     \
    X(void, BindBuffer, (GLenum target, GLuint b))                                                           \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                    \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))              \
    X(void, GenVertexArrays, (GLsizei n, GLuint* out))                                                       \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* v))                                                \
    X(void, BindVertexArray, (GLuint v))                                                                     \
    X(void, EnableVertexAttribArray, (GLuint index))                                                         \
    X(void, VertexAttribPointer, (GLuint i, GLint size, GLenum type, GLboolean norm, GLsizei stride,         \
                                  const void* offset))                                                       \
    X(void, VertexAttribDivisor, (GLuint index, GLuint divisor))                                             \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* offset))                     \
    X(void, DrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void* offset,             \
                                    GLsizei instances))                                                      \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                           \
    X(void, GenTextures, (GLsizei n, GLuint* out))                                                           \
    X(void, DeleteTextures, (GLsizei n, const GLuint* t))                                                    \
    X(void, BindTexture, (GLenum target, GLuint t))                                                          \
    X(void, ActiveTexture, (GLenum unit))                                                                    \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,     \
                         GLenum format, GLenum type, const void* pixels))                                    \
    X(void, TexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,              \
                            GLenum format, GLenum type, const void* pixels))                                 \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint v))                                           \
    X(void, GenerateMipmap, (GLenum target))                                                                 \
    X(void, GenSamplers, (GLsizei n, GLuint* out))                                                           \
    X(void, DeleteSamplers, (GLsizei n, const GLuint* s))                                                    \
    X(void, SamplerParameteri, (GLuint s, GLenum pname, GLint v))                                            \
    X(void, BindSampler, (GLuint unit, GLuint s))                                                            \
    X(void, PixelStorei, (GLenum pname, GLint v))                                                            \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* out))     \
    X(void, GenFramebuffers, (GLsizei n, GLuint* out))                                                       \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* f))                                                \
    X(void, BindFramebuffer, (GLenum target, GLuint f))                                                      \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                                       \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* out))                                                      \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* r))                                               \
    X(void, BindRenderbuffer, (GLenum target, GLuint r))                                                     \
    X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h))                       \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint r))          \
    X(void, BlitFramebuffer, (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,   \
                              GLint dy1, GLbitfield mask, GLenum filter))                                    \
    X(void, Flush, (void))                                                                                   \
    X(void, Finish, (void))
// Beyond the common subset (ES 3.0, desktop 4.2 or an extension): null where the driver has none; a
// pointer alone does not say the context supports it, the caller checks.
#define SKY_GL_OPTIONAL_FUNCTIONS(X)                                                                         \
    X(void, TexStorage2D, (GLenum target, GLsizei levels, GLenum internal, GLsizei w, GLsizei h))
// clang-format on

struct Api {
// A declarator cannot take parentheses around its parts.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define SKY_GL_MEMBER(ret, name, params) ret(SKY_GLAPI* name) params = nullptr;
    // The Clear row becomes a pointer member named Clear that takes a GLbitfield and starts as
    // null. A null member thus tells that nothing was loaded, which GlRenderer::Shutdown() uses to
    // return early.
    SKY_GL_FUNCTIONS(SKY_GL_MEMBER)
    SKY_GL_OPTIONAL_FUNCTIONS(SKY_GL_MEMBER)
#undef SKY_GL_MEMBER
};

// The loaded functions; valid after Load() returned true, on the thread that owns the context.
extern Api api;

// Load every function through `getProc`. Returns false and names the first missing one in `missing`;
// an optional function that is missing stays null.
bool Load(void* (*getProc)(const char* name), const char** missing);

}  // namespace sky::gl
