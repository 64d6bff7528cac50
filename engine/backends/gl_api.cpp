#include "engine/backends/gl_api.h"

#include <cstring>

namespace sky::gl {

Api api;

bool Load(void* (*getProc)(const char*), const char** missing) {
    Api loaded;
    bool ok = true;
    // Function pointers come back as void*; copying the bits is the portable way to turn one into a
    // function pointer (a cast is only conditionally supported).
#define SKY_GL_LOAD(ret, name, params)                       \
    if (ok) {                                                \
        void* p = getProc("gl" #name);                       \
        if (!p) {                                            \
            ok = false;                                      \
            if (missing) *missing = "gl" #name;              \
        } else {                                             \
            static_assert(sizeof(loaded.name) == sizeof(p)); \
            std::memcpy(&loaded.name, &p, sizeof(p));        \
        }                                                    \
    }
    SKY_GL_FUNCTIONS(SKY_GL_LOAD)
#undef SKY_GL_LOAD
#define SKY_GL_LOAD_OPTIONAL(ret, name, params)          \
    if (void* p = getProc("gl" #name)) {                 \
        static_assert(sizeof(loaded.name) == sizeof(p)); \
        std::memcpy(&loaded.name, &p, sizeof(p));        \
    }
    SKY_GL_OPTIONAL_FUNCTIONS(SKY_GL_LOAD_OPTIONAL)
#undef SKY_GL_LOAD_OPTIONAL
    if (ok) api = loaded;
    return ok;
}

}  // namespace sky::gl
