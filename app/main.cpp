// The game executable: parses the command line, registers the scenes and runs the frame loop, in a window
// where there is a display and headless where there is none (or when asked).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scenes.h"
#include "engine/audio/audio_clips.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/store/prefs.h"
#include "game/crosspromo/more_games_settings.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/house_ads_network.h"
#include "scenes/city/city_digest.h"

#if SKYLINE_HAS_WINDOW
#include "engine/audio/audio_system.h"
#include "engine/backends/sdl_audio.h"
#include "engine/backends/window_runner.h"
#endif

namespace {

constexpr float kHeadlessFrameTime = 1.f / 60.f;
constexpr long kDemoFrames = 1800;  // the headless demo: half a minute of game time

// Set while the program is loaded, before main: the start that the first frame is measured from.
const auto kStarted = std::chrono::steady_clock::now();

// Tells (--verbose) when the first frame of the scene the run started with was done: the first frame
// that began with that scene loaded. The start-up benchmark reads this line.
class FirstFrameClock {
public:
    // Call when a frame is done (drawn too, in a window).
    void FrameDone() {
        if (told_) return;
        const sky::SceneInfo s = sky::SceneManager::GetActiveScene();
        if (s.IsValid() && s.buildIndex == loaded_) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStarted)
                    .count();
            sky::LogDebug("First frame of ", s.name, " done ", static_cast<long>(ms), " ms after the start");
            told_ = true;
        }
        loaded_ = s.buildIndex;
    }

private:
    int loaded_ = -1;
    bool told_ = false;
};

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

// The house-ads network of this run: --ads-test puts it in test mode, --seed makes its draws repeat.
sky::HouseAdsConfig HouseAdsFor(const app::Options& o) {
    sky::HouseAdsConfig c = o.adsTest ? sky::HouseAdsConfig::TestMode() : sky::HouseAdsConfig{};
    if (o.seed) c.seed = *o.seed;
    return c;
}

// The digest after the last frame: one line per part and the whole; with --verbose each line hashed.
void PrintDigest(const sky::city::CityDigest& d, bool lines) {
    for (const sky::city::DigestPart& p : d.parts) {
        std::printf("digest %s %s (%zu %s)\n", p.name.c_str(), sky::city::DigestHex(p.hash).c_str(),
                    p.lines.size(), p.lines.size() == 1 ? "line" : "lines");
        if (lines)
            for (const std::string& l : p.lines) std::printf("  %s: %s\n", p.name.c_str(), l.c_str());
    }
    std::printf("digest %s\n", sky::city::DigestHex(d.hash).c_str());
}

// `dataDir` is the folder opened; empty when there was none to open.
void PrintSummary(const std::string& dataDir, bool digest = false) {
    std::printf("frames %llu\n", static_cast<unsigned long long>(sky::Time::frameCount()));
    std::printf("game time %.3f s\n", static_cast<double>(sky::Time::time()));
    std::printf("peak memory %.1f MiB\n", static_cast<double>(PeakMemoryKiB()) / 1024.0);
    if (dataDir.empty() && digest)
        std::printf("data folder none (a digest run): progress stays in memory\n");
    else if (dataDir.empty())
        std::printf("data folder none (neither XDG_DATA_HOME nor HOME is set): progress stays in memory\n");
    else if (!sky::Prefs::Current().IsDurable())
        std::printf("data folder %s cannot be written: progress stays in memory\n", dataDir.c_str());
    else
        std::printf("data folder %s\n", dataDir.c_str());
    if (auto* ads = dynamic_cast<sky::HouseAdsNetwork*>(&sky::CurrentAdSdk())) {
        const sky::HouseAdsConfig& c = ads->config();
        std::printf("house ads %s", c.testMode ? "in test mode" : "in normal mode");
        if (c.seed) std::printf(", seed %u", static_cast<unsigned>(*c.seed));
        std::printf("\n");
    }
}

int RunHeadless(sky::Engine& engine, const app::Options& o, const std::string& dataDir) {
    const long frames = o.frames.value_or(kDemoFrames);
    FirstFrameClock clock;
    for (long i = 0; i < frames && !sky::Application::isQuitRequested(); ++i) {
        engine.Tick(kHeadlessFrameTime);
        clock.FrameDone();
    }
    // The state after the last frame, before the quit notice lets components tidy up.
    std::optional<sky::city::CityDigest> digest;
    if (o.digest) digest = sky::city::TakeCityDigest();
    engine.NotifyApplicationQuit();
    PrintSummary(dataDir, o.digest);
    if (digest) PrintDigest(*digest, o.verbose);
    sky::Prefs::Save();
    return 0;
}

