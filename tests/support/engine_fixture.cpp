#include "support/engine_fixture.h"

#include <cmath>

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
    Frames(static_cast<int>(std::ceil(seconds / frameTime - 1e-4f)));
}

}  // namespace sky::test
