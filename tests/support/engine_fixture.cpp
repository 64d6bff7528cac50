/*
 * Runs the engine for tests by ticking it by hand, so simulated time advances only through Frames,
 * which Seconds and FramesUntil both use. Each test gets its own engine with the same seed.
 */
#include "support/engine_fixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/store/prefs.h"

namespace sky::test {

void EngineFixture::SetUp() {
    SetLogEcho(false);
    engine = std::make_unique<Engine>(EngineConfig{.seed = 1234});
    Prefs::UseMemory();  // every test starts on an empty store that never touches the disk
}

void EngineFixture::TearDown() { engine.reset(); }

void EngineFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(frameTime);
}

void EngineFixture::Seconds(float seconds) {
    // Rounds up to whole frames. The small subtraction absorbs float error: 0.5 s at 1/60 stays 30
    // frames even if the division gives 30.000002, while 0.51 s gives 31.
    Frames(static_cast<int>(std::ceil(seconds / frameTime - 1e-4f)));
}

bool EngineFixture::FramesUntil(const std::function<bool()>& done, float realSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(realSeconds);
    while (!done()) {
        // The deadline is wall-clock time, whatever `frameTime` is, because the awaited work runs
        // on other threads.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    return true;
}

}  // namespace sky::test
