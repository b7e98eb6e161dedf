/*
 * Defines the OpenGL function pointers, fills them from the current context and builds shader
 * programs through them. Load has to succeed before BuildProgram is called, since even the error
 * paths here go through these pointers. Failures are logged and reported as false or 0.
 */
#include "engine/render/GlApi.h"

#include <SDL2/SDL_video.h>

#include <string>

#include "engine/core/Log.h"

namespace Gl {
#define MENAGERIE_GL_DEFINE(type, name) type name = nullptr;
MENAGERIE_GL_FUNCTIONS(MENAGERIE_GL_DEFINE)
#undef MENAGERIE_GL_DEFINE

bool Load() {
// Expands to one lookup and check per table row. The first missing name returns at once, leaving
// the later pointers null.
#define MENAGERIE_GL_LOAD(type, name)                                                           \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                           \
    if (!name) {                                                                                \
        Log::Error(std::string("OpenGL: the context has no gl" #name "; the renderer is off")); \
        return false;                                                                           \
    }
    MENAGERIE_GL_FUNCTIONS(MENAGERIE_GL_LOAD)
#undef MENAGERIE_GL_LOAD
    return true;
}

namespace {
uint32_t Compile(GLenum kind, const char* source, const char* name) {
    GLuint shader = CreateShader(kind);
    ShaderSource(shader, 1, &source, nullptr);
    CompileShader(shader);
    GLint ok = 0;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer log to fit the buffer and ends it with a null.
        char log[1024] = {};
        GetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("Render: the ") + name + " shader does not compile: " + log);
        DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

uint32_t BuildProgram(const char* vertex, const char* fragment, const char* name) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) {
        if (vs) DeleteShader(vs);
        if (fs) DeleteShader(fs);
        return 0;
    }
    GLuint program = CreateProgram();
    AttachShader(program, vs);
    AttachShader(program, fs);
    LinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        GetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("Render: the ") + name + " shaders do not link: " + log);
        DeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace Gl
