/*
 * Defines one function pointer per entry of the ENG_GL_FUNCTIONS list and fills them at run time;
 * Load must run before any of them is called.
 */
#include "engine/render/gl/GlApi.h"

namespace eng::gl {

#define ENG_GL_DEFINE(type, name) type name = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE

bool Load(void* (*getProcAddress)(const char*), std::string& missing) {
    bool complete = true;
// After a miss the loop goes on to the remaining entries, but `missing` keeps the first name that
// failed.
#define ENG_GL_LOAD(type, name)                                            \
    name = reinterpret_cast<type>(getProcAddress("gl" #name));            \
    if (!name && complete) {                                               \
        missing = "gl" #name;                                              \
        complete = false;                                                  \
    }
    ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
    return complete;
}

}  // namespace eng::gl
