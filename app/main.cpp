// The game executable: parses the command line, registers the scenes and runs the frame loop, in a window
// where there is a display and headless where there is none (or when asked).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/scenes.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/store/prefs.h"

namespace {

constexpr float kHeadlessFrameTime = 1.f / 60.f;
constexpr long kDemoFrames = 1800;  // the headless demo: half a minute of game time

long PeakMemoryKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int RunHeadless(sky::Engine& engine, const app::Options& o, const std::string& dataDir) {
    const long frames = o.frames.value_or(kDemoFrames);
    for (long i = 0; i < frames; ++i) engine.Tick(kHeadlessFrameTime);
    std::printf("frames %llu\n", static_cast<unsigned long long>(sky::Time::frameCount()));
    std::printf("game time %.3f s\n", static_cast<double>(sky::Time::time()));
    std::printf("peak memory %.1f MiB\n", static_cast<double>(PeakMemoryKiB()) / 1024.0);
    std::printf("data folder %s\n", dataDir.c_str());
    sky::Prefs::Save();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "skyline-heroes: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    app::Options o = *parsed;
    if (o.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (!o.headless && !HasDisplay()) {
        std::printf("No display: running the headless demo.\n");
        o.headless = true;
    }

    sky::EngineConfig config;
    if (o.seed) config.seed = *o.seed;
    sky::Engine engine(config);
    // Only a player's own run may start a browser or store app; tests and bots record the address.
    sky::Application::SetLaunchExternal(!o.headless);
    app::RegisterScenes();
    const std::string dataDir = o.dataDir.empty() ? sky::Prefs::DefaultDataDir().string() : o.dataDir;
    sky::Prefs::Open(dataDir);

    if (!o.scene.empty()) {
        if (!sky::SceneManager::GetSceneByName(o.scene).IsValid()) {
            std::fprintf(stderr, "skyline-heroes: no scene named '%s'\n", o.scene.c_str());
            return 2;
        }
        sky::SceneManager::LoadScene(o.scene);
    } else {
        sky::SceneManager::LoadScene(0);
    }
    return RunHeadless(engine, o, dataDir);
}
