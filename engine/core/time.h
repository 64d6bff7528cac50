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
    float timeScale = 1;        // the game's own scale; see overlayPause
    bool overlayPause = false;  // a full-screen overlay holds game time; timeScale stays the game's
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    // Return the time scale in force: 0 while an overlay pause holds, else the last SetTimeScale.
    static float timeScale();
    // Set the time scale; 0 stops game time, fixed steps and game-time waits. Negative clamps to 0.
    // During an overlay pause the value is kept and takes effect when the pause ends.
    static void SetTimeScale(float s);
    // Hold game time while something covers the whole game (a full-screen ad), without touching the
    // game's own time scale, so it comes back exactly as the game left it. One owner: the ad host.
    static void SetOverlayPause(bool paused);
    static bool isOverlayPaused();
    static float time();
    static float fixedTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static uint64_t frameCount();
};

}  // namespace sky
