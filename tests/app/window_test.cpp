// Opens a real window (under Xvfb when there is no display: tools/test wraps ctest in xvfb-run),
// renders the showcase and checks that the picture shows what the scene state says.
// It lives with app: it puts the backends and a scene together, which only app may.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "engine/audio/audio_system.h"
#include "engine/backends/window_runner.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "scenes/showcase/showcase_scene.h"
#include "support/engine_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The system's GL driver and D-Bus keep allocations for the life of the process, some from modules
// already unloaded at exit, so leak reports here would be theirs, not ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace sky {
namespace {

struct Pixel {
    float r, g, b;
};

class WindowTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display; tools/test runs this under xvfb-run";
        if (!runner.Open({.width = 640, .height = 360, .vsync = false, .msaaSamples = 0}))
            GTEST_SKIP() << "no OpenGL ES 3.0 / GL 3.3 context on display " << display;
    }
    void TearDown() override {
        runner.Close();
        EngineFixture::TearDown();
    }
    void LoadShowcase() {
        RegisterShowcaseScene();
        ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("Showcase").buildIndex));
        for (int i = 0; i < 3; ++i) {
            runner.PumpEvents();
            engine->Tick(1.f / 60.f);
            runner.Render();
        }
        ASSERT_TRUE(runner.Capture(pixels, width, height));
    }
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i] / 255.f, pixels[i + 1] / 255.f, pixels[i + 2] / 255.f};
    }
    Pixel AtWorld(const Vector3& p) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // The sky at the top and the hero car's red body where the camera says it is.
    void ExpectSkyAndHeroCar() const {
        const Material& sky = *RenderSettings::skybox;
        // Top centre: sky, between the top colour and the horizon colour.
        const Pixel top = At(width / 2, 2);
        EXPECT_GT(top.b, top.r + 0.1f) << "the sky is blue";
        EXPECT_GE(top.b, std::min(sky.skyTop.b, sky.skyHorizon.b) - 0.05f);
        EXPECT_LE(top.r, std::max(sky.skyTop.r, sky.skyHorizon.r) + 0.05f);
        GameObject* car = FindGameObject("Hero Car");
        ASSERT_NE(car, nullptr);
        const Pixel body = AtWorld(car->transform().TransformPoint({0, 0.6f, -0.9f}));
        EXPECT_GT(body.r, body.g + 0.2f) << "red paint at the car's body";
        EXPECT_GT(body.r, body.b + 0.2f);
    }

    WindowRunner runner;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(WindowTest, OpensWithTheDrawableSizeOnScreen) {
    EXPECT_GE(runner.drawableWidth(), 640);
    EXPECT_EQ(Screen::width(), runner.drawableWidth());
    EXPECT_EQ(Screen::height(), runner.drawableHeight());
    EXPECT_TRUE(runner.PumpEvents());
    EXPECT_FALSE(runner.paused());
}

// Let the X server's own start-up events (focus, pointer enter) arrive first, so the pushed ones come last.
void Settle(WindowRunner& runner) {
    for (int i = 0; i < 5; ++i) {
        runner.PumpEvents();
        SDL_Delay(20);
    }
}

// Events as the platform would deliver them, pushed into SDL's own queue.
void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

TEST_F(WindowTest, LosingFocusPausesLikeAPhoneAppInTheBackground) {
    AudioSystem& audio = AudioSystem::Get();
    std::vector<bool> calls;
    Settle(runner);
    runner.onPause = [&](bool p) { calls.push_back(p); };
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(runner.PumpEvents());
    EXPECT_TRUE(runner.paused());
    EXPECT_TRUE(audio.isFocusPaused());
    EXPECT_TRUE(Input::paused());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(runner.PumpEvents());
    EXPECT_FALSE(runner.paused());
    EXPECT_FALSE(audio.isFocusPaused());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // The time spent in the background is not handed out as one long frame.
    runner.FrameTime();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    runner.PumpEvents();
    SDL_Delay(200);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    runner.PumpEvents();
    EXPECT_LT(runner.FrameTime(), 0.1f);
}

