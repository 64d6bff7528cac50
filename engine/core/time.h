#pragma once
// Game time. All values in seconds. Inside FixedUpdate, deltaTime() is the fixed step.
#include <cstdint>

namespace sky {

struct TimeState {
    double time = 0;          // scaled game time at the start of this frame
    double fixedTime = 0;     // game time of the current or last fixed step
    double unscaledTime = 0;  // clamped unscaled time
    double realtime = 0;      // real time since start-up (unclamped)
    float deltaTime = 0;      // scaled, clamped frame time
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    // Set the time scale; 0 stops game time, fixed steps and game-time waits. Negative clamps to 0.
    static void SetTimeScale(float s);
    static float time();
    static float fixedTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static uint64_t frameCount();
};

}  // namespace sky
