// The output device opened beside the first frames: the game plays silent until it is installed, and
// stays silent, without a hitch, when there is none.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/backends/sdl_audio.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

class PendingAudioTest : public test::EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const char* was = std::getenv("SDL_AUDIODRIVER");
        if (was) saved_ = was;
        hadDriver_ = was != nullptr;
        setenv("SDL_AUDIODRIVER", GetParam(), 1);
    }
    void TearDown() override {
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        EngineFixture::TearDown();
    }
    // Call InstallWhenReady once a "frame" until the opening is over; false if it never ends.
    static bool RunUntilOver(PendingSdlAudio& pending, AudioSystem& audio) {
        for (int frame = 0; frame < 1000; ++frame) {
            if (pending.InstallWhenReady(audio)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    std::string saved_;
    bool hadDriver_ = false;
};

TEST_P(PendingAudioTest, PlaysSilentUntilTheDeviceIsOpenThenUsesIt) {
    AudioSystem& audio = AudioSystem::Get();
    const bool real = std::string(GetParam()) == "dummy";  // SDL's device that plays into nothing
    {
        PendingSdlAudio pending;
        EXPECT_EQ(audio.device().name(), "silent");
        ASSERT_TRUE(RunUntilOver(pending, audio));
        EXPECT_EQ(audio.device().name(), real ? "sdl" : "silent");
        EXPECT_TRUE(pending.InstallWhenReady(audio)) << "over stays over";
    }
    // The device outlives the pending opening and still takes frames.
    const int wanted = audio.device().FramesWanted(1.0 / 60.0);
    EXPECT_GE(wanted, 0);
    audio.SetDevice(nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the subsystem stops with the device or the failed opening";
}

std::string DriverName(const ::testing::TestParamInfo<const char*>& p) {
    return p.param[0] == 'd' ? "Dummy" : "Missing";
}
INSTANTIATE_TEST_SUITE_P(Drivers, PendingAudioTest, ::testing::Values("dummy", "no-such-driver"), DriverName);

}  // namespace
}  // namespace sky