TEST_F(WindowTest, ScriptedRunsKeepRunningWithoutTheFocus) {
    runner.Close();
    ASSERT_TRUE(runner.Open(
        {.width = 640, .height = 360, .vsync = false, .msaaSamples = 0, .pauseInBackground = false}));
    Settle(runner);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(runner.PumpEvents());
    EXPECT_FALSE(runner.paused());
}

TEST_F(WindowTest, KeysAndMouseReachInputAndQuitEndsThePump) {
    Settle(runner);
    engine->Tick(1.f / 60.f);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&key);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    SDL_PushEvent(&move);
    ASSERT_TRUE(runner.PumpEvents());
    engine->Tick(1.f / 60.f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    const float scale =
        static_cast<float>(runner.drawableWidth()) / 640.f;  // drawable pixels per window unit
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.f * scale);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 50.f * scale);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(runner.PumpEvents());
    EXPECT_TRUE(runner.quitRequested());
}

TEST_F(WindowTest, ShowcaseShowsSkyAboveAndTheStreetBelow) {
    LoadShowcase();
    ASSERT_EQ(width, Screen::width());
    ExpectSkyAndHeroCar();
    const Pixel top = At(width / 2, 2);
    // The middle of the screen is not sky.
    const Pixel mid = At(width / 2, height * 3 / 4);
    const float dist = std::abs(mid.r - top.r) + std::abs(mid.g - top.g) + std::abs(mid.b - top.b);
    EXPECT_GT(dist, 0.3f) << "street, not sky, in the lower middle";
    // The marker icon faces the camera: its amber disc shows at its projected centre ring.
    GameObject* icon = FindGameObject("Marker Icon");
    ASSERT_NE(icon, nullptr);
    const Pixel amber = AtWorld(icon->transform().position() + Camera::main()->transform().right() * 0.75f);
    EXPECT_GT(amber.r, 0.7f);
    EXPECT_GT(amber.r, amber.b + 0.3f);
    EXPECT_LE(runner.renderer().stats().drawCalls, 40) << "the street batches into a few dozen draws";
}

// The app builds its first frame while the window opens: the work runs on another thread, Open waits
// for it, and the frame it built draws like any other.
TEST_F(WindowTest, AFrameBuiltBesideTheOpeningDrawsLikeAnyOther) {
    runner.Close();
    RegisterShowcaseScene();
    std::thread::id builtOn;
    int builds = 0;
    ASSERT_TRUE(runner.Open({.width = 640, .height = 360, .vsync = false, .msaaSamples = 0}, [&] {
        builtOn = std::this_thread::get_id();
        ++builds;
        engine->LoadSceneNow(SceneManager::GetSceneByName("Showcase").buildIndex);
        engine->Tick(1.f / 60.f);
    }));
    EXPECT_EQ(builds, 1);
    EXPECT_NE(builtOn, std::this_thread::get_id());
    EXPECT_EQ(Screen::width(), runner.drawableWidth()) << "the window's size is set after the build";
    runner.PumpEvents();
    runner.Render();
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    ExpectSkyAndHeroCar();
}

// Feed the controller `windows` windows of frames of the given length and drawing share.
void Feed(GlRenderer& r, int windows, double frame, double draw) {
    for (int i = 0; i < windows * 30; ++i) r.NoteFrameTime(frame, draw);
}

