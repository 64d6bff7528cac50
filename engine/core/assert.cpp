#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace sky::detail {

void AssertFailed(const char* file, int line, const char* condition, const char* message) {
    // Straight to stderr, not through Log: a capture or a silenced echo must not swallow the last
    // words of a process that is about to abort.
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace sky::detail
