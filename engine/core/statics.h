#pragma once
// One reset point for process-wide values (singletons, the menu's selection, the driving input),
// so that every test and every fresh engine starts clean.
#include <functional>

namespace sky {

// Register a function that puts some static state back to its start value. Call at static-init time.
int RegisterStaticReset(std::function<void()> reset);
// Run every registered reset, in registration order.
void ResetProcessState();

}  // namespace sky

#define SKY_CONCAT_INNER(a, b) a##b
#define SKY_CONCAT(a, b) SKY_CONCAT_INNER(a, b)
// Register a block of code that resets static values: SKY_STATIC_RESET { Foo::Instance = nullptr; }
#define SKY_STATIC_RESET                                                            \
    static void SKY_CONCAT(sky_static_reset_fn_, __LINE__)();                       \
    [[maybe_unused]] static const int SKY_CONCAT(sky_static_reset_reg_, __LINE__) = \
        ::sky::RegisterStaticReset(&SKY_CONCAT(sky_static_reset_fn_, __LINE__));    \
    static void SKY_CONCAT(sky_static_reset_fn_, __LINE__)()