TEST(DynamicResolutionTest, LowersTheScaleOnlyWhenDrawingIsWhatIsSlow) {
    GlRenderer r;
    Feed(r, 3, 0.033, 0.030);
    EXPECT_FLOAT_EQ(r.renderScale(), 1.f) << "off unless asked for";
    r.dynamicResolution = true;
    Feed(r, 1, 0.033, 0.030);
    EXPECT_NEAR(r.renderScale(), 0.9f, 1e-4f) << "one step a window of slow frames";
    Feed(r, 10, 0.033, 0.030);
    EXPECT_NEAR(r.renderScale(), r.minRenderScale, 1e-4f) << "never below the floor";
    Feed(r, 2, 0.016, 0.012);
    EXPECT_NEAR(r.renderScale(), r.minRenderScale, 1e-4f) << "on time: the scale holds";
    Feed(r, 2, 0.010, 0.008);
    EXPECT_NEAR(r.renderScale(), r.minRenderScale + 0.2f, 1e-4f) << "head room: back up a step a window";
    Feed(r, 10, 0.010, 0.008);
    EXPECT_FLOAT_EQ(r.renderScale(), 1.f) << "and no further than full size";
    Feed(r, 3, 0.040, 0.005);
    EXPECT_FLOAT_EQ(r.renderScale(), 1.f) << "a busy game thread is not helped by fewer pixels";
    Feed(r, 3, 2.0, 1.9);
    EXPECT_FLOAT_EQ(r.renderScale(), 1.f) << "stalls (a pause, a load) are not counted";
}

TEST_F(WindowTest, AScaledViewStillShowsTheSceneUnderTheFullSizeUi) {
    LoadShowcase();
    const std::vector<uint8_t> full = pixels;
    GlRenderer& r = runner.renderer();
    r.dynamicResolution = true;
    Feed(r, 5, 0.05, 0.045);
    ASSERT_NEAR(r.renderScale(), 0.5f, 1e-4f);
    UiDrawList::Frame().Clear();
    UiDrawList::Frame().Add({.min = {10, 10}, .max = {30, 30}, .color = {1, 0, 1, 1}});
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    ASSERT_EQ(pixels.size(), full.size()) << "stretched back to the window's size";
    // The same picture, softer: most pixels stay close to the full-size ones.
    size_t off = 0;
    for (size_t i = 0; i < full.size(); i += 4) off += std::abs(int{full[i]} - int{pixels[i]}) > 48;
    EXPECT_LT(off, full.size() / 4 / 10) << off << " pixels differ";
    GameObject* car = FindGameObject("Hero Car");
    ASSERT_NE(car, nullptr);
    const Pixel body = AtWorld(car->transform().TransformPoint({0, 0.6f, -0.9f}));
    EXPECT_GT(body.r, body.g + 0.2f) << "red paint at the car's body";
    // The UI is drawn after the stretch, at full size: sharp magenta to its edge pixel.
    const Pixel ui = At(10, 10), outside = At(31, 31);
    EXPECT_GT(ui.r, 0.95f);
    EXPECT_GT(ui.b, 0.95f);
    EXPECT_LT(ui.g, 0.05f);
    EXPECT_FALSE(outside.r > 0.95f && outside.b > 0.95f && outside.g < 0.05f);
    UiDrawList::Frame().Clear();
}

TEST_F(WindowTest, APipelinedFrameIsComposedWholeAtTheStartOfTheNext) {
    LoadShowcase();
    const std::vector<uint8_t> full = pixels;
    GlRenderer& r = runner.renderer();
    r.dynamicResolution = true;
    r.pipelined = true;
    Feed(r, 5, 0.05, 0.045);
    ASSERT_NEAR(r.renderScale(), 0.5f, 1e-4f);
    UiDrawList::Frame().Clear();
    UiDrawList::Frame().Add({.min = {10, 10}, .max = {30, 30}, .color = {1, 0, 1, 1}});
    r.Render();
    EXPECT_FALSE(r.frameComplete()) << "the view is handed over; its composite waits";
    UiDrawList::Frame().Clear();  // the next tick's UI must not leak into this frame's picture
    ASSERT_TRUE(r.DrawPendingComposite());
    EXPECT_FALSE(r.DrawPendingComposite()) << "drawn once";
    ASSERT_TRUE(r.ReadPixels(width, height, pixels));
    const Pixel ui = At(10, 10);
    EXPECT_GT(ui.r, 0.95f);
    EXPECT_GT(ui.b, 0.95f);
    EXPECT_LT(ui.g, 0.05f);
    size_t off = 0;
    for (size_t i = 0; i < full.size(); i += 4) off += std::abs(int{full[i]} - int{pixels[i]}) > 48;
    EXPECT_LT(off, full.size() / 4 / 10) << "the stretched view under it, " << off << " pixels differ";
    // A capture is always drawn whole, and pipelining stays on after it.
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    EXPECT_TRUE(r.frameComplete());
    EXPECT_TRUE(r.pipelined);
}

