/*
 * Keeps one hook set, handed out by reference for binding.
 */
#include "kit/core/hooks.h"

#include "engine/core/statics.h"

namespace sky::kit {
namespace {
Hooks g_hooks;
SKY_STATIC_RESET { g_hooks = Hooks{}; }
}  // namespace

Hooks& hooks() { return g_hooks; }

}  // namespace sky::kit
