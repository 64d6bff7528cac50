/*
 * Keeps a process-wide list of reset functions that static initialisers fill and ResetProcessState
 * runs in order; running them leaves the list intact.
 */
#include "engine/core/statics.h"

#include <vector>

namespace sky {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;  // function-local: safe at static-init time
    return resets;
}
}  // namespace

int RegisterStaticReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return static_cast<int>(Resets().size());
}

void ResetProcessState() {
    for (auto& r : Resets()) r();
}

}  // namespace sky
