#include "engine/render/GlApi.h"

#include <SDL2/SDL_video.h>

#include <string>

#include "engine/core/Log.h"

namespace Gl {
#define MENAGERIE_GL_DEFINE(type, name) type name = nullptr;
MENAGERIE_GL_FUNCTIONS(MENAGERIE_GL_DEFINE)
#undef MENAGERIE_GL_DEFINE

bool Load() {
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
}  // namespace Gl
