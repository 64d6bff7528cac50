#pragma once
// SKY_ASSERT(cond, msg): checks a contract that a header states (a programmer's error, never bad
// outside data, which is logged and answered with a safe value). A failed check writes file:line, the
// condition and `msg` (a string literal) to stderr and aborts. It stays on in optimised builds,
// RelWithDebInfo and the CI build included; only a build configured with SKYLINE_ASSERTS=OFF (which
// defines SKYLINE_NO_ASSERTS) compiles it out, and then `cond` is not evaluated.

namespace sky::detail {
// Report a failed SKY_ASSERT and abort. Called by the macro only.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* message);
}  // namespace sky::detail

#if defined(SKYLINE_NO_ASSERTS)
// sizeof keeps names used only by a check from reading as unused, without evaluating anything.
#define SKY_ASSERT(cond, msg) static_cast<void>(sizeof(!(cond)))
#else
#define SKY_ASSERT(cond, msg) \
    ((cond) ? static_cast<void>(0) : ::sky::detail::AssertFailed(__FILE__, __LINE__, #cond, msg))
#endif