TEST_F(WindowTest, DesktopGlDrawsTheSamePictureAsGles) {
    LoadShowcase();
    ASSERT_EQ(runner.dialect(), GlDialect::ES3);
    const std::vector<uint8_t> es = pixels;
    runner.Close();
    ASSERT_TRUE(
        runner.Open({.width = 640, .height = 360, .vsync = false, .msaaSamples = 0, .desktopGlFirst = true}));
    if (runner.dialect() != GlDialect::Core33) GTEST_SKIP() << "no desktop GL 3.3 core context here";
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    ASSERT_EQ(pixels.size(), es.size());
    // One shader dialect: the two pictures agree but for rounding.
    size_t off = 0;
    for (size_t i = 0; i < es.size(); ++i) off += std::abs(int{es[i]} - int{pixels[i]}) > 8;
    EXPECT_LT(off, es.size() / 200) << off << " channel values differ";
}

TEST_F(WindowTest, UiQuadsDrawOnTopWithTheOriginAtTheTopLeft) {
    LoadShowcase();
    UiDrawList::Frame().Clear();
    UiDrawList::Frame().Add({.min = {10, 10}, .max = {60, 40}, .color = {0, 1, 0, 1}});
    UiDrawList::Frame().Add({.min = {20, 15}, .max = {30, 25}, .color = {1, 0, 1, 0.5f}});
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    UiDrawList::Frame().Clear();
    const Pixel g = At(50, 30);
    EXPECT_LT(g.r, 0.05f);
    EXPECT_GT(g.g, 0.95f);
    const Pixel blend = At(25, 20);  // half magenta over green
    EXPECT_NEAR(blend.r, 0.5f, 0.03f);
    EXPECT_NEAR(blend.g, 0.5f, 0.03f);
    EXPECT_NEAR(blend.b, 0.5f, 0.03f);
    const Pixel below = At(50, height - 30);
    EXPECT_FALSE(below.g > 0.95f && below.r < 0.05f) << "y grows downwards";
}

// Drawn, then changed to another colour and size: the window shows the new pixels.
TEST_F(WindowTest, AChangedPictureIsDrawnWithItsNewPixels) {
    LoadShowcase();
    const auto solid = [](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        TextureData d;
        d.width = w;
        d.height = h;
        for (int i = 0; i < w * h; ++i) d.rgba.insert(d.rgba.end(), {r, g, b, 255});
        return d;
    };
    const TextureId id = TextureRegistry::Add(solid(4, 4, 255, 0, 0));
    UiDrawList::Frame().Clear();
    UiDrawList::Frame().Add({.min = {10, 10}, .max = {60, 40}, .texture = id});
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    const Pixel first = At(35, 25);
    TextureRegistry::Update(id, solid(8, 2, 0, 0, 255));
    ASSERT_TRUE(runner.Capture(pixels, width, height));
    UiDrawList::Frame().Clear();
    const Pixel changed = At(35, 25);
    EXPECT_GT(first.r, 0.95f);
    EXPECT_LT(first.b, 0.05f);
    EXPECT_GT(changed.b, 0.95f) << "the new picture";
    EXPECT_LT(changed.r, 0.05f);
}

TEST_F(WindowTest, ScreenshotWritesAPng) {
    LoadShowcase();
    const std::string path = ::testing::TempDir() + "showcase_test.png";
    std::remove(path.c_str());
    ASSERT_TRUE(runner.Screenshot(path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    in.seekg(0, std::ios::end);
    EXPECT_GT(in.tellg(), 10000) << "a whole frame, not an empty image";
    EXPECT_FALSE(runner.Screenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace sky