#if SKYLINE_HAS_WINDOW
// Returns the exit code, or -1 when no window could be opened.
int RunWindow(sky::Engine& engine, const app::Options& o, const std::string& dataDir) {
    sky::WindowRunner runner;
    sky::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    // Under a virtual display a new window may never get the focus: runs with an end keep going.
    wo.pauseInBackground = !o.frames && o.screenshot.empty();
    // Pictures are taken at full size; play keeps its frame rate on slow drivers.
    wo.dynamicResolution = o.screenshot.empty();
    // A screenshot run steps by a fixed frame time so the picture does not depend on the machine.
    const bool fixedStep = !o.screenshot.empty();
    // The first frame is ticked while the window opens: the scene is built beside the GL driver's start.
    if (!runner.Open(wo, [&] { engine.Tick(fixedStep ? kHeadlessFrameTime : 0.f); })) return -1;
    sky::PendingSdlAudio audio;
    long frame = 1;
    bool ticked = true;  // the first frame only needs drawing
    FirstFrameClock clock;
    while (runner.PumpEvents()) {
        const float dt = runner.FrameTime();
        audio.InstallWhenReady(engine.GetSystem<sky::AudioSystem>());
        if (!ticked && !runner.paused()) {
            engine.Tick(fixedStep ? kHeadlessFrameTime : dt);
            ++frame;
        }
        ticked = false;
        if (o.frames && frame >= *o.frames) break;
        // The menu's quit button.
        if (sky::Application::isQuitRequested()) break;
        runner.Render();
        clock.FrameDone();
    }
    int rc = 0;
    if (!o.screenshot.empty()) {
        if (runner.Screenshot(o.screenshot)) {
            std::printf("screenshot %s\n", o.screenshot.c_str());
        } else {
            std::fprintf(stderr, "skyline-heroes: could not write the screenshot %s\n", o.screenshot.c_str());
            rc = 1;
        }
    }
    // Commit the progress before the window and the engine go.
    engine.NotifyApplicationQuit();
    sky::Prefs::Save();
    runner.Close();
    PrintSummary(dataDir);
    return rc;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        app::RegisterScenes();
        std::fprintf(stderr, "skyline-heroes: %s\n%s", error.c_str(), app::Usage(app::SceneNames()).c_str());
        return 2;
    }
    app::Options o = *parsed;
    if (o.help) {
        app::RegisterScenes();
        std::fputs(app::Usage(app::SceneNames()).c_str(), stdout);
        return 0;
    }
    // A picture that cannot be taken or written is refused before any frame runs.
    if (!o.screenshot.empty() && !app::CheckScreenshotTarget(o.screenshot, error)) {
        std::fprintf(stderr, "skyline-heroes: %s\n", error.c_str());
        return 2;
    }
#if !SKYLINE_HAS_WINDOW
    if (!o.screenshot.empty()) {
        std::fprintf(stderr, "skyline-heroes: --screenshot needs a window, and this build has none\n");
        return 2;
    }
#endif
    // A player's terminal gets what a run reports; the per-event developer lines only when asked.
    sky::SetLogLevel(o.verbose ? sky::LogLevel::Debug : sky::LogLevel::Info);
    if (!o.headless && !HasDisplay()) {
        if (!o.screenshot.empty()) {
            std::fprintf(stderr, "skyline-heroes: --screenshot needs a window, and there is no display\n");
            return 2;
        }
        std::printf("No display: running the headless demo.\n");
        o.headless = true;
    }

    // The first scene's pictures and the built-in sounds are made on worker threads while the engine,
    // the window and the first scene are set up: the pictures first (the first frame draws them), then
    // the two music loops, the longest sounds to make.
    app::PreloadPictures(o.scene);
    std::vector<std::string> clips = {"music_game", "music_menu"};
    for (const std::string& n : sky::AudioClips::BuiltInNames())
        if (n != clips[0] && n != clips[1]) clips.push_back(n);
    sky::AudioClips::Preload(clips);

    sky::EngineConfig config;
    if (o.seed) config.seed = *o.seed;
    sky::Engine engine(config);
    sky::InstallHouseAds(HouseAdsFor(o));
    // Only a player's own run may start a browser or store app; tests and bots record the address.
    sky::Application::SetLaunchExternal(!o.headless);
    // A digest run starts from an empty store every time, unless it is given a folder to start from.
    std::string dataDir = o.dataDir;
    if (dataDir.empty() && !o.digest) dataDir = sky::Prefs::DefaultDataDir().string();
    // The catalogue is fetched once a run, by the first menu. Runs with an end (tests, bots, pictures)
    // stay offline unless given an address: the kept or the shipped catalogue serves them.
    const bool playersRun = !o.headless && !o.frames && o.screenshot.empty();
    app::RegisterScenes(
        o.catalogue.value_or(playersRun ? std::string(sky::more_games_settings::kCatalogueUrl) : ""), dataDir,
        o.digest);
    if (!o.digest || !dataDir.empty()) sky::Prefs::Open(dataDir);

    if (!o.scene.empty()) {
        if (!sky::SceneManager::GetSceneByName(o.scene).IsValid()) {
            std::fprintf(stderr, "skyline-heroes: no scene named '%s'\n%s", o.scene.c_str(),
                         app::Usage(app::SceneNames()).c_str());
            return 2;
        }
        sky::SceneManager::LoadScene(o.scene);
    } else {
        sky::SceneManager::LoadScene(0);
    }
#if SKYLINE_HAS_WINDOW
    if (!o.headless) {
        const int rc = RunWindow(engine, o, dataDir);
        if (rc >= 0) return rc;
        if (!o.screenshot.empty()) {
            std::fprintf(stderr, "skyline-heroes: no window could be opened for --screenshot\n");
            return 1;
        }
        std::printf("No window could be opened: running the headless demo.\n");
    }
#endif
    return RunHeadless(engine, o, dataDir);
}
