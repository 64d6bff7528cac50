/*
 * Each activation starts a coroutine that waits out the delay, then destroys the object.
 */
#include "game/characters/timed_destroy.h"

#include "engine/core/engine.h"

namespace sky {

void TimedDestroy::OnEnable() { StartRoutine(DestroyLater()); }

Routine TimedDestroy::DestroyLater() {
    co_await Wait(_destroyDelay);
    Destroy(gameObject());
}

}  // namespace sky
