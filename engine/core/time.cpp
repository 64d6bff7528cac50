/*
 * Reads and writes the engine's single TimeState, so every call needs the engine that
 * Engine::Get() returns. Clocks are kept as double and narrowed to float only on return.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace sky {

float Time::deltaTime() { return Engine::Get().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
float Time::timeScale() {
    const TimeState& t = Engine::Get().time();
    // The game's own scale stays stored during the pause, so nothing has to be restored
    // afterwards.
    return t.overlayPause ? 0.f : t.timeScale;
}
void Time::SetTimeScale(float s) { Engine::Get().time().timeScale = std::max(0.f, s); }
void Time::SetOverlayPause(bool paused) { Engine::Get().time().overlayPause = paused; }
bool Time::isOverlayPaused() { return Engine::Get().time().overlayPause; }
float Time::time() {
    const TimeState& t = Engine::Get().time();
    // Inside a fixed step the clock is the step's own, so code run there sees time advance step by
    // step.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::fixedTime() { return static_cast<float>(Engine::Get().time().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(Engine::Get().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Get().time().realtime); }
uint64_t Time::frameCount() { return Engine::Get().time().frameCount; }

}  // namespace sky
